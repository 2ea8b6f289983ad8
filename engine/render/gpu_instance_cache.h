#pragma once
// GPU copies of shared InstanceSets: the copies' places in one buffer, and for each level
// of detail a vertex array over that shape's GPU copy (from the mesh cache) with the
// places as attributes 3 and 4, one step per copy. A cell is drawn by pointing those two
// attributes at its run and drawing its count of copies (GL ES 3 and WebGL 2 have no
// base instance). Held weakly, as the mesh cache holds meshes.
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/instance_set.h"

namespace engine {

struct GpuInstances {
  GLuint buffer = 0;
  struct Lod {
    const GpuMesh* mesh = nullptr;
    GLuint vao = 0;
  };
  std::vector<Lod> lods;  // as the set's; a level whose shape is empty has no vertex array
};

class GpuInstanceCache {
 public:
  GpuInstanceCache() = default;
  GpuInstanceCache(const GpuInstanceCache&) = delete;
  GpuInstanceCache& operator=(const GpuInstanceCache&) = delete;

  // The GPU copy of `set`, made now if needed (its shapes through `meshes`). Null for an
  // empty set.
  const GpuInstances* get(const std::shared_ptr<const InstanceSet>& set, GpuMeshCache& meshes);
  // Points the bound vertex array's attributes 3 and 4 at the copies from `first` on.
  static void point_at(const GpuInstances& gpu, uint32_t first);
  size_t free_unused();
  void release();

 private:
  struct Entry {
    std::weak_ptr<const InstanceSet> owner;
    GpuInstances gpu;
  };
  static void destroy(GpuInstances& gpu);
  std::unordered_map<const InstanceSet*, Entry> entries_;
};

}  // namespace engine
