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
  static std::shared_ptr<const PhysicsMesh> build(const std::vector<glm::vec3>& vertices,
                                                  const std::vector<uint32_t>& indices);
  ~PhysicsMesh();
  PhysicsMesh(const PhysicsMesh&) = delete;
  PhysicsMesh& operator=(const PhysicsMesh&) = delete;

  bool empty() const { return triangles_ == 0; }
  size_t triangle_count() const { return triangles_; }
  // The shared collision shape (nullptr when empty). Bullet reads it; nobody changes it.
  btBvhTriangleMeshShape* shape() const { return shape_.get(); }

 private:
  PhysicsMesh() = default;
  std::unique_ptr<btTriangleMesh> data_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
  size_t triangles_ = 0;
};

}  // namespace engine
