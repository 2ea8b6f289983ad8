#pragma once
// CPU-side triangle meshes. Colours live on the vertices (there are no textures in the
// 3D view); the renderer multiplies them by the MeshRenderer's tint and lights them.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
};

// Triangles: every three indices make one, counter-clockwise seen from the side the
// normal points to.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  // False: nothing reads this mesh's vertices once it is drawn, so the renderer frees
  // them (and the indices) after making its GPU copy. Only for meshes made mutable
  // (std::make_shared<MeshData>) whose makers keep no use for them.
  bool keep_after_upload = true;

  size_t triangle_count() const { return indices.size() / 3; }
};

// Smallest sphere around the vertices' box: what culling and shadow fitting use.
struct Bounds {
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};
Bounds compute_bounds(const MeshData& mesh);

}  // namespace engine
