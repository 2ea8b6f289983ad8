#pragma once
// GPU copies of shared meshes, made the first time a mesh is drawn and kept while some
// owner still holds the mesh. The copy is packed to 24 bytes a vertex instead of 40
// (normals as 10-bit fixed point, colours as half floats; 16-bit indices where they fit):
// the GL keeps it in memory next to the game's, and fetches less per vertex. The cache holds the mesh only weakly, so dropping the last
// shared_ptr makes its GPU copy free-able (free_unused); release() deletes everything and
// must run while the GL context is alive.
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/mesh.h"

namespace engine {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertex_buffer = 0;
  GLuint index_buffer = 0;
  GLsizei index_count = 0;
  GLenum index_type = GL_UNSIGNED_INT;  // 16-bit where the mesh has few enough vertices
  Bounds bounds;
  float longest_edge = 0.0f;  // of its triangles, in the mesh's own units
};

class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  ~GpuMeshCache();  // leaks nothing only if release() ran while the context was current
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The GPU copy of `mesh`, made now if needed. Null for an empty mesh.
  const GpuMesh* get(const std::shared_ptr<const MeshData>& mesh);
  // Deletes the copies of meshes nobody holds any more. Returns how many went.
  size_t free_unused();
  void release();
  size_t size() const { return entries_.size(); }
  // Binds the copy's vertex and index buffers to the vertex array bound now, with the
  // attributes 0 to 2 (position, normal, colour) as the lit programs read them: another
  // vertex array over the same copy (instanced drawing adds its own attributes).
  static void attach_vertices(const GpuMesh& gpu);

 private:
  struct Entry {
    std::weak_ptr<const MeshData> owner;
    GpuMesh gpu;
  };
  static void destroy(GpuMesh& gpu);
  static GpuMesh upload(const MeshData& mesh);
  std::unordered_map<const MeshData*, Entry> entries_;
};

}  // namespace engine
