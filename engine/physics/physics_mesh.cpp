#include "engine/physics/physics_mesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/physics/bullet_math.h"

namespace engine {

PhysicsMesh::~PhysicsMesh() = default;

std::shared_ptr<const PhysicsMesh> PhysicsMesh::build(const std::vector<glm::vec3>& vertices,
                                                      const std::vector<uint32_t>& indices,
                                                      const std::vector<uint8_t>& surfaces) {
  std::shared_ptr<PhysicsMesh> mesh(new PhysicsMesh());
  // 32-bit indices; no vertex welding (the builders already share vertices).
  mesh->data_ = std::make_unique<btTriangleMesh>(true, false);
  const size_t n = vertices.size();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n || a == b || b == c || a == c) continue;
    mesh->data_->addTriangle(to_bt(vertices[a]), to_bt(vertices[b]), to_bt(vertices[c]), false);
    ++mesh->triangles_;
    // Skipped faces shift Bullet's triangle numbers, so the surfaces follow the kept ones.
    if (!surfaces.empty()) mesh->surfaces_.push_back(i / 3 < surfaces.size() ? surfaces[i / 3] : 0);
  }
  if (mesh->triangles_ > 0)
    mesh->shape_ = std::make_unique<btBvhTriangleMeshShape>(mesh->data_.get(), true, true);
  return mesh;
}

}  // namespace engine
