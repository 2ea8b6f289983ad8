#pragma once
// The 3D view: every active MeshRenderer seen by the active Camera, lit by the sun and
// the ambient light, fogged, over a sky, multisampled and shadowed as the quality level
// asks. A service and a draw hook.
//
// When the draw ends, the scene target is bound as GL_FRAMEBUFFER: the renderer's
// multisampled framebuffer at the quality levels that multisample, else the window's
// default framebuffer (0). The viewport covers the drawable; depth test, face culling,
// blending and the scissor test are off; no program, vertex array or texture is bound.
// Whatever draws later in the frame (GUI, screen-space images) lands in the same target,
// and the window's present() resolves it into the back buffer before capture and swap.
//
// Wiring, in this order (whatever else draws registers its draw hook after this one):
//   engine::RenderSettings settings;  settings.attach(engine);
//   auto window = engine::Window::open(engine, options);
//   engine::Renderer renderer(engine, *window, settings);
//   engine::Device device(engine);  device.attach_window(*window);
//   each frame: window->poll_events(); engine.run_frame(dt); window->present();
// Closing the window first is safe: the renderer lets go of its GL objects then.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/render_targets.h"

namespace engine {

class Engine;
class Window;
struct RenderSettings;
class MeshRenderer;
class Camera;

class Renderer {
 public:
  // Attaches itself: service, draw hook, the window's resolver and close listener, an
  // asset freer, and a listener for quality changes. The window's context must be current.
  Renderer(Engine& engine, Window& window, RenderSettings& settings);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // One frame's 3D view (the draw hook calls it).
  void draw();
  // Puts the finished image into the window's back buffer (the window's resolver).
  void resolve();
  // Deletes the GPU copies of meshes nobody holds any more.
  size_t free_unused();
  // Deletes every GL object; the renderer draws nothing afterwards.
  void release_gl();

  struct Stats {
    int drawn = 0;          // meshes drawn in the main pass
    int culled = 0;         // left out: outside the view or the draw distance
    int shadow_casters = 0; // meshes drawn into the shadow map
    int msaa_samples = 0;
    int shadow_map_size = 0;
    bool had_camera = false;
  };
  const Stats& last_stats() const { return stats_; }
  size_t cached_meshes() const { return meshes_.size(); }
  int applied_quality_level() const { return applied_quality_; }

 private:
  struct Item {
    const GpuMesh* gpu;
    glm::mat4 model;
    glm::vec4 tint;
    bool unlit;
    bool cast_shadows;
    glm::vec3 center;  // bounding sphere in world space
    float radius;
    float view_distance;
  };
  void apply_quality(int level);
  void collect(const glm::vec3& eye);
  glm::mat4 shadow_pass(const Camera& camera, const glm::vec3& to_sun);
  void draw_items(const std::vector<const Item*>& items, bool blended);
  void leave_tidy();

  Engine& engine_;
  Window* window_;
  RenderSettings& settings_;
  std::shared_ptr<Renderer*> alive_;  // hooks that outlive us find it null
  int close_listener_ = 0;
  bool gl_alive_ = true;

  GlProgram lit_, sky_, depth_;
  GLuint empty_vao_ = 0;
  GpuMeshCache meshes_;
  SceneTarget scene_;
  ShadowMap shadow_;
  int applied_quality_ = -1;
  long frames_ = 0;

  std::vector<Item> items_;
  Stats stats_;
  struct {
    GLint model, normal_matrix, tint, unlit;
  } lit_loc_{};
  GLint depth_model_loc_ = -1;
};

}  // namespace engine
