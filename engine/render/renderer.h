#pragma once
// The 3D view: every active MeshRenderer seen by the active Camera, lit by the sun, the
// ambient light and the nearest point lights, fogged, over a sky, multisampled and
// shadowed as the quality level asks. A service and a draw hook.
//
// Made to be cheap per pixel (a software rasteriser and a phone's GPU both pay for
// every pixel): lighting and fog are worked out per vertex, only the shadow lookup runs
// per pixel (and only at the levels with shadows); opaque meshes go front to back so
// hidden pixels are skipped early; the sky is a dome drawn last behind everything, so
// it colours only the pixels no geometry covered, and its sun a small square.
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
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/detail_texture.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_instance_cache.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/render_targets.h"

namespace engine {

class Engine;
class Window;
struct RenderSettings;
class MeshRenderer;
class InstancedMesh;
class Camera;
class PointLight;

class Renderer {
 public:
  // Attaches itself: service, draw hook, the window's resolver and close listener, and an
  // asset freer. The window's context must be current. The quality level in the settings
  // is applied by each frame as it draws.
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
  // On the next frame, before drawing it, draws with every program in every state a race
  // needs at the current quality, into one pixel that the frame then covers: a software
  // GL builds its shader variants on their first draw, tens of milliseconds each, and a
  // loading screen is the place to pay for them rather than a race's first frame.
  void prepare_programs() { prepare_pending_ = true; }
  int programs_prepared() const { return programs_prepared_; }

  // While on, each frame draws the mask picture instead of the view: every pixel holds, in
  // its red channel, the mask number of the MeshRenderer drawn there (0 where none is,
  // the sky's pixels too), with the same camera, culling and depth as the view. Tools
  // that measure what a frame shows read it to know which pixels are whose; see-through
  // meshes are left out (they cover nothing). The program is built on first use.
  void set_mask_view(bool on) { mask_view_ = on; }
  bool mask_view() const { return mask_view_; }

  struct Stats {
    int drawn = 0;          // meshes drawn in the main pass
    int lamps = 0;          // point lights lighting this frame
    int culled = 0;         // left out: outside the view or the draw distance
    int shadow_casters = 0; // meshes drawn into the shadow map
    int pixel_fog = 0;      // drawn meshes fogged per pixel (their triangles are large)
    int msaa_samples = 0;
    int shadow_map_size = 0;
    int instanced_draws = 0;  // cells of instanced scenery drawn in the main pass
    long instances = 0;       // copies they drew
    long instanced_triangles = 0;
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
    glm::vec3 emissive;
    bool unlit;
    bool cast_shadows;
    float wrap;
    int detail;  // MeshRenderer::Detail
    glm::vec3 center;  // bounding sphere in world space
    float radius;
    float view_distance;
    float edge;        // its longest triangle edge in world space
    // A cell of an InstancedMesh: `count` copies from `first` on, of its level `lod`
    // (model is then the identity: the copies stand in world space).
    const GpuInstances* instances = nullptr;
    int lod = 0;
    uint32_t first = 0, count = 0;
    uint8_t mask = 0;  // MeshRenderer::mask (InstancedMesh::mask)
  };
  // Where the lit programs keep their uniforms, looked up once when they are built.
  struct LitUniforms {
    GLint model = -1, normal_matrix = -1, tint = -1, unlit = -1, emissive = -1, wrap = -1;
    GLint view_proj = -1, camera_pos = -1, to_sun = -1, sun_color = -1, ambient = -1, ambient_down = -1;
    GLint fog_color = -1, fog_density = -1, fade = -1, lamp_count = -1, lamp = -1, lamp_color = -1;
    GLint lamp_aim = -1;
    GLint light_view_proj = -1, shadow_offset = -1, shadow_texel = -1, shadow_map = -1, shadow_taps = -1;
    GLint detail_kind = -1, detail_map = -1;
    void find(GlProgram& program);
  };
  struct SkyUniforms {
    GLint view_proj = -1, top = -1, horizon = -1, ground = -1, to_sun = -1, sun_color = -1;
    GLint sun_glow = -1, fog_color = -1, haze = -1;
    GLint ridge = -1, ridge_height = -1, ridge_color = -1;
    GLint cloud_map = -1, clouds = -1, cloud_light = -1, cloud_shade = -1;
    GLint sun_view_proj = -1, sun_to_sun = -1, sun_right = -1, sun_up = -1, sun_extent = -1;
    GLint sun_sun_color = -1, sun_size = -1, sun_sun_glow = -1, sun_haze = -1;
  };
  // The lit program's variants: with or without the sun's shadow map, with or without
  // the lamps' loop (only meshes a lamp reaches pay for it), fogged per vertex or (for
  // meshes with triangles too large for that) per pixel.
  struct LitProgram {
    GlProgram program;
    LitUniforms u;
  };
  // With kDetail, the ground's and the road's fine detail (built with the first level that
  // draws it). The variants come in four families, by their shadow and detail bits.
  // kInstanced: the copies of an InstancedMesh, placed by their own attributes (built
  // without the pixel fog and the detail, which scenery never needs).
  enum LitVariant { kPlain = 0, kLamps = 1, kShadows = 2, kPixelFog = 4, kDetail = 8, kInstanced = 16, kLitVariants = 32 };
  static bool variant_used(int v) { return !(v & kInstanced) || !(v & (kPixelFog | kDetail)); }
  void apply_quality(int level);
  bool build_lit_programs(int family);
  bool ensure_family(int family);
  void refresh_lists();
  Camera* active_camera() const;
  void collect(const glm::vec3& eye);
  void collect_instances(const glm::vec3& eye);
  void choose_lamps(const glm::vec3& eye);
  using LightMatrices = std::array<glm::mat4, ShadowMap::kLayers>;
  LightMatrices shadow_pass(const Camera& camera, const glm::vec3& to_sun, float aspect);
  glm::mat4 fit_layer(const glm::mat4& light_view, glm::vec2 centre, float side) const;
  void set_frame_uniforms(LitProgram& p, const glm::mat4& view_proj, const glm::vec3& eye, const glm::vec3& to_sun,
                          const glm::vec3& sun_color, const glm::vec3& fog_color, float fog_density,
                          const glm::vec2& fade, const LightMatrices& light);
  bool reached_by_lamps(const Item& item) const;
  bool needs_pixel_fog(const Item& item) const;
  void draw_items(const std::vector<const Item*>& items, bool blended, bool shadows);
  void draw_sky(const glm::mat4& proj, const glm::mat4& view, const glm::vec3& to_sun, const glm::vec3& sun_color,
                const glm::vec3& fog_color, float fog_density);
  void build_sky_dome();
  void build_ridge();
  void leave_tidy();
  void warm_up();
  void draw_mask(const glm::mat4& view_proj);

  Engine& engine_;
  Window* window_;
  RenderSettings& settings_;
  std::shared_ptr<Renderer*> alive_;  // hooks that outlive us find it null
  int close_listener_ = 0;
  bool gl_alive_ = true;

  std::array<LitProgram, kLitVariants> lit_;
  GlProgram sky_, sun_, depth_, depth_instanced_;
  SkyUniforms sky_u_;
  GLuint empty_vao_ = 0;
  GLuint dome_vao_ = 0, dome_vertices_ = 0, dome_indices_ = 0;
  GLsizei dome_index_count_ = 0;
  GLuint ridge_vao_ = 0, ridge_vertices_ = 0;  // the far hills: a strip round the horizon
  GLsizei ridge_vertex_count_ = 0;
  DetailTexture cloud_map_{DetailTexture::Kind::clouds};
  bool shadow_programs_ok_ = false;
  std::array<bool, 4> family_built_{}, family_ok_{};  // by family: shadows 1, detail 2
  bool detail_on_ = false;  // this level draws the detail, and its programs built
  DetailTexture detail_map_;
  GpuMeshCache meshes_;
  GpuInstanceCache instances_;
  SceneTarget scene_;
  ShadowMap shadow_;
  int applied_quality_ = -1;
  bool prepare_pending_ = false;
  int programs_prepared_ = 0;  // times warm_up ran
  std::shared_ptr<const MeshData> warm_triangle_;
  long frames_ = 0;

  // The components that draw and light, listed again only when the world's set of
  // components changes, so a frame walks no component lists and casts no types.
  uint64_t listed_version_ = ~uint64_t{0};
  std::vector<MeshRenderer*> renderers_;
  std::vector<InstancedMesh*> instanced_;
  std::vector<Camera*> cameras_;
  std::vector<PointLight*> lamps_;

  // Per-frame lists, kept so their memory is reused from frame to frame.
  std::vector<Item> items_;
  std::vector<const Item*> opaque_, blended_;
  struct Lamp {
    float distance;
    glm::vec4 position_reach;
    glm::vec3 color;
    glm::vec4 aim;  // world direction and the cone's cosine; w below -1: all round
  };
  std::vector<Lamp> lamp_choice_;
  int lamp_count_ = 0;
  glm::vec2 fade_{0.0f};  // this frame's far fade, its width squared and the fog's k^2
  float fade_width2_ = 1.0f, fog_k2_ = 0.0f;
  std::array<glm::vec4, 8> lamp_position_{};
  std::array<glm::vec3, 8> lamp_color_{};
  std::array<glm::vec4, 8> lamp_aim_{};
  Stats stats_;
  GLint depth_model_loc_ = -1, depth_instanced_loc_ = -1;
  bool mask_view_ = false;
  GlProgram mask_, mask_instanced_;
  GLint mask_mvp_loc_ = -1, mask_value_loc_ = -1, mask_instanced_vp_loc_ = -1, mask_instanced_value_loc_ = -1;
};

}  // namespace engine
