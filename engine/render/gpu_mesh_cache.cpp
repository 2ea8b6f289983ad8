#include "engine/render/gpu_mesh_cache.h"

#include <cstddef>

namespace engine {

GpuMeshCache::~GpuMeshCache() {
  // Nothing to delete here: without a current context the calls would abort. The
  // renderer releases the cache when the window closes.
}

const GpuMesh* GpuMeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
  if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // Same address, same owner: the cached copy. Same address but another owner: the old
    // mesh died and a new one was made where it lived; its copy is stale.
    const auto& owner = it->second.owner;
    bool same = !owner.expired() && !owner.owner_before(mesh) && !mesh.owner_before(owner);
    if (same) return &it->second.gpu;
    destroy(it->second.gpu);
    entries_.erase(it);
  }
  Entry e{mesh, upload(*mesh)};
  return &entries_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

GpuMesh GpuMeshCache::upload(const MeshData& mesh) {
  GpuMesh g;
  g.bounds = compute_bounds(mesh);
  g.index_count = static_cast<GLsizei>(mesh.indices.size());
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vertex_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.index_buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.index_buffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return g;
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
