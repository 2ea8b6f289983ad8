#pragma once
// Conversions between the engine's glm types and Bullet's. Bullet's quaternion stores
// (x, y, z, w); glm's constructor takes (w, x, y, z).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

inline btVector3 to_bt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion to_bt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform to_bt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(to_bt(q), to_bt(p));
}
inline glm::vec3 to_glm(const btVector3& v) {
  return glm::vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline glm::quat to_glm(const btQuaternion& q) {
  return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

}  // namespace engine
