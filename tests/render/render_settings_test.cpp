// Quality levels, render settings and the camera's view, all without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"

namespace {

TEST(QualityLevels, FiveOrMoreFromCheapestToRichest) {
  const auto& levels = engine::quality_levels();
  ASSERT_GE(levels.size(), 5u);  // "AntiAliasing" 0..4 are all valid indices
  std::set<std::string> names;
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_FALSE(levels[i].name.empty());
    names.insert(levels[i].name);
    if (i == 0) continue;
    EXPECT_GE(levels[i].msaa_samples, levels[i - 1].msaa_samples) << levels[i].name;
    EXPECT_GT(levels[i].draw_distance, levels[i - 1].draw_distance) << levels[i].name;
    EXPECT_GE(levels[i].shadow_map_size, levels[i - 1].shadow_map_size) << levels[i].name;
    // The first run's probe climbs by these: a richer level never costs less.
    EXPECT_GT(levels[i].relative_cost, levels[i - 1].relative_cost) << levels[i].name;
  }
  EXPECT_EQ(names.size(), levels.size());
  EXPECT_EQ(levels.front().msaa_samples, 0);
  EXPECT_EQ(levels.front().shadow_map_size, 0);
  EXPECT_GT(levels.back().msaa_samples, 0);
  EXPECT_GT(levels.back().shadow_map_size, 0);
}

TEST(QualityLevels, IndicesAreClamped) {
  const int last = static_cast<int>(engine::quality_levels().size()) - 1;
  struct Case {
    int in, out;
  } cases[] = {{-100, 0}, {-1, 0}, {0, 0}, {2, 2}, {4, 4}, {last, last}, {last + 1, last}, {1 << 30, last}};
  for (auto c : cases) EXPECT_EQ(engine::clamp_quality_level(c.in), c.out) << c.in;
}

TEST(RenderSettings, SettingTheQualityClampsAndTellsOnlyOnChange) {
  engine::RenderSettings s;
  std::vector<int> told;
  s.on_quality_changed.push_back([&](int level) { told.push_back(level); });
  s.set_quality_level(2);  // already the default
  s.set_quality_level(99);
  s.set_quality_level(99);
  s.set_quality_level(-3);
  const int last = static_cast<int>(engine::quality_levels().size()) - 1;
  EXPECT_EQ(told, (std::vector<int>{last, 0}));
  EXPECT_EQ(s.quality_level, 0);
}

TEST(RenderSettings, NamedSkiesAndUnknownNames) {
  engine::RenderSettings s;
  for (const std::string& name : engine::sky_preset_names()) {
    ASSERT_TRUE(s.set_sky_material(name)) << name;
    EXPECT_EQ(s.sky_material, name);
    EXPECT_EQ(s.sky.top, engine::sky_preset(name)->top);
  }
  EXPECT_GE(engine::sky_preset_names().size(), 3u);
  s.set_sky_material("Evening");
  engine::SkyGradient before = s.sky;
  EXPECT_FALSE(s.set_sky_material("Nonsense"));
  EXPECT_FALSE(s.set_sky_material(""));
  EXPECT_EQ(s.sky.horizon, before.horizon);
  EXPECT_EQ(s.sky_material, "Evening");
  EXPECT_EQ(engine::sky_preset("Nonsense"), nullptr);
}

TEST(RenderSettings, IsAServiceWhileAttached) {
  engine::Engine e;
  engine::RenderSettings s;
  s.attach(e);
  EXPECT_EQ(e.services.get<engine::RenderSettings>(), &s);
  engine::RenderSettings other;
  other.detach(e);  // not the registered one: leaves it alone
  EXPECT_EQ(e.services.get<engine::RenderSettings>(), &s);
  s.detach(e);
  EXPECT_EQ(e.services.get<engine::RenderSettings>(), nullptr);
}

// Where a world point lands on the screen (normalised device coordinates).
glm::vec3 on_screen(const engine::Camera& cam, glm::vec3 p) {
  glm::vec4 c = cam.projection_matrix(4.0f / 3.0f) * cam.view_matrix() * glm::vec4(p, 1);
  return glm::vec3(c) / c.w;
}

TEST(Camera, RightOfTheObjectIsRightOfTheScreen) {
  engine::Engine e;
  // Turned to look along +x: its right is then -z.
  auto& o = e.world.create("cam", {5, 2, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto& cam = o.add<engine::Camera>();
  ASSERT_NEAR(glm::distance(o.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  glm::vec3 ahead = on_screen(cam, {25, 2, 0});
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
  EXPECT_GT(ahead.z, -1.0f);
  EXPECT_LT(ahead.z, 1.0f);
  EXPECT_GT(on_screen(cam, glm::vec3(25, 2, 0) + o.transform().right() * 3.0f).x, 0.1f);
  EXPECT_GT(on_screen(cam, {25, 5, 0}).y, 0.1f);
  // Behind the camera is not in front of the near plane.
  glm::vec4 behind = cam.projection_matrix(1.0f) * cam.view_matrix() * glm::vec4(-10, 2, 0, 1);
  EXPECT_LT(behind.w, 0.0f);
}

TEST(Camera, FarLimitShortensTheView) {
  engine::Engine e;
  auto& cam = e.world.create("cam").add<engine::Camera>();
  cam.far_plane = 1000;
  // A point 600 m ahead is inside the full view but beyond a 500 m limit.
  glm::vec4 p(0, 0, 600, 1);
  glm::vec4 full = cam.projection_matrix(1.0f) * cam.view_matrix() * p;
  glm::vec4 limited = cam.projection_matrix(1.0f, 500.0f) * cam.view_matrix() * p;
  EXPECT_LT(full.z / full.w, 1.0f);
  EXPECT_GT(limited.z / limited.w, 1.0f);
}

// The fields of view a projection really draws, in degrees: {horizontal, vertical}.
glm::vec2 drawn_fov(const glm::mat4& projection) {
  return {glm::degrees(2.0f * std::atan(1.0f / projection[0][0])),
          glm::degrees(2.0f * std::atan(1.0f / projection[1][1]))};
}

TEST(Camera, ALeastHorizontalFieldWidensTheViewOnlyOnNarrowScreens) {
  engine::Engine e;
  auto& cam = e.world.create("cam").add<engine::Camera>();
  cam.fov_degrees = 60;
  cam.min_horizontal_fov_degrees = 70;
  struct Case {
    float aspect;
    float horizontal, vertical;  // what is drawn
  };
  const Case cases[] = {
      {16.0f / 9.0f, 91.49f, 60.0f},   // landscape keeps its vertical field
      {4.0f / 3.0f, 75.18f, 60.0f},    // still wide enough
      {1.0f, 70.0f, 70.0f},            // square: the floor holds
      {9.0f / 16.0f, 70.0f, 102.45f},  // a phone upright: taller, as wide as the floor
      {0.45f, 70.0f, 114.54f},         // 1080x2400
      {0.2f, 38.21f, 120.0f},          // a 1:5 strip: the vertical field stops at its cap
  };
  for (const Case& c : cases) {
    const glm::vec2 fov = drawn_fov(cam.projection_matrix(c.aspect));
    EXPECT_NEAR(fov.x, c.horizontal, 0.05f) << "aspect " << c.aspect;
    EXPECT_NEAR(fov.y, c.vertical, 0.05f) << "aspect " << c.aspect;
  }
  // Without a floor the vertical field stays whatever the shape.
  cam.min_horizontal_fov_degrees = 0;
  EXPECT_NEAR(drawn_fov(cam.projection_matrix(0.45f)).y, 60.0f, 0.01f);
}

TEST(Camera, AMostHorizontalFieldNarrowsTheViewOnlyOnWideScreens) {
  engine::Engine e;
  auto& cam = e.world.create("cam").add<engine::Camera>();
  cam.fov_degrees = 50;
  cam.min_horizontal_fov_degrees = 63.7f;  // a 4:3 screen's
  cam.max_horizontal_fov_degrees = 79.0f;  // a 16:9 screen's
  struct Case {
    float aspect;
    float horizontal, vertical;
  } cases[] = {
      {4.0f / 3.0f, 63.74f, 50.0f},   // between the two: as it was
      {16.0f / 9.0f, 79.0f, 49.75f},  // just past the most
      {5.0f, 79.0f, 18.72f},          // a 5:1 strip: what stood at the side stays there
      {9.0f / 16.0f, 63.7f, 95.68f},  // upright: taller
  };
  for (const Case& c : cases) {
    const glm::vec2 fov = drawn_fov(cam.projection_matrix(c.aspect));
    EXPECT_NEAR(fov.x, c.horizontal, 0.05f) << "aspect " << c.aspect;
    EXPECT_NEAR(fov.y, c.vertical, 0.05f) << "aspect " << c.aspect;
  }
}

TEST(Camera, TheActiveOneIsTheFirstEnabledOnAnActiveObject) {
  engine::Engine e;
  EXPECT_EQ(engine::find_active_camera(e.world), nullptr);
  auto& hidden = e.world.create("hidden");
  hidden.add<engine::Camera>();
  hidden.set_active(false);
  auto& off = e.world.create("off").add<engine::Camera>();
  off.enabled = false;
  auto& first = e.world.create("first").add<engine::Camera>();
  e.world.create("second").add<engine::Camera>();
  EXPECT_EQ(engine::find_active_camera(e.world), &first);
  // A camera on a child of an inactive parent does not count either.
  auto& parent = e.world.create("parent");
  auto& child = e.world.create("child");
  child.transform().set_parent(&parent.transform());
  parent.set_active(false);
  first.enabled = false;
  auto* now = engine::find_active_camera(e.world);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->object().name(), "second");
}

}  // namespace
