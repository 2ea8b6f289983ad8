#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_shaders.h"
#include "engine/render/window.h"

namespace engine {
namespace {

// Counted in drawn frames, not time: at 60 frames a second unused meshes are swept every five
// seconds.
constexpr long kSweepEveryFrames = 300;
// The light's eye stands this far sunward of the shadow square's centre and the depth range is
// twice as long, so casters from 300 m before to 300 m behind the centre are kept.
constexpr float kShadowDepthRange = 300.0f;  // metres above the ground a caster may be

// The six planes of a view-projection matrix in world space, with normals pointing inwards, so a
// positive distance means the inner side.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    // GLM stores matrices by column, so a row has to be gathered across the four columns.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // A clip-space point is inside when x, y and z each lie between -w and w. The test w + x >= 0
    // is row 3 plus row 0 dotted with the point, and the other five follow the same way.
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Scaling each plane by its normal's length turns the dot product in sees() into a distance in
    // world units, which can be compared with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 3 behind
  // is out and one 1 behind stays. A sphere off a corner of the view may pass, which costs a draw
  // but loses nothing visible.
  bool sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// The longest of the three axis columns, so a bounding radius scaled by it still covers a mesh
// stretched unevenly: scale (1, 3, 2) gives 3, and a radius of 0.5 becomes 1.5.
float max_scale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

glm::vec3 rgb(const glm::vec4& c) { return glm::vec3(c); }

constexpr int kMaxLamps = 8;  // as many as the lit shaders take (MAX_LAMPS)
// The sun's square reaches this far from its centre (radians): past it the disc and the
// tight glow are gone.
constexpr float kSunExtent = 0.27f;

}  // namespace

void Renderer::LitUniforms::find(GlProgram& p) {
  model = p.location("u_model");
  normal_matrix = p.location("u_normal_matrix");
  tint = p.location("u_tint");
  unlit = p.location("u_unlit");
  emissive = p.location("u_emissive");
  wrap = p.location("u_wrap");
  view_proj = p.location("u_view_proj");
  camera_pos = p.location("u_camera_pos");
  to_sun = p.location("u_to_sun");
  sun_color = p.location("u_sun_color");
  ambient = p.location("u_ambient");
  ambient_down = p.location("u_ambient_down");
  fog_color = p.location("u_fog_color");
  fog_density = p.location("u_fog_density");
  fade = p.location("u_fade");
  lamp_count = p.location("u_lamp_count");
  lamp = p.location("u_lamp");
  lamp_color = p.location("u_lamp_color");
  lamp_aim = p.location("u_lamp_aim");
  light_view_proj = p.location("u_light_view_proj");
  shadow_offset = p.location("u_shadow_offset");
  shadow_texel = p.location("u_shadow_texel");
  shadow_map = p.location("u_shadow_map");
  shadow_taps = p.location("u_shadow_taps");
  detail_kind = p.location("u_detail_kind");
  detail_map = p.location("u_detail_map");
}

Renderer::Renderer(Engine& engine, Window& window, RenderSettings& settings)
    : engine_(engine), window_(&window), settings_(settings), alive_(std::make_shared<Renderer*>(this)) {
  window.make_current();
  // The shadowed programs are built with the first level that has shadows (see
  // build_shadow_programs): a software GL keeps about half a megabyte per program.
  bool ok = ensure_family(0);
  ok = sky_.build("sky", shaders::sky_vertex, shaders::sky_fragment) && ok;
  ok = sun_.build("sun", shaders::sun_vertex, shaders::sun_fragment) && ok;
  if (!ok) Log::error("render", "shaders failed to build: the 3D view stays empty");
  sky_u_.view_proj = sky_.location("u_view_proj");
  sky_u_.top = sky_.location("u_top");
  sky_u_.horizon = sky_.location("u_horizon");
  sky_u_.ground = sky_.location("u_ground");
  sky_u_.to_sun = sky_.location("u_to_sun");
  sky_u_.sun_color = sky_.location("u_sun_color");
  sky_u_.sun_glow = sky_.location("u_sun_glow");
  sky_u_.fog_color = sky_.location("u_fog_color");
  sky_u_.haze = sky_.location("u_haze");
  sky_u_.ridge = sky_.location("u_ridge");
  sky_u_.ridge_height = sky_.location("u_ridge_height");
  sky_u_.ridge_color = sky_.location("u_ridge_color");
  sky_u_.cloud_map = sky_.location("u_cloud_map");
  sky_u_.clouds = sky_.location("u_clouds");
  sky_u_.cloud_light = sky_.location("u_cloud_light");
  sky_u_.cloud_shade = sky_.location("u_cloud_shade");
  sky_u_.sun_view_proj = sun_.location("u_view_proj");
  sky_u_.sun_to_sun = sun_.location("u_to_sun");
  sky_u_.sun_right = sun_.location("u_sun_right");
  sky_u_.sun_up = sun_.location("u_sun_up");
  sky_u_.sun_extent = sun_.location("u_sun_extent");
  sky_u_.sun_sun_color = sun_.location("u_sun_color");
  sky_u_.sun_size = sun_.location("u_sun_size");
  sky_u_.sun_sun_glow = sun_.location("u_sun_glow");
  sky_u_.sun_haze = sun_.location("u_haze");
  glGenVertexArrays(1, &empty_vao_);
  build_sky_dome();
  build_ridge();
  lamp_choice_.reserve(64);

  std::weak_ptr<Renderer*> token = alive_;
  auto alive = [token]() -> Renderer* {
    auto p = token.lock();
    return p ? *p : nullptr;
  };
  engine.hooks.draw.push_back([alive] {
    if (Renderer* r = alive()) r->draw();
  });
  engine.asset_freers.push_back([alive] {
    if (Renderer* r = alive()) r->free_unused();
  });
  window.set_resolver([alive] {
    if (Renderer* r = alive()) r->resolve();
  });
  close_listener_ = window.add_close_listener([this] {
    release_gl();
    window_ = nullptr;
  });
  engine.services.put<Renderer>(this);
  // The targets are made for the quality each frame draws at, when it draws: the boot sets
  // the player's level and the first run's probe replaces it before any frame, and a level
  // set but never drawn at builds no multisampled or shadow buffers.
}

Renderer::~Renderer() {
  *alive_ = nullptr;
  // Another renderer may have taken the service slot since, and its entry must stay.
  if (engine_.services.get<Renderer>() == this) engine_.services.remove<Renderer>();
  // A null window_ means the close listener has already freed the GL objects.
  if (window_) {
    // Deleting GL names acts on the current context, so the window's own must be current first.
    window_->make_current();
    release_gl();
    window_->remove_close_listener(close_listener_);
    window_->set_resolver({});
  }
}

void Renderer::release_gl() {
  if (!gl_alive_) return;
  instances_.release();
  meshes_.release();
  scene_.release();
  shadow_.release();
  detail_map_.release();
  cloud_map_.release();
  if (ridge_vao_) glDeleteVertexArrays(1, &ridge_vao_);
  if (ridge_vertices_) glDeleteBuffers(1, &ridge_vertices_);
  ridge_vao_ = ridge_vertices_ = 0;
  for (LitProgram& p : lit_) p.program.release();
  sky_.release();
  sun_.release();
  depth_.release();
  depth_instanced_.release();
  mask_.release();
  mask_instanced_.release();
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  if (dome_vao_) glDeleteVertexArrays(1, &dome_vao_);
  if (dome_vertices_) glDeleteBuffers(1, &dome_vertices_);
  if (dome_indices_) glDeleteBuffers(1, &dome_indices_);
  empty_vao_ = dome_vao_ = dome_vertices_ = dome_indices_ = 0;
  gl_alive_ = false;
}

size_t Renderer::free_unused() { return gl_alive_ ? instances_.free_unused() + meshes_.free_unused() : 0; }

// One family of the lit variants (see LitVariant): with or without the sun's shadow map
// (and, with it, the depth pass), with or without the detail.
bool Renderer::build_lit_programs(int family) {
  bool ok = true;
  for (int v = 0; v < kLitVariants; ++v) {
    if ((v & (kShadows | kDetail)) != family || !variant_used(v)) continue;
    std::string name = "lit", defines;
    if (v & kInstanced) name += " copies", defines += "#define INSTANCED\n";
    if (v & kLamps) name += " by lamps", defines += "#define LAMPS\n";
    if (v & kShadows) name += " with shadows", defines += "#define SHADOWS\n";
    if (v & kPixelFog) name += ", fogged per pixel", defines += "#define PIXEL_FOG\n";
    if (v & kDetail) name += ", with detail", defines += "#define DETAIL\n";
    ok = lit_[v].program.build(name.c_str(), shaders::lit_vertex, shaders::lit_fragment, defines.c_str()) && ok;
    lit_[v].u.find(lit_[v].program);
  }
  if ((family & kShadows) && !depth_.valid()) {
    ok = depth_.build("depth", shaders::depth_vertex, shaders::depth_fragment) && ok;
    depth_model_loc_ = depth_.location("u_light_model");
    ok = depth_instanced_.build("depth of copies", shaders::depth_vertex, shaders::depth_fragment, "#define INSTANCED\n") && ok;
    depth_instanced_loc_ = depth_instanced_.location("u_light_model");
  }
  return ok;
}

// Builds a family the first time a level needs it: a software GL keeps about half a
// megabyte per program, and a level that never draws shadows or detail pays for neither.
bool Renderer::ensure_family(int family) {
  const size_t f = ((family & kShadows) ? 1u : 0u) | ((family & kDetail) ? 2u : 0u);
  if (!family_built_[f]) {
    family_built_[f] = true;
    family_ok_[f] = build_lit_programs(family);
    if (!family_ok_[f])
      Log::error("render", std::string("lit shaders failed to build:") + ((family & kShadows) ? " without sun shadows" : "") +
                               ((family & kDetail) ? " without the ground's detail" : ""));
  }
  return family_ok_[f];
}

void Renderer::apply_quality(int level) {
  if (!gl_alive_ || !window_) return;
  level = clamp_quality_level(level);
  const QualityLevel& q = quality_levels()[static_cast<size_t>(level)];
  stats_.msaa_samples = scene_.ensure(window_->drawable_size(), q.msaa_samples);
  if (q.shadow_map_size > 0) shadow_programs_ok_ = ensure_family(kShadows);
  detail_on_ = q.detail && ensure_family(kDetail) && (!shadow_programs_ok_ || q.shadow_map_size == 0 ||
                                                       ensure_family(kShadows | kDetail));
  if (detail_on_) detail_on_ = detail_map_.ensure() != 0;
  shadow_.ensure(shadow_programs_ok_ ? q.shadow_map_size : 0);
  stats_.shadow_map_size = shadow_.size();
  if (level != applied_quality_)
    Log::info("render", "quality " + q.name + ": " + std::to_string(stats_.msaa_samples) + "x multisampling, " +
                            (shadow_.size() ? "shadows " + std::to_string(shadow_.size()) : std::string("no shadows")) +
                            ", draw distance " + std::to_string(static_cast<int>(q.draw_distance)) + " m");
  applied_quality_ = level;
}

void Renderer::refresh_lists() {
  if (listed_version_ == engine_.world.structure_version()) return;
  listed_version_ = engine_.world.structure_version();
  renderers_.clear();
  instanced_.clear();
  cameras_.clear();
  lamps_.clear();
  engine_.world.for_each_object([this](GameObject& o) {
    for (auto& c : o.components()) {
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) renderers_.push_back(mr);
      else if (auto* im = dynamic_cast<InstancedMesh*>(c.get())) instanced_.push_back(im);
      else if (auto* cam = dynamic_cast<Camera*>(c.get())) cameras_.push_back(cam);
      else if (auto* lamp = dynamic_cast<PointLight*>(c.get())) lamps_.push_back(lamp);
    }
  });
}

// The first enabled camera on an active object, as find_active_camera() finds it.
Camera* Renderer::active_camera() const {
  for (Camera* cam : cameras_) {
    const GameObject& o = cam->object();
    // The state is read at each call, so switching a camera off hands the view to the next usable
    // one in world order.
    if (cam->enabled && !o.destroy_pending() && o.active()) return cam;
  }
  return nullptr;
}

void Renderer::collect(const glm::vec3& eye) {
  items_.clear();
  for (MeshRenderer* mr : renderers_) {
    const GameObject& o = mr->object();
    if (o.destroy_pending() || !o.active()) continue;
    if (!mr->enabled || !mr->visible || !mr->mesh) continue;
    const GpuMesh* gpu = meshes_.get(mr->mesh);
    if (!gpu) continue;
    glm::mat4 model = o.transform().world_matrix();
    glm::vec3 centre = glm::vec3(model * glm::vec4(gpu->bounds.center, 1.0f));
    const float scale = max_scale(model);
    items_.push_back({gpu, model, mr->tint, mr->emissive, mr->unlit, mr->cast_shadows, mr->wrap,
                      mr->unlit ? 0 : static_cast<int>(mr->detail), centre,
                      gpu->bounds.radius * scale, glm::length(centre - eye), gpu->longest_edge * scale});
    items_.back().mask = mr->mask;
  }
  collect_instances(eye);
}

// Each cell of each InstancedMesh in reach, at the level of detail its distance picks and
// with the share of its copies the quality level draws. The copies do not move: a cell's
// sphere holds them all.
void Renderer::collect_instances(const glm::vec3& eye) {
  const QualityLevel& q = quality_levels()[static_cast<size_t>(std::max(applied_quality_, 0))];
  for (InstancedMesh* im : instanced_) {
    const GameObject& o = im->object();
    if (o.destroy_pending() || !o.active() || !im->enabled || !im->visible || !im->set) continue;
    const GpuInstances* gpu = instances_.get(im->set, meshes_);
    if (!gpu) continue;
    const InstanceSet& set = *im->set;
    const float share = im->optional ? q.scenery : 1.0f;
    if (share <= 0.0f) continue;
    for (const InstanceSet::Cell& cell : set.cells) {
      const float distance = glm::length(cell.center - eye);
      const int lod = set.lod_at(std::max(distance - cell.radius * 0.5f, 0.0f), q.detail_reach);
      if (lod < 0 || !gpu->lods[static_cast<size_t>(lod)].mesh) continue;
      const uint32_t count = set.drawn_in(cell, share);
      if (count == 0) continue;
      const GpuMesh* mesh = gpu->lods[static_cast<size_t>(lod)].mesh;
      Item item{mesh, glm::mat4(1.0f), glm::vec4(1.0f), glm::vec3(0.0f), im->unlit, im->cast_shadows, 0.0f, 0,
                cell.center, cell.radius, distance, mesh->longest_edge};
      item.instances = gpu;
      item.mask = im->mask;
      item.lod = lod;
      item.first = cell.first;
      item.count = count;
      items_.push_back(item);
    }
  }
}

// The lamps that light this frame: the nearest to the eye whose light could reach what
// is drawn (their reach plus the draw distance).
void Renderer::choose_lamps(const glm::vec3& eye) {
  lamp_choice_.clear();
  for (PointLight* lamp : lamps_) {
    const GameObject& o = lamp->object();
    if (!lamp->enabled || o.destroy_pending() || !o.active() || lamp->range <= 0.0f) continue;
    const Transform& t = o.transform();
    glm::vec3 at = t.position() + t.rotation() * lamp->offset;
    const float aimed = glm::length(lamp->aim);
    const glm::vec4 aim = aimed > 1e-6f ? glm::vec4(t.rotation() * (lamp->aim / aimed), std::clamp(lamp->cone_cos, -1.0f, 0.999f))
                                        : glm::vec4(0, 0, 0, -2);
    lamp_choice_.push_back({glm::length(at - eye) - lamp->range, glm::vec4(at, lamp->range),
                            lamp->color * std::max(lamp->intensity, 0.0f), aim});
  }
  const size_t n = std::min(lamp_choice_.size(), static_cast<size_t>(kMaxLamps));
  std::partial_sort(lamp_choice_.begin(), lamp_choice_.begin() + static_cast<std::ptrdiff_t>(n), lamp_choice_.end(),
                    [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
  lamp_count_ = static_cast<int>(n);
  for (size_t i = 0; i < n; ++i) {
    lamp_position_[i] = lamp_choice_[i].position_reach;
    lamp_color_[i] = lamp_choice_[i].color;
    lamp_aim_[i] = lamp_choice_[i].aim;
  }
  stats_.lamps = lamp_count_;
}

// An orthographic view of the sun's, `side` metres square round `centre` (in the light
// view's x and y), moved in whole texels so the shadow's edges do not crawl as the camera
// moves.
glm::mat4 Renderer::fit_layer(const glm::mat4& light_view, glm::vec2 centre, float side) const {
  const float half = side * 0.5f;
  glm::mat4 light = glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half, 0.0f,
                               kShadowDepthRange * 2.0f) * light_view;
  const float texels = static_cast<float>(shadow_.size()) * 0.5f;
  glm::vec4 origin = light * glm::vec4(0, 0, 0, 1);
  glm::vec2 snapped = glm::round(glm::vec2(origin) * texels) / texels;
  return glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light;
}

// The two layers of the sun's shadow map. The far one is a square of the shadowed distance
// a little ahead of the camera, as it looks; the near one is fitted to the view's first
// metres: the square of the level's near side round what the camera sees up to about half
// that far, its heights kept to a few metres over the eye (the sky above the road receives
// no shadow). Both keep their size whatever the camera does, so only their place moves, in
// whole texels.
Renderer::LightMatrices Renderer::shadow_pass(const Camera& camera, const glm::vec3& to_sun, float aspect) {
  const QualityLevel& q = quality_levels()[static_cast<size_t>(applied_quality_)];
  const Transform& t = camera.object().transform();
  const glm::vec3 eye = t.position();
  glm::vec3 ahead = t.forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);

  const glm::vec3 up = std::abs(to_sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The light's view is placed at the eye; each layer is a window of it.
  const glm::mat4 light_view = glm::lookAt(eye + to_sun * kShadowDepthRange, eye, up);
  const float far_side = q.shadow_distance;
  const glm::vec2 far_centre = glm::vec2(light_view * glm::vec4(eye + ahead * (far_side * 0.3f), 1.0f));

  const float near_side = std::min(q.shadow_near > 0.0f ? q.shadow_near : far_side, far_side);
  const glm::mat4 slice = glm::inverse(camera.projection_matrix(aspect, near_side * 0.55f) * camera.view_matrix());
  glm::vec2 low(1e30f), high(-1e30f);
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec4 p = slice * glm::vec4(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f, 1.0f);
    glm::vec3 world = glm::vec3(p) / p.w;
    world.y = std::min(world.y, eye.y + 4.0f);
    const glm::vec2 seen = glm::vec2(light_view * glm::vec4(world, 1.0f));
    low = glm::min(low, seen);
    high = glm::max(high, seen);
  }
  const glm::vec2 near_centre = (low + high) * 0.5f;

  LightMatrices light = {fit_layer(light_view, near_centre, near_side), fit_layer(light_view, far_centre, far_side)};
  const std::array<glm::vec2, 2> centres = {near_centre, far_centre};
  const std::array<float, 2> halves = {near_side * 0.5f, far_side * 0.5f};

  glViewport(0, 0, shadow_.size(), shadow_.size());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // single-sided roads and planes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  for (int layer = 0; layer < ShadowMap::kLayers; ++layer) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer(layer));
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::vec2 centre = centres[static_cast<size_t>(layer)];
    const float half = halves[static_cast<size_t>(layer)];
    const glm::mat4& layer_light = light[static_cast<size_t>(layer)];
    for (const Item& item : items_) {
      if (!item.cast_shadows || item.unlit) continue;
      glm::vec3 c = glm::vec3(light_view * glm::vec4(item.center, 1.0f));
      if (std::abs(c.x - centre.x) > half + item.radius || std::abs(c.y - centre.y) > half + item.radius) continue;
      if (-c.z + item.radius < 0.0f || -c.z - item.radius > kShadowDepthRange * 2.0f) continue;
      if (item.instances) {
        depth_instanced_.use();
        glUniformMatrix4fv(depth_instanced_loc_, 1, GL_FALSE, &layer_light[0][0]);
        glBindVertexArray(item.instances->lods[static_cast<size_t>(item.lod)].vao);
        GpuInstanceCache::point_at(*item.instances, item.first);
        glDrawElementsInstanced(GL_TRIANGLES, item.gpu->index_count, item.gpu->index_type, nullptr,
                                static_cast<GLsizei>(item.count));
        depth_.use();
        ++stats_.shadow_casters;
        continue;
      }
      glm::mat4 m = layer_light * item.model;
      glUniformMatrix4fv(depth_model_loc_, 1, GL_FALSE, &m[0][0]);
      glBindVertexArray(item.gpu->vao);
      glDrawElements(GL_TRIANGLES, item.gpu->index_count, item.gpu->index_type, nullptr);
      ++stats_.shadow_casters;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return light;
}

// Whether some lamp of this frame reaches the item's bounding sphere: its light ends at
// its reach, so the others are drawn without the lamps' loop and look the same.
bool Renderer::reached_by_lamps(const Item& item) const {
  // Looks only at the lamps choose_lamps() kept for this frame, so that must have run first.
  if (item.unlit) return false;
  for (int i = 0; i < lamp_count_; ++i) {
    const glm::vec4& lamp = lamp_position_[static_cast<size_t>(i)];
    // Two spheres overlap when their centres are closer than the sum of their radii: an item of
    // radius 2 and a lamp of reach 10 meet at 11 m but not at 12.
    if (glm::length(glm::vec3(lamp) - item.center) < item.radius + lamp.w) return true;
  }
  return false;
}

// Whether an item's triangles are too large for fog worked out per vertex to look the same
// as fog worked out per pixel. Across a triangle the per-vertex fog is a straight blend of
// its corners' fog; the blend is off by at most an eighth of the curve's bend times the
// edge squared. The fog's factor exp(-(k d)^2) bends at most 2 k^2; the far fade, a
// smoothstep over w metres, at most 6 / w^2 (and only where the item reaches it). Kept
// under about two steps of an 8-bit colour either way.
bool Renderer::needs_pixel_fog(const Item& item) const {
  if (item.instances) return false;  // scenery's shapes are small: no copies variant has it
  constexpr float kMostOff = 1.0f / 128.0f;
  const float edge2 = item.edge * item.edge;
  if (edge2 * 2.0f * fog_k2_ / 8.0f > kMostOff) return true;
  if (item.view_distance + item.radius > fade_.x && edge2 * 6.0f / (fade_width2_ * 8.0f) > kMostOff) return true;
  return false;
}

void Renderer::draw_items(const std::vector<const Item*>& items, bool blended, bool shadows) {
  if (blended) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  GLenum front = 0;
  const LitProgram* in_use = nullptr;
  for (const Item* item : items) {
    const bool pixel_fog = needs_pixel_fog(*item);
    stats_.pixel_fog += pixel_fog ? 1 : 0;
    const bool detail = detail_on_ && item->detail != 0 && !item->instances;
    const LitProgram& p = lit_[(shadows ? kShadows : kPlain) | (reached_by_lamps(*item) ? kLamps : kPlain) |
                               (pixel_fog ? kPixelFog : kPlain) | (detail ? kDetail : kPlain) |
                               (item->instances ? kInstanced : kPlain)];
    if (&p != in_use) {
      in_use = &p;
      p.program.use();
    }
    const LitUniforms& u = p.u;
    // The view flips handedness (see Camera), so front faces are clockwise on screen;
    // a mirrored object flips them back (copies are never mirrored, nor read the model).
    GLenum wanted = !item->instances && glm::determinant(glm::mat3(item->model)) < 0.0f ? GL_CCW : GL_CW;
    if (wanted != front) glFrontFace(front = wanted);
    if (!item->instances) {
      glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(item->model));
      glUniformMatrix4fv(u.model, 1, GL_FALSE, &item->model[0][0]);
      glUniformMatrix3fv(u.normal_matrix, 1, GL_FALSE, &normal_matrix[0][0]);
    }
    glUniform4fv(u.tint, 1, &item->tint[0]);
    glUniform3fv(u.emissive, 1, &item->emissive[0]);
    glUniform1i(u.unlit, item->unlit ? 1 : 0);
    glUniform1f(u.wrap, item->wrap);
    if (detail) glUniform1i(u.detail_kind, item->detail);
    if (item->instances) {
      glBindVertexArray(item->instances->lods[static_cast<size_t>(item->lod)].vao);
      GpuInstanceCache::point_at(*item->instances, item->first);
      glDrawElementsInstanced(GL_TRIANGLES, item->gpu->index_count, item->gpu->index_type, nullptr,
                              static_cast<GLsizei>(item->count));
      ++stats_.instanced_draws;
      stats_.instances += item->count;
      stats_.instanced_triangles += static_cast<long>(item->count) * (item->gpu->index_count / 3);
      continue;
    }
    glBindVertexArray(item->gpu->vao);
    glDrawElements(GL_TRIANGLES, item->gpu->index_count, item->gpu->index_type, nullptr);
  }
  if (blended) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

// What every lit item of a frame shares.
void Renderer::set_frame_uniforms(LitProgram& p, const glm::mat4& view_proj, const glm::vec3& eye,
                                  const glm::vec3& to_sun, const glm::vec3& sun_color, const glm::vec3& fog_color,
                                  float fog_density, const glm::vec2& fade, const LightMatrices& light) {
  const LitUniforms& u = p.u;
  const QualityLevel& q = quality_levels()[static_cast<size_t>(applied_quality_)];
  // The ambient light takes the sky's colour from above and the ground's from below (a
  // blue noon sky lights a car's roof bluish, a sunset's its flanks warm), keeping the
  // scene's own ambient brightness: up 1.12 times it, down 0.72 times.
  auto tint_of = [](const glm::vec3& c) {
    const float luma = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    return luma > 0.02f ? glm::min(c / luma, glm::vec3(1.6f)) : glm::vec3(1.0f);
  };
  const glm::vec3 base_ambient = rgb(settings_.ambient);
  const glm::vec3 ambient = base_ambient * 1.12f * glm::mix(glm::vec3(1.0f), tint_of(rgb(settings_.sky.top)), 0.3f);
  const glm::vec3 ambient_down =
      base_ambient * 0.72f * glm::mix(glm::vec3(1.0f), tint_of(rgb(settings_.sky.ground)), 0.3f);
  p.program.use();
  glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, &view_proj[0][0]);
  glUniform3fv(u.camera_pos, 1, &eye[0]);
  glUniform3fv(u.to_sun, 1, &to_sun[0]);
  glUniform3fv(u.sun_color, 1, &sun_color[0]);
  glUniform3fv(u.ambient, 1, &ambient[0]);
  glUniform3fv(u.ambient_down, 1, &ambient_down[0]);
  glUniform3fv(u.fog_color, 1, &fog_color[0]);
  glUniform1f(u.fog_density, fog_density);
  glUniform2fv(u.fade, 1, &fade[0]);
  if (u.lamp_count >= 0) {
    glUniform1i(u.lamp_count, lamp_count_);
    if (lamp_count_ > 0) {
      glUniform4fv(u.lamp, lamp_count_, &lamp_position_[0][0]);
      glUniform3fv(u.lamp_color, lamp_count_, &lamp_color_[0][0]);
      glUniform4fv(u.lamp_aim, lamp_count_, &lamp_aim_[0][0]);
    }
  }
  if (u.detail_map >= 0) glUniform1i(u.detail_map, 2);
  if (u.light_view_proj >= 0) {
    // Each layer's look-up starts its own texel and a half off the surface.
    const float texels = static_cast<float>(std::max(shadow_.size(), 1));
    const float near_side = std::min(q.shadow_near > 0.0f ? q.shadow_near : q.shadow_distance, q.shadow_distance);
    const glm::vec2 offset = glm::vec2(near_side, q.shadow_distance) / texels * 1.5f;
    glUniformMatrix4fv(u.light_view_proj, ShadowMap::kLayers, GL_FALSE, &light[0][0][0]);
    glUniform1f(u.shadow_texel, 1.0f / texels);
    glUniform2fv(u.shadow_offset, 1, &offset[0]);
    glUniform1i(u.shadow_taps, q.shadow_taps >= 3 ? 3 : 2);
    glUniform1i(u.shadow_map, 1);
  }
}

// A unit sphere of directions in rings of elevation, crowded near the horizon where the
// sky's gradient and haze change fastest, and close enough everywhere above it for the
// clouds worked out at its vertices.
void Renderer::build_sky_dome() {
  // Above the horizon the rings stand a few degrees apart all the way up: the clouds are
  // looked up per vertex.
  static constexpr float kRingsDegrees[] = {-90, -40, -20, -10, -6.9f, -4, -2, -1, 0,  1,  2,  3.5f, 5, 7, 9,
                                            11.5f, 14, 17, 20, 24, 28, 32, 37, 42, 48, 54, 60, 67, 74, 82, 90};
  constexpr int kSegments = 96;
  std::vector<glm::vec3> directions;
  std::vector<uint32_t> indices;
  const int rings = static_cast<int>(std::size(kRingsDegrees));
  for (int r = 0; r < rings; ++r) {
    float e = glm::radians(kRingsDegrees[r]);
    for (int k = 0; k <= kSegments; ++k) {
      float a = glm::two_pi<float>() * static_cast<float>(k) / kSegments;
      directions.push_back({std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int k = 0; k < kSegments; ++k) {
      uint32_t a = static_cast<uint32_t>(r * (kSegments + 1) + k), b = a + 1;
      uint32_t c = a + kSegments + 1, d = c + 1;
      indices.insert(indices.end(), {a, b, c, b, d, c});
    }
  glGenVertexArrays(1, &dome_vao_);
  glBindVertexArray(dome_vao_);
  glGenBuffers(1, &dome_vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, dome_vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(directions.size() * sizeof(glm::vec3)), directions.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &dome_indices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dome_indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  dome_index_count_ = static_cast<GLsizei>(indices.size());
}

// The far hills: a strip of directions round the horizon, its top wandering a few
// degrees up and down (three waves of their own lengths, so it never looks repeated),
// its foot on the horizon (below it the ground drawn, or the dome's own, shows). The y of each direction is the tangent of its
// elevation: the shader scales it by the sky's ridge height.
void Renderer::build_ridge() {
  constexpr int kSegments = 120;
  std::vector<glm::vec3> strip;
  for (int k = 0; k <= kSegments; ++k) {
    const float a = glm::two_pi<float>() * static_cast<float>(k) / kSegments;
    const float top = std::max(0.004f, 0.024f + 0.016f * std::sin(3.0f * a + 0.7f) + 0.010f * std::sin(7.0f * a + 2.1f) +
                                           0.006f * std::sin(17.0f * a + 0.3f));
    strip.push_back({std::cos(a), top, std::sin(a)});
    strip.push_back({std::cos(a), 0.0f, std::sin(a)});
  }
  glGenVertexArrays(1, &ridge_vao_);
  glBindVertexArray(ridge_vao_);
  glGenBuffers(1, &ridge_vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, ridge_vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(glm::vec3)), strip.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ridge_vertex_count_ = static_cast<GLsizei>(strip.size());
}

// The sky behind everything drawn: the dome with its clouds, the far hills on its
// horizon, then the sun's square added onto it.
void Renderer::draw_sky(const glm::mat4& proj, const glm::mat4& view, const glm::vec3& to_sun,
                        const glm::vec3& sun_color, const glm::vec3& fog_color, float fog_density) {
  const float haze = settings_.fog_enabled ? std::clamp(fog_density * 250.0f, 0.0f, 1.0f) : 0.0f;
  glm::mat4 turn_only = proj * glm::mat4(glm::mat3(view));
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  sky_.use();
  glUniformMatrix4fv(sky_u_.view_proj, 1, GL_FALSE, &turn_only[0][0]);
  glUniform3fv(sky_u_.top, 1, &settings_.sky.top[0]);
  glUniform3fv(sky_u_.horizon, 1, &settings_.sky.horizon[0]);
  glUniform3fv(sky_u_.ground, 1, &settings_.sky.ground[0]);
  glUniform3fv(sky_u_.to_sun, 1, &to_sun[0]);
  glUniform3fv(sky_u_.sun_color, 1, &sun_color[0]);
  glUniform1f(sky_u_.sun_glow, settings_.sky.sun_glow);
  glUniform3fv(sky_u_.fog_color, 1, &fog_color[0]);
  glUniform1f(sky_u_.haze, haze);
  // The clouds' light: their tops take the horizon's brightness and the sun's colour,
  // their undersides lean to the sky above; after dark both are as dim as the sky.
  const SkyGradient& sky = settings_.sky;
  const glm::vec3 cloud_light = glm::min(glm::vec3(sky.horizon) * 1.2f + sun_color * 0.15f, glm::vec3(1.0f));
  const glm::vec3 cloud_shade = glm::mix(glm::vec3(sky.horizon), glm::vec3(sky.top), 0.4f) * 0.82f;
  glUniform1f(sky_u_.clouds, std::clamp(sky.clouds, 0.0f, 1.0f));
  glUniform3fv(sky_u_.cloud_light, 1, &cloud_light[0]);
  glUniform3fv(sky_u_.cloud_shade, 1, &cloud_shade[0]);
  glUniform1i(sky_u_.cloud_map, 3);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, cloud_map_.ensure());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(sky_u_.ridge, 0);
  glBindVertexArray(dome_vao_);
  glDrawElements(GL_TRIANGLES, dome_index_count_, GL_UNSIGNED_INT, nullptr);
  // The far hills, in the colour of distant ground against this sky.
  if (sky.ridge > 0.0f) {
    const glm::vec3 ridge_color = glm::mix(glm::vec3(sky.horizon), glm::vec3(sky.ground), 0.45f) * 0.85f;
    glUniform1i(sky_u_.ridge, 1);
    glUniform1f(sky_u_.ridge_height, sky.ridge);
    glUniform3fv(sky_u_.ridge_color, 1, &ridge_color[0]);
    glBindVertexArray(ridge_vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, ridge_vertex_count_);
    glUniform1i(sky_u_.ridge, 0);
  }

  const bool sun_shows = (settings_.sky.sun_size > 0.0f || settings_.sky.sun_glow > 0.0f) && to_sun.y > -kSunExtent &&
                         glm::length(sun_color) > 0.0f;
  if (sun_shows) {
    glm::vec3 side = std::abs(to_sun.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::normalize(glm::cross(to_sun, glm::vec3(0, 1, 0)));
    glm::vec3 up = glm::cross(side, to_sun);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    sun_.use();
    glUniformMatrix4fv(sky_u_.sun_view_proj, 1, GL_FALSE, &turn_only[0][0]);
    glUniform3fv(sky_u_.sun_to_sun, 1, &to_sun[0]);
    glUniform3fv(sky_u_.sun_right, 1, &side[0]);
    glUniform3fv(sky_u_.sun_up, 1, &up[0]);
    glUniform1f(sky_u_.sun_extent, std::tan(kSunExtent));
    glUniform3fv(sky_u_.sun_sun_color, 1, &sun_color[0]);
    glUniform1f(sky_u_.sun_size, settings_.sky.sun_size);
    glUniform1f(sky_u_.sun_sun_glow, settings_.sky.sun_glow);
    glUniform1f(sky_u_.sun_haze, haze);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
}

void Renderer::draw() {
  if (!gl_alive_ || !window_) return;
  stats_ = Stats{};
  int wanted = clamp_quality_level(settings_.quality_level);
  settings_.quality_level = wanted;
  glm::ivec2 size = window_->drawable_size();
  apply_quality(wanted);  // cheap when nothing changed; follows window resizes too
  stats_.msaa_samples = scene_.samples();
  stats_.shadow_map_size = shadow_.size();
  if (++frames_ % kSweepEveryFrames == 0) meshes_.free_unused();
  if (size.x <= 0 || size.y <= 0) return;

  const QualityLevel& q = quality_levels()[static_cast<size_t>(applied_quality_)];
  const glm::vec3 fog_color = settings_.fog_enabled ? rgb(settings_.fog_color) : rgb(settings_.sky.horizon);
  const float fog_density = settings_.fog_enabled ? std::max(settings_.fog_density, 0.0f) : 0.0f;
  glm::vec3 sun_travel = settings_.sun_direction;
  const glm::vec3 to_sun = glm::length(sun_travel) > 1e-6f ? -glm::normalize(sun_travel) : glm::vec3(0, 1, 0);
  const glm::vec3 sun_color = rgb(settings_.sun_color) * std::max(settings_.sun_intensity, 0.0f);

  refresh_lists();
  Camera* camera = active_camera();
  stats_.had_camera = camera != nullptr;
  LightMatrices light{glm::mat4(1.0f), glm::mat4(1.0f)};
  bool shadows = false;
  glm::mat4 view(1.0f), proj(1.0f);
  glm::vec3 eye(0.0f);
  float far_plane = q.draw_distance;
  if (camera) {
    eye = camera->object().transform().position();
    far_plane = std::min(camera->far_plane, q.draw_distance);
    view = camera->view_matrix();
    proj = camera->projection_matrix(static_cast<float>(size.x) / static_cast<float>(size.y), far_plane);
    collect(eye);
    choose_lamps(eye);
    if (shadow_.size() > 0 && to_sun.y > 0.05f) {
      light = shadow_pass(*camera, to_sun, static_cast<float>(size.x) / static_cast<float>(size.y));
      shadows = true;
    }
  }

  scene_.bind();
  glViewport(0, 0, size.x, size.y);
  if (prepare_pending_) warm_up();
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(fog_color.r, fog_color.g, fog_color.b, 1.0f);
  // With a camera the sky dome covers every pixel: only depth needs clearing.
  glClear(camera ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) {
    leave_tidy();
    return;
  }
  const glm::mat4 view_proj = proj * view;

  // What is seen: inside the view and the draw distance; near first so hidden pixels
  // are skipped early, see-through ones last and far first.
  Frustum frustum(view_proj);
  opaque_.clear();
  blended_.clear();
  for (const Item& item : items_) {
    if (item.view_distance - item.radius > far_plane || !frustum.sees(item.center, item.radius)) {
      ++stats_.culled;
      continue;
    }
    (item.tint.a < 0.999f ? blended_ : opaque_).push_back(&item);
  }
  // The copies after the rest, each group near first: a change of program costs a software
  // GL far more than the pixels the order saves, and the copies have programs of their own.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item* a, const Item* b) {
    const bool ca = a->instances != nullptr, cb = b->instances != nullptr;
    return ca != cb ? cb : a->view_distance < b->view_distance;
  });
  std::sort(blended_.begin(), blended_.end(), [](const Item* a, const Item* b) { return a->view_distance > b->view_distance; });
  stats_.drawn = static_cast<int>(opaque_.size() + blended_.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (mask_view_) {
    draw_mask(view_proj);
    leave_tidy();
    return;
  }
  const glm::vec2 fade(far_plane * 0.8f, far_plane * 0.98f);
  fade_ = fade;
  fade_width2_ = std::max((fade.y - fade.x) * (fade.y - fade.x), 1e-6f);
  fog_k2_ = fog_density * fog_density;
  for (int v = 0; v < kLitVariants; ++v)
    if (((v & kShadows) != 0) == shadows && (!(v & kLamps) || lamp_count_ > 0) && (!(v & kDetail) || detail_on_) &&
        variant_used(v))
      set_frame_uniforms(lit_[v], view_proj, eye, to_sun, sun_color, fog_color, fog_density, fade, light);
  if (detail_on_) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, detail_map_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  if (shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  draw_items(opaque_, false, shadows);

  // The sky fills what no geometry covered.
  draw_sky(proj, view, to_sun, sun_color, fog_color, fog_density);

  if (!blended_.empty()) {
    glEnable(GL_CULL_FACE);
    draw_items(blended_, true, shadows);
  }
  leave_tidy();
}

// One triangle with each program in each state the frame draws it in (see
// prepare_programs), kept to the corner pixel by the scissor test. The clear and the sky
// that follow cover that pixel again.
void Renderer::warm_up() {
  prepare_pending_ = false;
  ++programs_prepared_;
  if (!warm_triangle_) {
    auto tri = std::make_shared<MeshData>();
    const glm::vec3 up(0, 0, 1);
    for (glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(-1, 1, 0)})
      tri->vertices.push_back({p, up, glm::vec4(1)});
    tri->indices = {0, 1, 2};
    warm_triangle_ = std::move(tri);
  }
  const GpuMesh* tri = meshes_.get(warm_triangle_);
  if (!tri) return;
  const glm::mat4 identity(1.0f);
  const glm::mat3 identity3(1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // The lit variants, opaque and see-through; the shadowed ones only where shadows show.
  const bool shadows = shadow_.size() > 0;
  if (shadows) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  if (detail_on_) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, detail_map_.texture());
    glActiveTexture(GL_TEXTURE0);
  }
  for (int v = 0; v < kLitVariants; ++v) {
    if ((v & kShadows) && !shadows) continue;
    if ((v & kDetail) && !detail_on_) continue;
    if (!variant_used(v)) continue;
    LitProgram& p = lit_[v];
    p.program.use();
    glUniformMatrix4fv(p.u.view_proj, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(p.u.normal_matrix, 1, GL_FALSE, &identity3[0][0]);
    glUniform1i(p.u.shadow_map, 1);
    if (v & kDetail) {
      glUniform1i(p.u.detail_map, 2);
      glUniform1i(p.u.detail_kind, static_cast<int>(MeshRenderer::Detail::ground));
    }
    glBindVertexArray(tri->vao);
    for (bool blended : {false, true}) {
      if (blended && (v & kInstanced)) continue;  // copies are never see-through
      if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      // The copies' variants draw one copy of the triangle: their place attributes read
      // the vertex array's defaults (no size), so nothing shows.
      if (v & kInstanced)
        glDrawElementsInstanced(GL_TRIANGLES, tri->index_count, tri->index_type, nullptr, 1);
      else
        glDrawElements(GL_TRIANGLES, tri->index_count, tri->index_type, nullptr);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  }
  // The sky with its clouds, then the sun added onto it.
  glDepthMask(GL_FALSE);
  sky_.use();
  glUniform1i(sky_u_.cloud_map, 3);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, cloud_map_.ensure());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(dome_vao_);
  glDrawElements(GL_TRIANGLES, dome_index_count_, GL_UNSIGNED_INT, nullptr);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  sun_.use();
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  // The shadow map's depth pass (its map is cleared before each use).
  if (shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer(0));
    glViewport(0, 0, shadow_.size(), shadow_.size());
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    depth_.use();
    glUniformMatrix4fv(depth_model_loc_, 1, GL_FALSE, &identity[0][0]);
    glBindVertexArray(tri->vao);
    glDrawElements(GL_TRIANGLES, tri->index_count, tri->index_type, nullptr);
    depth_instanced_.use();
    glUniformMatrix4fv(depth_instanced_loc_, 1, GL_FALSE, &identity[0][0]);
    glDrawElementsInstanced(GL_TRIANGLES, tri->index_count, tri->index_type, nullptr, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LEQUAL);
    scene_.bind();
    glm::ivec2 size = window_->drawable_size();
    glViewport(0, 0, size.x, size.y);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
}

// The opaque items of the frame in their mask numbers over a cleared (0) picture.
void Renderer::draw_mask(const glm::mat4& view_proj) {
  // The depth pass's vertex programs, with the mask's colour.
  if (!mask_.valid()) {
    if (!mask_.build("mask", shaders::depth_vertex, shaders::mask_fragment) ||
        !mask_instanced_.build("mask of copies", shaders::depth_vertex, shaders::mask_fragment, "#define INSTANCED\n"))
      return;
    mask_mvp_loc_ = mask_.location("u_light_model");
    mask_value_loc_ = mask_.location("u_mask");
    mask_instanced_vp_loc_ = mask_instanced_.location("u_light_model");
    mask_instanced_value_loc_ = mask_instanced_.location("u_mask");
  }
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GLenum front = 0;
  for (const Item* item : opaque_) {
    GLenum wanted = glm::determinant(glm::mat3(item->model)) < 0.0f ? GL_CCW : GL_CW;
    if (wanted != front) glFrontFace(front = wanted);
    const float value = static_cast<float>(item->mask) / 255.0f;
    if (item->instances) {
      mask_instanced_.use();
      glUniformMatrix4fv(mask_instanced_vp_loc_, 1, GL_FALSE, &view_proj[0][0]);
      glUniform1f(mask_instanced_value_loc_, value);
      glBindVertexArray(item->instances->lods[static_cast<size_t>(item->lod)].vao);
      GpuInstanceCache::point_at(*item->instances, item->first);
      glDrawElementsInstanced(GL_TRIANGLES, item->gpu->index_count, item->gpu->index_type, nullptr,
                              static_cast<GLsizei>(item->count));
      continue;
    }
    mask_.use();
    const glm::mat4 mvp = view_proj * item->model;
    glUniformMatrix4fv(mask_mvp_loc_, 1, GL_FALSE, &mvp[0][0]);
    glUniform1f(mask_value_loc_, value);
    glBindVertexArray(item->gpu->vao);
    glDrawElements(GL_TRIANGLES, item->gpu->index_count, item->gpu->index_type, nullptr);
  }
}

void Renderer::leave_tidy() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  scene_.bind();
  glm::ivec2 size = window_->drawable_size();
  glViewport(0, 0, size.x, size.y);
}

// The window may still hold this callback after the GL objects are released, so the call then does
// nothing.
void Renderer::resolve() {
  if (!gl_alive_) return;
  scene_.resolve();
}

}  // namespace engine
