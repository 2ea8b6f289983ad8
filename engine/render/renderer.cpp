#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_shaders.h"
#include "engine/render/window.h"

namespace engine {
namespace {

constexpr long kSweepEveryFrames = 300;
constexpr float kShadowDepthRange = 300.0f;  // metres above the ground a caster may be

struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

float max_scale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

glm::vec3 rgb(const glm::vec4& c) { return glm::vec3(c); }

}  // namespace

Renderer::Renderer(Engine& engine, Window& window, RenderSettings& settings)
    : engine_(engine), window_(&window), settings_(settings), alive_(std::make_shared<Renderer*>(this)) {
  window.make_current();
  bool ok = lit_.build("lit", shaders::lit_vertex, shaders::lit_fragment);
  ok = sky_.build("sky", shaders::sky_vertex, shaders::sky_fragment) && ok;
  ok = depth_.build("depth", shaders::depth_vertex, shaders::depth_fragment) && ok;
  if (!ok) Log::error("render", "shaders failed to build: the 3D view stays empty");
  lit_loc_ = {lit_.location("u_model"), lit_.location("u_normal_matrix"), lit_.location("u_tint"),
              lit_.location("u_unlit")};
  depth_model_loc_ = depth_.location("u_light_model");
  glGenVertexArrays(1, &empty_vao_);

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
  settings.on_quality_changed.push_back([alive](int level) {
    if (Renderer* r = alive()) r->apply_quality(level);
  });
  window.set_resolver([alive] {
    if (Renderer* r = alive()) r->resolve();
  });
  close_listener_ = window.add_close_listener([this] {
    release_gl();
    window_ = nullptr;
  });
  engine.services.put<Renderer>(this);
  apply_quality(clamp_quality_level(settings.quality_level));
}

Renderer::~Renderer() {
  *alive_ = nullptr;
  if (engine_.services.get<Renderer>() == this) engine_.services.remove<Renderer>();
  if (window_) {
    window_->make_current();
    release_gl();
    window_->remove_close_listener(close_listener_);
    window_->set_resolver({});
  }
}

void Renderer::release_gl() {
  if (!gl_alive_) return;
  meshes_.release();
  scene_.release();
  shadow_.release();
  lit_.release();
  sky_.release();
  depth_.release();
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  empty_vao_ = 0;
  gl_alive_ = false;
}

size_t Renderer::free_unused() { return gl_alive_ ? meshes_.free_unused() : 0; }

void Renderer::apply_quality(int level) {
  if (!gl_alive_ || !window_) return;
  level = clamp_quality_level(level);
  const QualityLevel& q = quality_levels()[static_cast<size_t>(level)];
  stats_.msaa_samples = scene_.ensure(window_->drawable_size(), q.msaa_samples);
  shadow_.ensure(q.shadow_map_size);
  stats_.shadow_map_size = shadow_.size();
  if (level != applied_quality_)
    Log::info("render", "quality " + q.name + ": " + std::to_string(stats_.msaa_samples) + "x multisampling, " +
                            (shadow_.size() ? "shadows " + std::to_string(shadow_.size()) : std::string("no shadows")) +
                            ", draw distance " + std::to_string(static_cast<int>(q.draw_distance)) + " m");
  applied_quality_ = level;
}

void Renderer::collect(const glm::vec3& eye) {
  items_.clear();
  for (GameObject* o : engine_.world.objects()) {
    if (o->destroy_pending() || !o->active()) continue;
    for (auto& c : o->components()) {
      auto* mr = dynamic_cast<MeshRenderer*>(c.get());
      if (!mr || !mr->enabled || !mr->visible || !mr->mesh) continue;
      const GpuMesh* gpu = meshes_.get(mr->mesh);
      if (!gpu) continue;
      glm::mat4 model = o->transform().world_matrix();
      glm::vec3 centre = glm::vec3(model * glm::vec4(gpu->bounds.center, 1.0f));
      float radius = gpu->bounds.radius * max_scale(model);
      items_.push_back({gpu, model, mr->tint, mr->unlit, mr->cast_shadows, centre, radius,
                        glm::length(centre - eye)});
    }
  }
}

glm::mat4 Renderer::shadow_pass(const Camera& camera, const glm::vec3& to_sun) {
  const QualityLevel& q = quality_levels()[static_cast<size_t>(applied_quality_)];
  const float half = q.shadow_distance * 0.5f;
  const Transform& t = camera.object().transform();
  glm::vec3 ahead = t.forward();
  ahead.y = 0.0f;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  glm::vec3 centre = t.position() + ahead * (half * 0.6f);

  glm::vec3 up = std::abs(to_sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAt(centre + to_sun * kShadowDepthRange, centre, up);
  glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, kShadowDepthRange * 2.0f);
  glm::mat4 light = proj * view;
  // Move in whole texels so the shadow's edges do not crawl as the camera moves.
  const float texels = static_cast<float>(shadow_.size()) * 0.5f;
  glm::vec4 origin = light * glm::vec4(0, 0, 0, 1);
  glm::vec2 snapped = glm::round(glm::vec2(origin) * texels) / texels;
  light = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * light;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer());
  glViewport(0, 0, shadow_.size(), shadow_.size());
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // single-sided roads and planes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  for (const Item& item : items_) {
    if (!item.cast_shadows || item.unlit) continue;
    glm::vec3 c = glm::vec3(view * glm::vec4(item.center, 1.0f));
    if (std::abs(c.x) > half + item.radius || std::abs(c.y) > half + item.radius) continue;
    if (-c.z + item.radius < 0.0f || -c.z - item.radius > kShadowDepthRange * 2.0f) continue;
    glm::mat4 m = light * item.model;
    glUniformMatrix4fv(depth_model_loc_, 1, GL_FALSE, &m[0][0]);
    glBindVertexArray(item.gpu->vao);
    glDrawElements(GL_TRIANGLES, item.gpu->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadow_casters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return light;
}

void Renderer::draw_items(const std::vector<const Item*>& items, bool blended) {
  if (blended) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  for (const Item* item : items) {
    glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(item->model));
    // The view flips handedness (see Camera), so front faces are clockwise on screen;
    // a mirrored object flips them back.
    glFrontFace(glm::determinant(glm::mat3(item->model)) < 0.0f ? GL_CCW : GL_CW);
    glUniformMatrix4fv(lit_loc_.model, 1, GL_FALSE, &item->model[0][0]);
    glUniformMatrix3fv(lit_loc_.normal_matrix, 1, GL_FALSE, &normal_matrix[0][0]);
    glUniform4fv(lit_loc_.tint, 1, &item->tint[0]);
    glUniform1i(lit_loc_.unlit, item->unlit ? 1 : 0);
    glBindVertexArray(item->gpu->vao);
    glDrawElements(GL_TRIANGLES, item->gpu->index_count, GL_UNSIGNED_INT, nullptr);
  }
  if (blended) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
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

  Camera* camera = find_active_camera(engine_.world);
  stats_.had_camera = camera != nullptr;
  glm::mat4 light(1.0f);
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
    if (shadow_.size() > 0 && to_sun.y > 0.05f) {
      light = shadow_pass(*camera, to_sun);
      shadows = true;
    }
  }

  scene_.bind();
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(fog_color.r, fog_color.g, fog_color.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) {
    leave_tidy();
    return;
  }
  const glm::mat4 view_proj = proj * view;

  // What is seen: inside the view and the draw distance; near first so hidden pixels
  // are skipped early, see-through ones last and far first.
  Frustum frustum(view_proj);
  std::vector<const Item*> opaque, blended;
  opaque.reserve(items_.size());
  for (const Item& item : items_) {
    if (item.view_distance - item.radius > far_plane || !frustum.sees(item.center, item.radius)) {
      ++stats_.culled;
      continue;
    }
    (item.tint.a < 0.999f ? blended : opaque).push_back(&item);
  }
  std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) { return a->view_distance < b->view_distance; });
  std::sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) { return a->view_distance > b->view_distance; });
  stats_.drawn = static_cast<int>(opaque.size() + blended.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  lit_.use();
  lit_.set("u_view_proj", view_proj);
  lit_.set("u_light_view_proj", light);
  lit_.set("u_camera_pos", eye);
  lit_.set("u_to_sun", to_sun);
  lit_.set("u_sun_color", sun_color);
  lit_.set("u_ambient", rgb(settings_.ambient));
  lit_.set("u_fog_color", fog_color);
  lit_.set("u_fog_density", fog_density);
  lit_.set("u_fade", glm::vec2(far_plane * 0.8f, far_plane * 0.98f));
  lit_.set("u_shadows", shadows ? 1 : 0);
  lit_.set("u_shadow_texel", shadows ? 1.0f / static_cast<float>(shadow_.size()) : 0.0f);
  lit_.set("u_shadow_offset", shadows ? q.shadow_distance / static_cast<float>(shadow_.size()) * 1.5f : 0.0f);
  lit_.set("u_shadow_map", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  draw_items(opaque, false);

  // The sky fills what no geometry covered.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  sky_.use();
  sky_.set("u_inv_view_proj", glm::inverse(view_proj));
  sky_.set("u_camera_pos", eye);
  sky_.set("u_top", rgb(settings_.sky.top));
  sky_.set("u_horizon", rgb(settings_.sky.horizon));
  sky_.set("u_ground", rgb(settings_.sky.ground));
  sky_.set("u_to_sun", to_sun);
  sky_.set("u_sun_color", sun_color);
  sky_.set("u_sun_size", settings_.sky.sun_size);
  sky_.set("u_sun_glow", settings_.sky.sun_glow);
  sky_.set("u_fog_color", fog_color);
  sky_.set("u_haze", settings_.fog_enabled ? std::clamp(fog_density * 250.0f, 0.0f, 1.0f) : 0.0f);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);

  if (!blended.empty()) {
    glEnable(GL_CULL_FACE);
    lit_.use();
    draw_items(blended, true);
  }
  leave_tidy();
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
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  scene_.bind();
  glm::ivec2 size = window_->drawable_size();
  glViewport(0, 0, size.x, size.y);
}

void Renderer::resolve() {
  if (!gl_alive_) return;
  scene_.resolve();
}

}  // namespace engine
