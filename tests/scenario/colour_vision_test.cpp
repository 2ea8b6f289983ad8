// Hazards for every eye: on every course, each kind of thing a race is about (the moving
// blocks, the reset zones, the deadly zones, the checkpoints and the finish) is looked at
// from the road as a driver comes to it, drawn by the real renderer, and must stand out
// from the road, the ground and the scenery round it with normal colour vision and as a
// player with protanopia, deuteranopia or tritanopia sees it (colour_vision.h says how
// that is simulated and measured). Which pixels are whose comes from the renderer's mask
// picture.
//
// QUENDAL_COLOUR_PICTURES=<folder> also writes, for each course, the first view of each
// kind as seen with each vision (LevelN-kind-vision.png), to look at.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <stb/stb_image_write.h>

#include "colour_vision.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelScene.h"
#include "race/level/LookMask.h"
#include "tests/render/window_fixture.h"
#include "tutorial/TutorialLevel.h"

namespace {

using colour_vision::Vision;
using levels::LookMask;

constexpr int kWidth = 640, kHeight = 360;
constexpr size_t kLeastPixels = 120;  // a view where less of the thing shows does not count

const char* kind_name(LookMask m) {
  switch (m) {
    case LookMask::obstacle: return "obstacle";
    case LookMask::reset_zone: return "reset_zone";
    case LookMask::deadly_zone: return "deadly_zone";
    case LookMask::checkpoint: return "checkpoint";
    case LookMask::finish: return "finish";
    default: return "other";
  }
}

// One thing to look at: what it is and where.
struct Target {
  LookMask kind;
  std::string what;
  glm::vec3 at;
};

std::vector<Target> targets(engine::Engine& engine, const levels::LevelGeometry& g) {
  std::vector<Target> out;
  const levels::Level& l = g.level;
  for (size_t i = 0; i < l.obstacles.size(); ++i)
    if (engine::GameObject* o = engine.world.find(levels::obstacle_object_name(i)))
      out.push_back({LookMask::obstacle, "obstacles[" + std::to_string(i) + "]", o->transform().position()});
  for (size_t i = 0; i < l.reset_zones.size(); ++i)
    out.push_back({LookMask::reset_zone, "reset_zones[" + std::to_string(i) + "]", l.reset_zones[i].placement.position});
  for (size_t i = 0; i < l.deadly_zones.size(); ++i) {
    // A drop under a bridge is met where the bridge begins.
    glm::vec3 at = l.deadly_zones[i].placement.position;
    const float along = g.path.project(at).distance;
    for (const levels::Bridge& b : l.bridges)
      if (along >= b.start - 10.0f && along <= b.end + 10.0f) at = g.path.at(b.start).position + glm::vec3(0, 1, 0);
    out.push_back({LookMask::deadly_zone, "deadly_zones[" + std::to_string(i) + "]", at});
  }
  std::vector<glm::vec3> checkpoints;
  for (const levels::ResetZone& z : l.reset_zones) checkpoints.push_back(z.reset.position);
  for (const levels::Obstacle& o : l.obstacles)
    if (o.reset) checkpoints.push_back(o.reset->position);
  for (size_t i = 0; engine.world.find(tutorial::checkpoint_name(i)); ++i)
    checkpoints.push_back(engine.world.find(tutorial::checkpoint_name(i))->transform().position() + glm::vec3(0, 2, 0));
  for (size_t i = 0; i < checkpoints.size(); ++i)
    out.push_back({LookMask::checkpoint, "checkpoint " + std::to_string(i), checkpoints[i]});
  out.push_back({LookMask::finish, "finish", l.finish.placement.position});
  return out;
}

class ColourVision : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    render_test::choose_video_driver();
    engine::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    std::string error;
    window_ = engine::Window::open(engine_, options, &error);
    if (!window_) GTEST_SKIP() << "no window can be opened here: " << error;
    engine_.headless = false;
    prefs_.attach(engine_);  // in memory: the tutorial's gates read the race's settings
    settings_.attach(engine_);
    renderer_ = std::make_unique<engine::Renderer>(engine_, *window_, settings_);
    device_ = std::make_unique<engine::Device>(engine_);
    device_->attach_window(*window_);
  }
  void TearDown() override {
    if (device_) device_->wait_for_background();
    engine_.world.clear();
    device_.reset();
    renderer_.reset();
    window_.reset();
  }

  // The frame as drawn (no time passes: the blocks stand where the mask finds them).
  std::vector<uint8_t> frame(bool mask) {
    renderer_->set_mask_view(mask);
    window_->poll_events();
    engine_.run_frame(0.0);
    renderer_->resolve();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(window_->read_pixels(rgba, w, h));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    window_->present();
    renderer_->set_mask_view(false);
    return rgba;
  }

  // Puts the camera on the road `back` metres before `at`, `up` metres high, looking at it.
  void look_at(const levels::LevelGeometry& g, glm::vec3 at, float back, float up) {
    const float along = std::max(0.0f, g.path.project(at).distance - back);
    const glm::vec3 eye = g.path.at(along).position + glm::vec3(0, up, 0);
    camera_->transform().set_position(eye);
    camera_->transform().set_rotation(glm::quatLookAtLH(glm::normalize(at - eye), glm::vec3(0, 1, 0)));
  }

  engine::Engine engine_;
  engine::PrefStore prefs_;
  engine::RenderSettings settings_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::Device> device_;
  engine::GameObject* camera_ = nullptr;
};

void write_picture(const std::string& path, const std::vector<uint8_t>& rgba) {
  stbi_write_png(path.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4);
}

// The simulation itself, on colours whose fate is known: what it keeps and what it merges.
TEST(ColourVisionModel, KeepsGreysAndMergesTheColoursEachDeficiencyLoses) {
  using colour_vision::delta_e;
  using colour_vision::simulate;
  using colour_vision::to_lab;
  for (Vision v : colour_vision::kVisions)
    for (int grey : {0, 60, 128, 200, 255}) {
      const glm::u8vec3 c(grey), s = simulate(v, c);
      EXPECT_LE(delta_e(to_lab(c), to_lab(s)), 2.0f) << colour_vision::name(v) << " grey " << grey;
    }
  const glm::u8vec3 red(200, 40, 30), green(60, 150, 40), blue(40, 80, 220), yellow(220, 200, 40);
  const glm::u8vec3 violet(150, 60, 200), cyan(40, 180, 200);
  struct Pair {
    Vision v;
    glm::u8vec3 a, b;
    bool merged;
  };
  // Red and green draw together for the red- and green-blind, not for the blue-blind;
  // the blue-blind loses blue against cyan-green instead.
  const Pair pairs[] = {
      {Vision::normal, red, green, false},     {Vision::protanopia, red, green, true},
      {Vision::deuteranopia, red, green, true}, {Vision::tritanopia, red, green, false},
      {Vision::normal, blue, yellow, false},   {Vision::protanopia, blue, yellow, false},
      {Vision::tritanopia, violet, red, false}, {Vision::tritanopia, blue, cyan, true},
  };
  for (const Pair& p : pairs) {
    const float before = delta_e(to_lab(p.a), to_lab(p.b));
    const float after = delta_e(to_lab(simulate(p.v, p.a)), to_lab(simulate(p.v, p.b)));
    if (p.merged)
      EXPECT_LT(after, 0.5f * before) << colour_vision::name(p.v);
    else
      EXPECT_GT(after, 0.6f * before) << colour_vision::name(p.v);
  }
}

// The measure on a picture drawn by hand: a plain patch like its ground does not stand
// out, a patch of another colour stands out by its colour alone, a striped one by its
// pattern.
TEST(ColourVisionModel, MeasuresSeparationAndPatternFromTheMask) {
  const int w = 64, h = 64;
  auto picture = [&](auto color_at) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4)), mask(rgba.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= 24 && x < 40 && y >= 24 && y < 40;
        const glm::u8vec3 c = inside ? color_at(x, y) : glm::u8vec3(70, 70, 75);
        const size_t i = static_cast<size_t>(y * w + x) * 4;
        rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = 255;
        mask[i] = inside ? 5 : 2;
      }
    return colour_vision::measure(rgba, mask, w, h, 5, {2});
  };
  const auto like_ground = picture([](int, int) { return glm::u8vec3(72, 70, 75); });
  const auto red = picture([](int, int) { return glm::u8vec3(200, 30, 30); });
  const auto striped = picture([](int x, int y) { return ((x + y) / 3) % 2 ? glm::u8vec3(240) : glm::u8vec3(20); });
  EXPECT_GT(like_ground.pixels, 100u);
  EXPECT_LT(like_ground.separation, 0.1f);
  EXPECT_FALSE(like_ground.distinguishable());
  EXPECT_GT(red.separation, 0.9f);
  EXPECT_LT(red.pattern, 1.0f);
  EXPECT_TRUE(red.distinguishable());
  EXPECT_FALSE(red.patterned());
  EXPECT_TRUE(striped.patterned()) << striped.separation << " " << striped.pattern;
  EXPECT_TRUE(striped.distinguishable());
}

TEST_P(ColourVision, EveryKindStandsOutForEveryEye) {
  const int n = GetParam();
  levels::PreparedLevel prepared = levels::prepare_level(n);
  ASSERT_TRUE(prepared.geometry) << prepared.error;
  const levels::LevelGeometry& g = *prepared.geometry;
  levels::LevelRigs rigs;
  rigs.add("race", [](engine::Engine&, const levels::LevelGeometry&) {});
  rigs.add("tutorial", [](engine::Engine& e, const levels::LevelGeometry& geometry) {
    tutorial::add_tutorial_course(e, tutorial::course_for_level(geometry));
  });
  ASSERT_TRUE(levels::build_level_scene(engine_, g, rigs));
  engine::GameObject& view = engine_.world.create("View");
  view.add<engine::Camera>();
  camera_ = &view;
  engine_.world.initialize_pending();
  const char* pictures = std::getenv("QUENDAL_COLOUR_PICTURES");
  const std::vector<uint8_t> around = {levels::mask_of(LookMask::ground), levels::mask_of(LookMask::road),
                                       levels::mask_of(LookMask::scenery)};
  // The first-run tiers at both ends: the plainest and one with multisampling, shadows
  // and the ground's detail.
  for (int tier : {0, 3}) {
    settings_.set_quality_level(tier);
    std::map<LookMask, int> seen;
    std::map<std::string, bool> written;
    for (const Target& t : targets(engine_, g)) {
      // From where a driver sees it; nearer, further and higher where it hides.
      const uint8_t kind = levels::mask_of(t.kind);
      std::vector<uint8_t> rgba, mask;
      colour_vision::Standing normal;
      for (glm::vec2 from : {glm::vec2(25, 2.5f), glm::vec2(14, 2.5f), glm::vec2(40, 4.0f), glm::vec2(25, 8.0f)}) {
        look_at(g, t.at, from.x, from.y);
        frame(false);  // lets the renderer settle its lists for this view
        rgba = frame(false);
        mask = frame(true);
        normal = colour_vision::measure(rgba, mask, kWidth, kHeight, kind, around);
        if (normal.pixels >= kLeastPixels) break;
      }
      if (normal.pixels < kLeastPixels) continue;
      ++seen[t.kind];
      std::string line;  // separation / pattern with each vision
      for (Vision v : colour_vision::kVisions) {
        const std::vector<uint8_t> seen_as = colour_vision::simulate(v, rgba);
        const colour_vision::Standing s = colour_vision::measure(seen_as, mask, kWidth, kHeight, kind, around);
        // Distinguishable with every eye, and by its pattern: its colour is not all it has.
        EXPECT_TRUE(s.distinguishable() && s.patterned())
            << "Level" << n << " tier " << tier << " " << t.what << " with " << colour_vision::name(v) << ": "
            << s.pixels << " pixels, separated " << s.separation << ", pattern " << s.pattern << " (round it "
            << s.around << ")";
        const std::string key = std::string(kind_name(t.kind)) + "-" + colour_vision::name(v);
        if (pictures && tier == 0 && !written[key]) {
          written[key] = true;
          write_picture(std::string(pictures) + "/Level" + std::to_string(n) + "-" + key + ".png", seen_as);
          if (v == Vision::normal) {
            // The mask numbers brightened to be seen.
            std::vector<uint8_t> shown(mask);
            for (size_t i = 0; i < shown.size(); i += 4) shown[i] = shown[i + 1] = shown[i + 2] = static_cast<uint8_t>(mask[i] * 28);
            write_picture(std::string(pictures) + "/Level" + std::to_string(n) + "-" + kind_name(t.kind) + "-mask.png",
                          shown);
          }
        }
        line += " " + std::string(colour_vision::name(v)) + " " + std::to_string(s.separation).substr(0, 4) + "/" +
                std::to_string(s.pattern).substr(0, 4);
      }
      std::printf("Level%d tier %d %-16s %5zu px%s\n", n, tier, t.what.c_str(), normal.pixels, line.c_str());
    }
    // Every kind the course has is seen from the road at least once.
    std::map<LookMask, bool> has = {{LookMask::finish, true},
                                    {LookMask::obstacle, !g.level.obstacles.empty()},
                                    {LookMask::reset_zone, !g.level.reset_zones.empty()},
                                    {LookMask::deadly_zone, !g.level.deadly_zones.empty()},
                                    {LookMask::checkpoint, !g.level.reset_zones.empty() || g.level.kind == "tutorial"}};
    for (const auto& [kind, present] : has)
      if (present) EXPECT_GT(seen[kind], 0) << "Level" << n << " tier " << tier << ": no view shows its " << kind_name(kind);
  }
}

INSTANTIATE_TEST_SUITE_P(Courses, ColourVision, ::testing::Range(1, levels::kLevelCount + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
