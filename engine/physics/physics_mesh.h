#pragma once
// A static triangle mesh prepared for collision (bounding-volume tree built once). It
// holds no engine state, so it can be built off the main thread while a scene loads, and
// one mesh can be shared by several colliders.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class btTriangleMesh;
class btBvhTriangleMeshShape;

namespace engine {

class PhysicsMesh {
 public:
  // Indices are triangles (three per face) into `vertices`. Faces with an index out of
  // range or a repeated corner are skipped; a mesh without valid faces is empty().
  // `surfaces`, when given, holds one surface number per face of `indices` (see
  // Collider::surface); ray hits on a face then report its number.
  static std::shared_ptr<const PhysicsMesh> build(const std::vector<glm::vec3>& vertices,
                                                  const std::vector<uint32_t>& indices,
                                                  const std::vector<uint8_t>& surfaces = {});
  ~PhysicsMesh();
  PhysicsMesh(const PhysicsMesh&) = delete;
  PhysicsMesh& operator=(const PhysicsMesh&) = delete;

  bool empty() const { return triangles_ == 0; }
  size_t triangle_count() const { return triangles_; }
  // The shared collision shape (nullptr when empty). Bullet reads it; nobody changes it.
  btBvhTriangleMeshShape* shape() const { return shape_.get(); }
  // The surface number of a kept triangle (Bullet's triangle index), or -1 when the mesh
  // has no surfaces of its own.
  int surface_of(int triangle) const {
    if (triangle < 0 || size_t(triangle) >= surfaces_.size()) return -1;
    return surfaces_[size_t(triangle)];
  }

 private:
  PhysicsMesh() = default;
  std::unique_ptr<btTriangleMesh> data_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
  size_t triangles_ = 0;
  std::vector<uint8_t> surfaces_;  // per kept triangle; empty when the faces carry none
};

}  // namespace engine
