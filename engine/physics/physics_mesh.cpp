#include "engine/physics/physics_mesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/physics/bullet_math.h"
#include "engine/physics/kept_faces_grid.h"
#include "engine/physics/triangle_tree.h"

namespace engine {

PhysicsMesh::~PhysicsMesh() {
  // The shape reads the tree and the mesh data: it goes first.
  shape_.reset();
  tree_.reset();
  data_.reset();
}

std::shared_ptr<const PhysicsMesh> PhysicsMesh::build(const std::vector<glm::vec3>& vertices,
                                                      const std::vector<uint32_t>& indices,
                                                      const std::vector<uint8_t>& surfaces) {
  return build(vertices.data(), vertices.size(), sizeof(glm::vec3), indices, surfaces);
}

std::shared_ptr<const PhysicsMesh> PhysicsMesh::build(const glm::vec3* positions, size_t n, size_t stride,
                                                      const std::vector<uint32_t>& indices,
                                                      const std::vector<uint8_t>& surfaces) {
  std::shared_ptr<PhysicsMesh> mesh(new PhysicsMesh());
  auto vertex = [&](size_t i) -> const glm::vec3& {
    return *reinterpret_cast<const glm::vec3*>(reinterpret_cast<const unsigned char*>(positions) + i * stride);
  };
  mesh->indices_.reserve(indices.size());
  if (!surfaces.empty()) mesh->surfaces_.reserve(indices.size() / 3);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n || a == b || b == c || a == c) continue;
    mesh->indices_.insert(mesh->indices_.end(), {int32_t(a), int32_t(b), int32_t(c)});
    // Skipped faces shift Bullet's triangle numbers, so the surfaces follow the kept ones.
    if (!surfaces.empty()) mesh->surfaces_.push_back(i / 3 < surfaces.size() ? surfaces[i / 3] : 0);
  }
  mesh->triangles_ = mesh->indices_.size() / 3;
  if (mesh->triangles_ == 0) return mesh;
  // Bullet reads the faces from these arrays in place (shared corners stay shared).
  mesh->positions_.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& v = vertex(i);
    mesh->positions_[i * 3] = v.x;
    mesh->positions_[i * 3 + 1] = v.y;
    mesh->positions_[i * 3 + 2] = v.z;
  }
  auto data = std::make_unique<btTriangleIndexVertexArray>(
      int(mesh->triangles_), mesh->indices_.data(), int(3 * sizeof(int32_t)), int(n), mesh->positions_.data(),
      int(3 * sizeof(float)));
  // The bounds of the faces' corners, given so that Bullet need not walk every face six
  // times to find them (what it would find is the same).
  glm::vec3 lo = vertex(size_t(mesh->indices_[0])), hi = lo;
  for (int32_t i : mesh->indices_) {
    lo = glm::min(lo, vertex(size_t(i)));
    hi = glm::max(hi, vertex(size_t(i)));
  }
  data->setPremadeAabb(to_bt(lo), to_bt(hi));
  mesh->data_ = std::move(data);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->data_.get(), true, false);
  mesh->tree_ = build_triangle_tree(mesh->positions_.data(), n, mesh->indices_.data(), mesh->triangles_,
                                    shape->getLocalAabbMin(), shape->getLocalAabbMax());
  shape->setOptimizedBvh(mesh->tree_.get());
  mesh->shape_ = std::move(shape);
  return mesh;
}

std::shared_ptr<const PhysicsMesh> PhysicsMesh::build_grid(int columns, int rows, float cell, glm::vec2 corner,
                                                           std::vector<float> heights,
                                                           std::vector<uint8_t> surfaces) {
  std::shared_ptr<PhysicsMesh> mesh(new PhysicsMesh());
  if (columns < 2 || rows < 2 || cell <= 0.0f || heights.size() < size_t(columns) * size_t(rows)) return mesh;
  heights.resize(size_t(columns) * size_t(rows));
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  const float low = *lo, high = *hi;
  mesh->positions_ = std::move(heights);
  mesh->triangles_ = size_t(columns - 1) * size_t(rows - 1) * 2;
  mesh->grid_columns_ = columns;
  mesh->grid_rows_ = rows;
  mesh->grid_cell_ = cell;
  if (!surfaces.empty()) {
    surfaces.resize(mesh->triangles_, 0);
    mesh->surfaces_ = std::move(surfaces);
  }
  // Bullet's grid runs x along the columns and z along the rows, with the same diagonal
  // as ours (from (x + 1, z) to (x, z + 1)), centred on its bounds.
  auto shape = std::make_unique<KeptFacesGrid>(columns, rows, mesh->positions_.data(), low, high);
  shape->setLocalScaling(btVector3(cell, 1.0f, cell));
  shape->buildAccelerator();
  mesh->shape_ = std::move(shape);
  mesh->origin_ = glm::vec3(corner.x + 0.5f * cell * float(columns - 1), 0.5f * (low + high),
                            corner.y + 0.5f * cell * float(rows - 1));
  return mesh;
}

int PhysicsMesh::surface_of(int triangle, const glm::vec3& shape_point) const {
  if (surfaces_.empty()) return -1;
  size_t face = size_t(triangle);
  if (grid_columns_ > 0) {
    // The shape's frame has the grid's middle at zero.
    const float x = shape_point.x / grid_cell_ + 0.5f * float(grid_columns_ - 1);
    const float z = shape_point.z / grid_cell_ + 0.5f * float(grid_rows_ - 1);
    const int c = std::clamp(int(std::floor(x)), 0, grid_columns_ - 2);
    const int r = std::clamp(int(std::floor(z)), 0, grid_rows_ - 2);
    const bool second = (x - float(c)) + (z - float(r)) > 1.0f;
    face = (size_t(r) * size_t(grid_columns_ - 1) + size_t(c)) * 2 + (second ? 1 : 0);
  } else if (triangle < 0) {
    return -1;
  }
  if (face >= surfaces_.size()) return -1;
  return surfaces_[face];
}

}  // namespace engine
