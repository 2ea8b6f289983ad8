#include "engine/render/gpu_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/packing.hpp>

namespace engine {

GpuMeshCache::~GpuMeshCache() {
  // Nothing to delete here: without a current context the calls would abort. The
  // renderer releases the cache when the window closes.
}

const GpuMesh* GpuMeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
  if (!mesh) return nullptr;
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // Same address, same owner: the cached copy (the CPU copy may be gone). Same address
    // but another owner: the old mesh died and a new one was made where it lived; its
    // copy is stale.
    const auto& owner = it->second.owner;
    bool same = !owner.expired() && !owner.owner_before(mesh) && !mesh.owner_before(owner);
    if (same) return &it->second.gpu;
    destroy(it->second.gpu);
    entries_.erase(it);
  }
  if (mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
  Entry e{mesh, upload(*mesh)};
  if (!mesh->keep_after_upload) {
    // Its maker made it mutable and said nothing reads it after this (see MeshData).
    auto& data = const_cast<MeshData&>(*mesh);
    std::vector<Vertex>().swap(data.vertices);
    std::vector<uint32_t>().swap(data.indices);
  }
  return &entries_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

namespace {

// What the GPU copy holds per vertex: 24 bytes instead of 40.
struct PackedVertex {
  glm::vec3 position;
  uint32_t normal;  // x, y, z as signed 10-bit fixed point (GL_INT_2_10_10_10_REV)
  uint64_t color;   // four half floats: finer than the picture's 8 bits, and a colour past 1 stays
};
static_assert(sizeof(PackedVertex) == 24);

uint32_t pack_normal(const glm::vec3& n) {
  auto part = [](float v) {
    int q = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<uint32_t>(q) & 0x3ffu;
  };
  return part(n.x) | (part(n.y) << 10) | (part(n.z) << 20);
}


}  // namespace

GpuMesh GpuMeshCache::upload(const MeshData& mesh) {
  GpuMesh g;
  g.bounds = compute_bounds(mesh);
  float longest2 = 0.0f;
  const size_t count = mesh.vertices.size();
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (mesh.indices[i] >= count || mesh.indices[i + 1] >= count || mesh.indices[i + 2] >= count) continue;
    const glm::vec3& a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
    longest2 = std::max({longest2, glm::dot(b - a, b - a), glm::dot(c - b, c - b), glm::dot(a - c, a - c)});
  }
  g.longest_edge = std::sqrt(longest2);
  g.index_count = static_cast<GLsizei>(mesh.indices.size());
  std::vector<PackedVertex> vertices(mesh.vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    vertices[i] = {v.position, pack_normal(v.normal), glm::packHalf4x16(v.color)};
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vertex_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.index_buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.index_buffer);
  if (mesh.vertices.size() <= 0x10000) {
    std::vector<uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
    g.index_type = GL_UNSIGNED_SHORT;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  }
  attach_vertices(g);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return g;
}

void GpuMeshCache::attach_vertices(const GpuMesh& g) {
  glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.index_buffer);
  const GLsizei stride = sizeof(PackedVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
}

void GpuMeshCache::destroy(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vertex_buffer) glDeleteBuffers(1, &g.vertex_buffer);
  if (g.index_buffer) glDeleteBuffers(1, &g.index_buffer);
  g = {};
}

size_t GpuMeshCache::free_unused() {
  size_t freed = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      destroy(it->second.gpu);
      it = entries_.erase(it);
      ++freed;
    } else {
      ++it;
    }
  }
  return freed;
}

void GpuMeshCache::release() {
  for (auto& [key, e] : entries_) destroy(e.gpu);
  entries_.clear();
}

}  // namespace engine
