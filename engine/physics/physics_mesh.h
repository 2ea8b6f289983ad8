#pragma once
// A static triangle mesh prepared for collision: either a free mesh (bounding-volume tree
// built once) or a grid of heights (ground: no tree, a few bytes per corner). It holds no
// engine state, so it can be built off the main thread while a scene loads, and one mesh
// can be shared by several colliders.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class btCollisionShape;
class btOptimizedBvh;
class btStridingMeshInterface;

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
  // The same from `count` positions `stride` bytes apart (the positions inside a drawn
  // mesh's vertices, without copying them out first).
  static std::shared_ptr<const PhysicsMesh> build(const glm::vec3* positions, size_t count, size_t stride,
                                                  const std::vector<uint32_t>& indices,
                                                  const std::vector<uint8_t>& surfaces = {});

  // Ground as `columns` x `rows` corner heights `cell` apart, row by row, corner (0, 0)
  // at x = corner.x, z = corner.y and the rows running along +z. Each cell is cut along
  // the diagonal from its (column + 1, row) corner to its (column, row + 1) corner into
  // two faces, the one at its (column, row) corner first, cells in row order (as the
  // renderer's height-field mesh). `surfaces`, when given, holds one number per face in
  // that order. Fewer than 2 x 2 corners, or fewer heights, give an empty mesh.
  static std::shared_ptr<const PhysicsMesh> build_grid(int columns, int rows, float cell, glm::vec2 corner,
                                                       std::vector<float> heights,
                                                       std::vector<uint8_t> surfaces = {});

  ~PhysicsMesh();
  PhysicsMesh(const PhysicsMesh&) = delete;
  PhysicsMesh& operator=(const PhysicsMesh&) = delete;

  bool empty() const { return triangles_ == 0; }
  size_t triangle_count() const { return triangles_; }
  // The shared collision shape (nullptr when empty). Bullet reads it; nobody changes it.
  btCollisionShape* shape() const { return shape_.get(); }
  // Where the object carrying the mesh must stand for the faces to lie where they were
  // given: a grid's shape is centred on its own bounds; a free mesh's is at zero.
  glm::vec3 origin() const { return origin_; }
  // The surface number of the face a ray hit, or -1 when the mesh has no surfaces of its
  // own. A free mesh knows the face by Bullet's triangle number; a grid by the hit point
  // in the shape's own frame (Bullet names both faces of a cell alike).
  int surface_of(int triangle, const glm::vec3& shape_point) const;

 private:
  PhysicsMesh() = default;
  std::vector<float> positions_;   // free mesh: x, y, z per vertex; grid: the heights
  std::vector<int32_t> indices_;   // free mesh: the kept faces
  std::unique_ptr<btStridingMeshInterface> data_;
  std::unique_ptr<btOptimizedBvh> tree_;  // a free mesh's faces, found by bounds
  std::unique_ptr<btCollisionShape> shape_;
  size_t triangles_ = 0;
  int grid_columns_ = 0;           // a grid's corners along x and z; 0 for a free mesh
  int grid_rows_ = 0;
  float grid_cell_ = 1.0f;
  glm::vec3 origin_{0.0f};
  std::vector<uint8_t> surfaces_;  // per kept face; empty when the faces carry none
};

}  // namespace engine
