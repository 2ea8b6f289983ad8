// The renderer in a real window: what reaches the pixels at every quality level, the
// screen capture of the whole frame, quality changes while running, and GL lifetimes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>
#include <stb_image.h>
#include <unistd.h>

#include "app/test_view/demo_scene.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_level.h"
#include "window_fixture.h"

namespace {

using render_test::Rgb;

const glm::vec4 kFog{0.60f, 0.70f, 0.80f, 1.0f};

float distance(Rgb a, glm::vec4 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

engine::MeshRenderer& add(engine::Engine& e, const char* name, engine::MeshData mesh, glm::vec3 at) {
  auto& mr = e.world.create(name, at).add<engine::MeshRenderer>();
  mr.mesh = std::make_shared<const engine::MeshData>(std::move(mesh));
  return mr;
}

// A red box ahead, a blue one to its right, on a wide green plane in thick fog; the
// camera stands 1 m up and looks level along +z, so the horizon is the middle row.
class Scene : public render_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    settings_.fog_enabled = true;
    settings_.fog_color = kFog;
    settings_.fog_density = 0.02f;
    settings_.sun_direction = {0.3f, -0.8f, 0.5f};
    add(engine_, "ground", engine::make_plane({4000, 4000}, {0.2f, 0.7f, 0.2f, 1}), {0, 0, 0});
    add(engine_, "red", engine::make_box({2, 2, 2}, {0.9f, 0.1f, 0.1f, 1}), {0, 1, 10});
    add(engine_, "blue", engine::make_box({1, 2, 1}, {0.1f, 0.2f, 0.9f, 1}), {3, 1, 10});
    auto& cam = engine_.world.create("camera", {0, 1, 0}).add<engine::Camera>();
    cam.far_plane = 3000;
    camera_ = &cam;
  }
  engine::Camera* camera_ = nullptr;
};

class AtQuality : public Scene, public ::testing::WithParamInterface<int> {};

TEST_P(AtQuality, BoxIsRedGroundGreenAndTheHorizonFog) {
  settings_.set_quality_level(GetParam());
  // A clear sky without far hills: its zenith is the sky's own blue, its horizon the fog.
  settings_.sky.clouds = 0.0f;
  const float ridge = settings_.sky.ridge;
  settings_.sky.ridge = 0.0f;
  auto px = frame();
  ASSERT_FALSE(px.empty());
  const int w = width(), h = height();
  Rgb centre = pixel(px, w / 2, h / 2);
  EXPECT_GT(centre.r, 0.45f);
  EXPECT_GT(centre.r, 2.0f * centre.g);
  EXPECT_GT(centre.r, 2.0f * centre.b);
  // The blue box stands to the camera's right: the right half of the picture. Where its
  // mirror image would be there is only hazy sky.
  Rgb right = pixel(px, w / 2 + static_cast<int>(0.195f * w), h / 2 - 10);
  EXPECT_GT(right.b, 0.5f);
  EXPECT_LT(right.r, 0.3f) << right.r << " " << right.g << " " << right.b;
  Rgb mirrored = pixel(px, w / 2 - static_cast<int>(0.195f * w), h / 2 - 10);
  EXPECT_GT(mirrored.r, 0.4f) << mirrored.r << " " << mirrored.g << " " << mirrored.b;

  // Far away, just below and just above the horizon: both the fog's colour.
  Rgb far_ground = pixel(px, w / 10, h / 2 + 2);
  Rgb far_sky = pixel(px, w / 10, h / 2 - 2);
  EXPECT_LT(distance(far_ground, kFog), 0.06f) << far_ground.r << " " << far_ground.g << " " << far_ground.b;
  EXPECT_LT(distance(far_sky, kFog), 0.06f) << far_sky.r << " " << far_sky.g << " " << far_sky.b;
  // Near ground is green and lit; high sky is the sky's own blue, not fog.
  Rgb near_ground = pixel(px, w / 2, h - 2);
  EXPECT_GT(near_ground.g, near_ground.r + 0.2f);
  EXPECT_GT(near_ground.g, near_ground.b + 0.2f);
  Rgb zenith = pixel(px, w / 2, 1);
  EXPECT_GT(zenith.b, zenith.r + 0.15f);
  // The far hills stand on that horizon, darker than the haze, and leave the sky above.
  settings_.sky.ridge = ridge;
  auto hills = frame();
  Rgb hill = pixel(hills, w / 10, h / 2 - 2);
  EXPECT_LT(hill.r + hill.g + hill.b, far_sky.r + far_sky.g + far_sky.b - 0.1f) << hill.r << " " << hill.g << " " << hill.b;
  Rgb above = pixel(hills, w / 10, h / 4), above_before = pixel(px, w / 10, h / 4);
  EXPECT_LT(std::abs(above.r - above_before.r) + std::abs(above.g - above_before.g) + std::abs(above.b - above_before.b), 0.03f);

  const auto& stats = renderer_->last_stats();
  EXPECT_TRUE(stats.had_camera);
  EXPECT_EQ(stats.drawn, 3);
  const auto& level = engine::quality_levels()[static_cast<size_t>(GetParam())];
  EXPECT_EQ(stats.msaa_samples > 0, level.msaa_samples > 0);
  EXPECT_EQ(stats.shadow_map_size, level.shadow_map_size);
  if (level.shadow_map_size > 0) {
    EXPECT_GT(stats.shadow_casters, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AtQuality, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(Scene, ShadowDarkensTheGroundBehindTheBox) {
  settings_.set_quality_level(3);
  settings_.sun_direction = {0, -1, 1};  // the box's shadow falls along +z, behind it
  camera_->object().transform().set_position_and_rotation({0, 12, 4}, demo::look_rotation({0, -1, 1}));
  auto lit = frame();
  Rgb lit_ground = pixel(lit, width() / 2, height() - 3);
  settings_.set_quality_level(1);  // no shadows at this level
  auto plain = frame();
  // Somewhere on the ground behind the box the shadowed picture is clearly darker.
  float darkest = 0;
  for (int y = 0; y < height(); ++y) {
    Rgb a = pixel(lit, width() / 2, y), b = pixel(plain, width() / 2, y);
    darkest = std::max(darkest, b.g - a.g);
  }
  EXPECT_GT(darkest, 0.15f);
  EXPECT_GT(lit_ground.g, 0.3f);
}

// A wall's shadow across the ground seen from above, at each level with shadows: its edge
// is soft (it fades over a few centimetres, neither a hard step nor a blur of coarse
// texels) and straight (no blocky steps where it runs across the shadow map's texels).
TEST_F(Scene, ShadowEdgesAreSoftAndStraight) {
  settings_.sun_direction = {-1.0f, -1.0f, 0.0f};  // a 2 m wall's shadow reaches 2 m along -x
  settings_.fog_enabled = false;
  auto& wall = add(engine_, "wall", engine::make_box({0.1f, 2.0f, 30.0f}, {0.8f, 0.8f, 0.8f, 1}), {2.0f, 1.0f, 2.0f});
  wall.object().transform().set_rotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
  const glm::vec3 look = glm::normalize(glm::vec3(0.0f, -1.0f, 0.4f));
  camera_->object().transform().set_position_and_rotation({0, 5, 0}, demo::look_rotation(look));
  // Metres of ground a pixel spans in the middle of the picture.
  const float metres_per_pixel = 2.0f * (5.0f / -look.y) * std::tan(glm::radians(camera_->fov_degrees * 0.5f)) /
                                 static_cast<float>(height());
  for (int level = 2; level < static_cast<int>(engine::quality_levels().size()); ++level) {
    SCOPED_TRACE(engine::quality_levels()[static_cast<size_t>(level)].name);
    settings_.set_quality_level(level);
    frame();
    auto px = frame();
    ASSERT_FALSE(px.empty());
    // Along each row: the ground's green from lit to shadowed, and where it crosses halfway.
    std::vector<glm::vec2> crossings;  // (row, column)
    float width_px = -1.0f;
    for (int y = height() / 4; y < height() * 3 / 4; ++y) {
      // The open ground on the left; the shadow's ground a little past where it starts (the
      // wall's own faces lie further right).
      const float lit = pixel(px, 1, y).g;
      int start = 1;
      while (start < width() - 1 && pixel(px, start, y).g > lit - 0.02f) ++start;
      ASSERT_LT(start + 12, width()) << "row " << y << ": no shadow";
      const float dark = pixel(px, start + 12, y).g;
      ASSERT_LT(dark, 0.8f * lit) << "row " << y << ": no shadow";
      // The shadow's outer edge: scanning from the left (the open ground) rightwards.
      auto first = [&](float share) {
        const float wanted = lit - (lit - dark) * share;
        for (int x = 1; x < width(); ++x)
          if (pixel(px, x, y).g <= wanted && pixel(px, x - 1, y).g > wanted) {
            const float a = pixel(px, x - 1, y).g, b = pixel(px, x, y).g;
            return static_cast<float>(x - 1) + (a - wanted) / std::max(a - b, 1e-6f);
          }
        return -1.0f;
      };
      const float half = first(0.5f);
      ASSERT_GE(half, 0.0f) << "row " << y;
      crossings.push_back({static_cast<float>(y), half});
      if (y == height() / 2) width_px = first(0.9f) - first(0.1f);
    }
    const float penumbra = width_px * metres_per_pixel;
    EXPECT_GT(penumbra, 0.005f) << "a hard edge";
    EXPECT_LT(penumbra, 0.10f) << "coarse texels blurred into a wide fade";
    // The halfway points lie on a line: fit column = a * row + b and look at what is left.
    double sy = 0, sx = 0, syy = 0, syx = 0;
    for (const glm::vec2& c : crossings) sy += c.x, sx += c.y, syy += c.x * c.x, syx += c.x * c.y;
    const double n = static_cast<double>(crossings.size());
    const double a = (n * syx - sy * sx) / (n * syy - sy * sy), b = (sx - a * sy) / n;
    double worst = 0;
    for (const glm::vec2& c : crossings) worst = std::max(worst, std::abs(c.y - (a * c.x + b)));
    // Here a coarse map's steps were 2.5 to 3.4 cm; the fitted, filtered one wobbles by
    // 0.4 to 1.2 cm (Good's 2x2 filter the most).
    EXPECT_LT(worst * metres_per_pixel, 0.018) << "the edge steps by " << worst << " pixels";
  }
}

TEST_F(Scene, OnlyWhatIsSeenIsDrawn) {
  add(engine_, "behind", engine::make_box({1, 1, 1}, {1, 1, 1, 1}), {0, 1, -20});
  add(engine_, "beyond", engine::make_box({1, 1, 1}, {1, 1, 1, 1}), {0, 1, 2500});
  auto& hidden = add(engine_, "hidden", engine::make_box({1, 1, 1}, {1, 1, 1, 1}), {0, 1, 5});
  hidden.visible = false;
  auto& off = add(engine_, "off", engine::make_box({1, 1, 1}, {1, 1, 1, 1}), {0, 1, 6});
  off.object().set_active(false);
  settings_.set_quality_level(0);  // the shortest draw distance
  frame();
  EXPECT_EQ(renderer_->last_stats().drawn, 3);
  EXPECT_EQ(renderer_->last_stats().culled, 2);
}

TEST_F(Scene, QualityChangesApplyByTheNextFrame) {
  const int last = static_cast<int>(engine::quality_levels().size()) - 1;
  // A level set and replaced before any frame is drawn at is never applied (its
  // multisampled and shadow buffers are never made): the renderer names each level it
  // applies.
  frame();
  const int before = renderer_->applied_quality_level();
  const int passing = before == last ? 0 : last;
  std::vector<std::string> applied;
  auto old_sink = engine::Log::set_sink([&](engine::LogLevel, std::string_view category, std::string_view message) {
    if (category == "render" && message.rfind("quality ", 0) == 0) applied.emplace_back(message);
  });
  settings_.set_quality_level(passing);
  settings_.set_quality_level(before);
  frame();
  engine::Log::set_sink(old_sink);
  EXPECT_TRUE(applied.empty()) << applied.front();
  EXPECT_EQ(renderer_->applied_quality_level(), before);
  settings_.set_quality_level(last);
  EXPECT_EQ(renderer_->applied_quality_level(), before);  // not before the frame
  frame();
  EXPECT_EQ(renderer_->applied_quality_level(), last);
  EXPECT_GT(renderer_->last_stats().msaa_samples, 0);
  EXPECT_GT(renderer_->last_stats().shadow_map_size, 0);
  settings_.set_quality_level(0);
  frame();
  EXPECT_EQ(renderer_->last_stats().msaa_samples, 0);
  EXPECT_EQ(renderer_->last_stats().shadow_map_size, 0);
  // Written straight into the field, out of range: clamped and applied by the next frame.
  settings_.quality_level = 42;
  frame();
  EXPECT_EQ(settings_.quality_level, last);
  EXPECT_EQ(renderer_->applied_quality_level(), last);
}

// The lit meshes are fogged per vertex where their triangles are small against the fog
// (the cheap way for a software rasteriser), per pixel where they are not: the same ground
// as one quad of two huge triangles and as a grid of 4 m cells gives the same picture.
TEST_F(Scene, FogPerVertexLooksAsFogPerPixel) {
  auto quad_picture = frame();
  ASSERT_FALSE(quad_picture.empty());
  EXPECT_GE(renderer_->last_stats().pixel_fog, 1) << "the two-triangle ground is fogged per pixel";

  engine::HeightField field;
  field.columns = field.rows = 76;
  field.cell_size = 4.0f;
  field.origin = {-150, 0, -150};
  field.heights.assign(static_cast<size_t>(field.columns * field.rows), 0.0f);
  field.colors.assign(field.heights.size(), {0.2f, 0.7f, 0.2f, 1});
  engine_.world.find("ground")->get<engine::MeshRenderer>()->visible = false;
  add(engine_, "grid", engine::make_heightfield(field), {0, 0, 0});
  auto grid_picture = frame();
  ASSERT_EQ(grid_picture.size(), quad_picture.size());
  EXPECT_EQ(renderer_->last_stats().pixel_fog, 0) << "small triangles are fogged per vertex";
  int most = 0;
  for (size_t i = 0; i < grid_picture.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(int(grid_picture[i]) - int(quad_picture[i])));
  EXPECT_LE(most, 3) << "of 255";

  // In a fog a hundred times as thick the same cells are too large for it.
  settings_.fog_density = 0.2f;
  frame();
  EXPECT_GE(renderer_->last_stats().pixel_fog, 1);
}

TEST_F(Scene, WithoutACameraTheViewIsFog) {
  camera_->enabled = false;
  auto px = frame();
  EXPECT_FALSE(renderer_->last_stats().had_camera);
  EXPECT_LT(distance(pixel(px, width() / 2, height() / 2), kFog), 0.02f);
}

// A see-through tint shows what is behind; an unlit mesh keeps its exact colour.
TEST_F(Scene, SeeThroughAndUnlitMeshes) {
  settings_.set_quality_level(0);
  auto& glass = add(engine_, "glass", engine::make_box({3, 3, 0.2f}, {1, 1, 1, 1}), {0, 1, 5});
  glass.tint = {1, 1, 1, 0.5f};
  glass.unlit = true;
  auto px = frame();
  Rgb centre = pixel(px, width() / 2, height() / 2);  // half white over the red box
  EXPECT_GT(centre.r, 0.85f);
  EXPECT_GT(centre.g, 0.4f);
  EXPECT_LT(centre.g, 0.7f);
  EXPECT_NEAR(centre.g, centre.b, 0.08f);

  glass.tint = {0.2f, 0.4f, 0.6f, 1};  // opaque now, and unlit: exactly this, barely fogged
  px = frame();
  centre = pixel(px, width() / 2, height() / 2);
  EXPECT_NEAR(centre.r, 0.2f + (kFog.r - 0.2f) * 0.01f, 0.02f);
  EXPECT_NEAR(centre.g, 0.4f + (kFog.g - 0.4f) * 0.01f, 0.02f);
  EXPECT_NEAR(centre.b, 0.6f + (kFog.b - 0.6f) * 0.01f, 0.02f);
}

TEST_F(Scene, WindowEventsReachListenersAndCloseAsksToQuit) {
  std::vector<Uint32> seen;
  int id = window_->add_event_listener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_UP;
  SDL_PushEvent(&key);
  window_->poll_events();
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
  EXPECT_FALSE(engine_.quit_requested);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(window_->sdl_window());
  SDL_PushEvent(&close);
  window_->poll_events();
  EXPECT_TRUE(engine_.quit_requested);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_WINDOWEVENT)), seen.end());

  window_->remove_event_listener(id);
  seen.clear();
  SDL_PushEvent(&key);
  window_->poll_events();
  EXPECT_TRUE(seen.empty());
}

TEST_F(Scene, TargetFrameRateCapsTheWindow) {
  device_->set_target_frame_rate(60);
  EXPECT_EQ(window_->frame_cap(), 60);
  device_->set_target_frame_rate(-1);
  EXPECT_EQ(window_->frame_cap(), 0);
}

// What draws after the 3D view (the GUI) lands in the same frame, and a capture holds both.
class Capture : public Scene, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Scene::SetUp();
    if (IsSkipped()) return;
    data_ = std::filesystem::temp_directory_path() / ("quendal-capture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    engine::set_data_dir(data_);
    engine_.hooks.draw.push_back([] {  // a stand-in for the GUI: a yellow corner
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 40, 30);  // bottom-left
      glClearColor(1, 1, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    });
  }
  void TearDown() override {
    Scene::TearDown();
    engine::set_data_dir({});
    std::filesystem::remove_all(data_);
  }
  std::filesystem::path data_;
};

TEST_P(Capture, ScreenshotIsTheWholeFrameAFewFramesLater) {
  settings_.set_quality_level(GetParam());
  auto path = data_ / "screenshot.png";
  ASSERT_TRUE(device_->capture_screenshot("screenshot.png", 2));
  frame();
  frame();
  device_->wait_for_background();
  EXPECT_FALSE(std::filesystem::exists(path)) << "written too early";
  EXPECT_EQ(device_->last_capture().state, engine::CaptureState::pending);
  frame();
  device_->wait_for_background();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(device_->last_capture().state, engine::CaptureState::written);
  int w = 0, h = 0, n = 0;
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(w, width());
  EXPECT_EQ(h, height());
  auto at = [&](int x, int y) {
    const unsigned char* p = img + (static_cast<size_t>(y) * w + x) * 3;
    return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  };
  Rgb centre = at(w / 2, h / 2), corner = at(5, h - 5);
  stbi_image_free(img);
  EXPECT_GT(centre.r, 2.0f * centre.g);
  EXPECT_GT(corner.r, 0.95f);
  EXPECT_GT(corner.g, 0.95f);
  EXPECT_LT(corner.b, 0.05f);
  EXPECT_FALSE(engine_.quit_requested);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMultisampling, Capture, ::testing::Values(0, 3));

TEST_F(Capture, DevelopersCaptureGoesToAnyPathThenAsksToQuit) {
  auto path = data_ / "nested" / "frame.png";
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(device_->capture_to_path(path));
  frame();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(engine_.quit_requested);
}

TEST_F(Scene, DeviceScreenIsTheLiveDrawable) {
  EXPECT_EQ(device_->screen_width(), window_->drawable_size().x);
  EXPECT_EQ(device_->screen_height(), window_->drawable_size().y);
  SDL_SetWindowSize(window_->sdl_window(), 400, 300);
  for (int i = 0; i < 200 && window_->drawable_size().x != 400; ++i) {
    SDL_Delay(5);  // the X server answers the resize asynchronously
    window_->poll_events();
  }
  if (window_->drawable_size().x != 400) GTEST_SKIP() << "this display does not resize windows";
  EXPECT_EQ(device_->screen_width(), 400);
  EXPECT_EQ(device_->screen_height(), 300);
  auto px = frame();  // the view follows the new size
  EXPECT_EQ(px.size(), 400u * 300u * 4u);
  Rgb centre = pixel(px, 200, 150);
  EXPECT_GT(centre.r, 2.0f * centre.g);
}

TEST_F(Scene, MeshesNobodyHoldsAreFreed) {
  auto shared = std::make_shared<const engine::MeshData>(engine::make_sphere(1, 6, 8, {1, 1, 1, 1}));
  auto& a = add(engine_, "a", {}, {-1, 1, 6});
  auto& b = add(engine_, "b", {}, {1, 1, 6});
  a.mesh = b.mesh = shared;
  frame();
  EXPECT_EQ(renderer_->cached_meshes(), 4u);  // ground, red, blue and the shared sphere
  a.mesh.reset();
  engine_.free_unused_assets();
  EXPECT_EQ(renderer_->cached_meshes(), 4u);  // b and `shared` still hold it
  b.mesh.reset();
  shared.reset();
  engine_.free_unused_assets();
  EXPECT_EQ(renderer_->cached_meshes(), 3u);
  // A new mesh made where the old one lived is uploaded afresh, not mistaken for it.
  b.mesh = std::make_shared<const engine::MeshData>(engine::make_box({1, 1, 1}, {1, 1, 1, 1}));
  frame();
  EXPECT_EQ(renderer_->cached_meshes(), 4u);
}

// A mesh whose maker lets go of its CPU copy keeps drawing from its GPU copy; a mesh of
// more vertices than 16-bit indices reach draws whole as well.
TEST_F(Scene, MeshesDrawFromTheirGpuCopy) {
  struct Case {
    const char* name;
    bool keep;
    int rings;  // the sphere's rings and segments: 300 makes more than 65536 vertices
  };
  for (const Case& c : {Case{"let go", false, 12}, Case{"kept, 32-bit indices", true, 300}}) {
    SCOPED_TRACE(c.name);
    settings_.set_quality_level(0);
    auto made = std::make_shared<engine::MeshData>(engine::make_sphere(1.2f, c.rings, c.rings, {0.9f, 0.8f, 0.1f, 1}));
    made->keep_after_upload = c.keep;
    const size_t vertices = made->vertices.size();
    auto& ball = engine_.world.create(c.name, {0, 1, 6}).add<engine::MeshRenderer>();
    ball.mesh = made;
    for (int f = 0; f < 3; ++f) {
      auto px = frame();
      Rgb centre = pixel(px, width() / 2, height() / 2);  // yellow, before the red box
      EXPECT_GT(centre.g, 0.4f) << "frame " << f;
      EXPECT_GT(centre.r, 0.4f) << "frame " << f;
      EXPECT_LT(centre.b, 0.5f * centre.g) << "frame " << f;
    }
    EXPECT_EQ(made->vertices.size(), c.keep ? vertices : 0u);
    EXPECT_EQ(made->indices.empty(), !c.keep);
    engine_.world.destroy(ball.object());
    frame();
  }
}

// Preparing the programs leaves the frame as it would have been, at every kind of level
// (with and without multisampling and shadows).
TEST_F(Scene, PreparedProgramsLeaveTheFrameAsItWas) {
  for (int level : {0, 2}) {
    SCOPED_TRACE(level);
    settings_.set_quality_level(level);
    frame();
    auto before = frame();
    renderer_->prepare_programs();
    const int prepared = renderer_->programs_prepared();
    auto after = frame();
    EXPECT_EQ(renderer_->programs_prepared(), prepared + 1);
    ASSERT_EQ(before.size(), after.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); ++i) differ += std::abs(int(before[i]) - int(after[i])) > 2;
    EXPECT_EQ(differ, 0u);
  }
}

// GL objects go before the context, whichever of window and renderer is closed first.
TEST(RendererLifetime, ClosingInEitherOrderIsClean) {
  for (bool window_first : {true, false}) {
    render_test::choose_video_driver();
    engine::Engine e;
    engine::RenderSettings settings;
    settings.quality_level = 4;
    auto window = engine::Window::open(e, {"lifetime", 160, 120, false, false, 0, true});
    if (!window) GTEST_SKIP() << "no window can be opened here";
    auto renderer = std::make_unique<engine::Renderer>(e, *window, settings);
    auto device = std::make_unique<engine::Device>(e);
    device->attach_window(*window);
    e.world.create("cam").add<engine::Camera>();
    auto& mr = e.world.create("box", {0, 0, 5}).add<engine::MeshRenderer>();
    mr.mesh = std::make_shared<const engine::MeshData>(engine::make_box({1, 1, 1}, {1, 0, 0, 1}));
    e.run_frame(1.0 / 60);
    window->present();
    ASSERT_EQ(renderer->cached_meshes(), 1u);
    if (window_first) {
      window.reset();
      EXPECT_FALSE(device->has_window());
      EXPECT_EQ(device->screen_width(), 1024);  // back to the headless size
      e.run_frame(1.0 / 60);  // headless from here: nothing drawn, nothing crashes
      renderer.reset();
    } else {
      renderer.reset();
      e.run_frame(1.0 / 60);
      window->present();
      window.reset();
    }
    device.reset();
    e.world.clear();
  }
}

}  // namespace
