/*
 * Uploads an instance set on first request and hands the same GPU copy back while that set lives.
 * get() puts the places in one buffer and builds the vertex arrays over the mesh cache's buffers;
 * point_at() then moves the instanced attributes to the run being drawn. A set's death deletes
 * nothing by itself: its buffers go in free_unused(), in release(), or when get() meets a new set
 * at the same address.
 */
#include "engine/render/gpu_instance_cache.h"

#include <cstdint>

namespace engine {

const GpuInstances* GpuInstanceCache::get(const std::shared_ptr<const InstanceSet>& set, GpuMeshCache& meshes) {
  if (!set) return nullptr;
  auto it = entries_.find(set.get());
  if (it != entries_.end()) {
    const auto& owner = it->second.owner;
    // Neither owner ordering before the other means both share one control block, which a reused
    // address cannot imitate.
    if (!owner.expired() && !owner.owner_before(set) && !set.owner_before(owner)) return &it->second.gpu;
    destroy(it->second.gpu);  // a new set where a dead one lived
    entries_.erase(it);
  }
  if (set->placed.empty() || set->lods.empty()) return nullptr;
  GpuInstances g;
  glGenBuffers(1, &g.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(set->placed.size() * sizeof(glm::vec4)), set->placed.data(),
               GL_STATIC_DRAW);
  for (const InstanceLod& lod : set->lods) {
    GpuInstances::Lod l;
    l.mesh = meshes.get(lod.mesh);
    if (l.mesh) {
      glGenVertexArrays(1, &l.vao);
      glBindVertexArray(l.vao);
      GpuMeshCache::attach_vertices(*l.mesh);
      glBindBuffer(GL_ARRAY_BUFFER, g.buffer);
      for (GLuint a : {3u, 4u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      point_at(g, 0);
      glBindVertexArray(0);
    }
    g.lods.push_back(l);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Map nodes do not move on a rehash, so this pointer holds until the entry is erased.
  return &entries_.emplace(set.get(), Entry{set, g}).first->second.gpu;
}

void GpuInstanceCache::point_at(const GpuInstances& gpu, uint32_t first) {
  constexpr GLsizei stride = 2 * sizeof(glm::vec4);
  // A copy is two vec4s, 32 bytes: first = 10 puts attribute 3 at byte 320 and attribute 4 at 336.
  const uintptr_t at = uintptr_t(first) * stride;
  // The attribute calls record whichever buffer is bound here, so the bind comes first.
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffer);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at + sizeof(glm::vec4)));
}

void GpuInstanceCache::destroy(GpuInstances& g) {
  for (GpuInstances::Lod& l : g.lods)
    if (l.vao) glDeleteVertexArrays(1, &l.vao);
  if (g.buffer) glDeleteBuffers(1, &g.buffer);
  g = {};
}

size_t GpuInstanceCache::free_unused() {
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

void GpuInstanceCache::release() {
  for (auto& [key, e] : entries_) destroy(e.gpu);
  entries_.clear();
}

}  // namespace engine
