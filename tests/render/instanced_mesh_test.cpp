// Instanced scenery in a real window: a copy looks as the same shape drawn on its own at
// the same place, turn and size (lit, fogged, shadowed, at every quality level); far cells
// draw a coarser level of detail; a quality level draws its share of optional copies.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/test_view/demo_scene.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_level.h"
#include "window_fixture.h"

namespace {

using render_test::Rgb;

std::shared_ptr<const engine::MeshData> shared(engine::MeshData m) {
  return std::make_shared<const engine::MeshData>(std::move(m));
}

// A green plane and a camera 2 m up looking level along +z, in light fog.
class Copies : public render_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    settings_.fog_enabled = true;
    settings_.fog_color = {0.6f, 0.7f, 0.8f, 1};
    settings_.fog_density = 0.01f;
    settings_.sun_direction = {0.4f, -0.8f, 0.3f};
    auto& ground = engine_.world.create("ground").add<engine::MeshRenderer>();
    ground.mesh = shared(engine::make_plane({600, 600}, {0.2f, 0.6f, 0.2f, 1}));
    auto& cam = engine_.world.create("camera", {0, 2, 0}).add<engine::Camera>();
    cam.far_plane = 2000;
  }
  engine::InstancedMesh& add_copies(std::vector<engine::InstanceLod> lods, std::vector<engine::Instance> copies,
                                    bool optional = false) {
    auto& im = engine_.world.create("copies").add<engine::InstancedMesh>();
    im.set = engine::make_instance_set(std::move(lods), std::move(copies));
    im.optional = optional;
    return im;
  }
};

class CopiesAtQuality : public Copies, public ::testing::WithParamInterface<int> {};

// A lopsided shape (a tall box with a wider one on its side), so a wrong turn, size or
// normal shows in the pixels.
engine::MeshData lopsided() {
  engine::MeshData m = engine::make_box({1.0f, 3.0f, 1.0f}, {0.85f, 0.2f, 0.15f, 1});
  engine::append(m, engine::make_box({2.0f, 0.8f, 0.8f}, {0.2f, 0.3f, 0.9f, 1}), glm::translate(glm::mat4(1.0f), {1.2f, 0.6f, 0}));
  return m;
}

TEST_P(CopiesAtQuality, ACopyLooksAsTheShapeDrawnAtItsPlace) {
  settings_.set_quality_level(GetParam());
  const glm::vec3 at(0.5f, 1.2f, 9.0f), size(1.3f, 0.8f, 1.6f);
  const float yaw = 0.7f;
  auto shape = shared(lopsided());
  // Drawn on its own.
  auto& single = engine_.world.create("single", at, glm::angleAxis(yaw, glm::vec3(0, 1, 0))).add<engine::MeshRenderer>();
  single.mesh = shape;
  single.object().transform().local_scale = size;
  frame();
  const auto alone = frame();
  engine_.world.destroy(single.object());
  // Drawn as a copy.
  add_copies({{shape, 1e9f}}, {{at, yaw, size, 1.0f, 0.0f}});
  frame();
  const auto copied = frame();
  EXPECT_EQ(renderer_->last_stats().instanced_draws, 1);
  EXPECT_EQ(renderer_->last_stats().instances, 1);
  int differ = 0, shape_pixels = 0;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      const Rgb a = pixel(alone, x, y), b = pixel(copied, x, y);
      if (a.r > 0.4f && a.g < 0.3f) ++shape_pixels;
      if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.03f) ++differ;
    }
  EXPECT_GT(shape_pixels, 200) << "the shape is in view";
  // Multisampled edges may land a sample apart; the faces match.
  EXPECT_LT(differ, width() * height() / 400) << differ << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CopiesAtQuality, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(Copies, FarCellsDrawACoarserShapeAndBeyondTheLastNothing) {
  settings_.set_quality_level(2);  // detail reach 1
  auto fine = shared(engine::make_sphere(1.0f, 12, 16, {0.9f, 0.9f, 0.2f, 1}));
  auto coarse = shared(engine::make_box({1.6f, 1.6f, 1.6f}, {0.9f, 0.9f, 0.2f, 1}));
  const size_t fine_triangles = fine->triangle_count(), coarse_triangles = coarse->triangle_count();
  ASSERT_LT(coarse_triangles, fine_triangles);
  // One copy near, two far (cells of 192 m), three beyond the coarse shape's reach.
  std::vector<engine::Instance> copies;
  const struct Row {
    float z;
    int count;
  } rows[] = {{12.0f, 1}, {200.0f, 2}, {420.0f, 3}};
  for (const Row& row : rows)
    for (int k = 0; k < row.count; ++k)
      copies.push_back({{4.0f * static_cast<float>(k) - 4.0f, 1.0f, row.z}, 0.0f, glm::vec3(1.0f), 1.0f, 0.0f});
  add_copies({{fine, 60.0f}, {coarse, 300.0f}}, copies);
  frame();
  EXPECT_EQ(renderer_->last_stats().instances, 3);
  EXPECT_EQ(renderer_->last_stats().instanced_triangles, static_cast<long>(1 * fine_triangles + 2 * coarse_triangles));
  // Further on, the middle row is near and the last one in reach (the first behind).
  engine_.world.find("camera")->transform().set_position({0, 2, 150});
  frame();
  EXPECT_EQ(renderer_->last_stats().instances, 5);
  EXPECT_EQ(renderer_->last_stats().instanced_triangles, static_cast<long>(2 * fine_triangles + 3 * coarse_triangles));
}

TEST_F(Copies, AQualityLevelDrawsItsShareOfTheOptionalCopies) {
  auto shape = shared(engine::make_box({0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}));
  std::vector<engine::Instance> copies;
  for (int i = 0; i < 200; ++i)
    copies.push_back({{static_cast<float>(i % 20) - 10.0f, 0.5f, 20.0f + static_cast<float>(i / 20)}, 0.0f, glm::vec3(1.0f),
                      1.0f, (static_cast<float>(i) + 0.5f) / 200.0f});
  add_copies({{shape, 1e9f}}, copies, true);
  add_copies({{shape, 1e9f}}, copies, false);
  long last = 0;
  for (int level = 0; level < static_cast<int>(engine::quality_levels().size()); ++level) {
    settings_.set_quality_level(level);
    frame();
    const float share = engine::quality_levels()[static_cast<size_t>(level)].scenery;
    const long drawn = renderer_->last_stats().instances;
    EXPECT_EQ(drawn, 200 + std::lround(200 * std::min(share, 1.0f))) << "level " << level;
    EXPECT_GE(drawn, last) << "an upper level draws no less";
    last = drawn;
  }
}

}  // namespace
