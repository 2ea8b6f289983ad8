// The menu dressing: the loading text's dots, the turning display components, the rain
// follower, the guide arrow, the spinning icons and the menu backgrounds' music.
#include <glm/gtx/vector_angle.hpp>

#include "engine/overlay/screen_text.h"
#include "engine/render/mesh_renderer.h"
#include "menus/Arrow.h"
#include "menus/BGImage.h"
#include "menus/Rotator.h"
#include "menus/Shaker.h"
#include "menus/ShakerPerfect.h"
#include "menus/TextRescale.h"
#include "menus/rotater.h"
#include "menus/rotatorV.h"
#include "audio/GameAudioObjects.h"
#include "shell/AccessSettings.h"
#include "tests/menus/MenuFixture.h"

using namespace quendal;
using quendal::testing::MenuFixture;

namespace {

// Puts each menu component on an object in a bare scene, or loads the real menu scenes, runs
// frames through the whole engine and reads back transforms, texts, the ambient light and the
// scene's objects. Turning is measured by comparing an object's forward direction with its
// starting one. Components act when frames run, so a test sets fields and preferences first, then
// advances time, then checks. A test that calls start() again gets a new engine and has to
// register the empty scene anew.
class Dressing : public MenuFixture {
 protected:
  // An empty scene to put components in.
  void SetUp() override {
    MenuFixture::SetUp();
    e->scenes.catalogue.add("Empty", {nullptr, [](engine::Engine&, std::shared_ptr<void>) {}});
    load("Empty");
  }
  // The angle in degrees between an object's forward direction and where it started.
  static float turned(const engine::GameObject& o, glm::vec3 forward0 = {0, 0, 1}) {
    // The angle has no sign and lies between 0 and 180, so a turn of 190 degrees reads as 170 and
    // left looks like right. forward0 must have unit length; its default is the forward direction
    // of an object that has not been turned.
    return glm::degrees(glm::angle(glm::normalize(o.transform().forward()), forward0));
  }
};

TEST_F(Dressing, LoadingTextCountsItsDotsOncePerSecond) {
  engine::GameObject& o = e->world.create("Loading Text");
  auto& t = o.add<TextRescale>();
  frames(1);
  auto* text = o.get<engine::ScreenText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Loading..");
  struct Step {
    // Total time since the first frame, set half a second away from the whole seconds at which a
    // dot is added, so a frame more or less cannot change the result. After four dots the count
    // goes back to one.
    double at;
    const char* text;
    int disco;
  } steps[] = {{1.5, "Loading...", 3}, {2.5, "Loading....", 4}, {3.5, "Loading.", 1}, {4.5, "Loading..", 2}};
  double now = 0;
  for (auto s : steps) {
    // seconds() takes a duration, so the time already run is subtracted: from 1.5 to 2.5 it runs
    // 60 frames.
    seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(text->text, s.text) << s.at;
    EXPECT_EQ(t.disco, s.disco) << s.at;
  }
}

TEST_F(Dressing, LoadingTextIsPlacedForTheScreen) {
  // The layout scales from 1024 x 768, x with the width and y with the height. At 800 x 480, x is
  // 400 * 800 / 1024 = 312.5 and y is 100 * 480 / 768 = 62.5. The font follows the width and drops
  // the fraction: 48 * 800 / 1024 = 37.5 gives 37.
  struct Case {
    int w, h;
    float x, y;
    int size;
  } cases[] = {{1024, 768, 400.0f, 100.0f, 48}, {2048, 1536, 800.0f, 200.0f, 96}, {800, 480, 312.5f, 62.5f, 37}};
  for (auto c : cases) {
    start(c.w, c.h);
    // start() fills the new engine's catalogue with the shell's and the menus' scenes, so the one
    // added in SetUp is gone.
    e->scenes.catalogue.add("Empty", {nullptr, [](engine::Engine&, std::shared_ptr<void>) {}});
    load("Empty");
    engine::GameObject& o = e->world.create("Loading Text");
    auto& t = o.add<TextRescale>();
    frames(1);
    auto* text = o.get<engine::ScreenText>();
    EXPECT_NEAR(text->pixel_offset.x, c.x, 0.01f) << c.w;
    EXPECT_NEAR(text->pixel_offset.y, c.y, 0.01f) << c.h;
    EXPECT_EQ(text->font_size, c.size) << c.w;
    EXPECT_EQ(text->font, t.fontRetina);
  }
}

TEST_F(Dressing, TurnersKeepToTheirRatesWhateverTheFrameRate) {
  struct Case {
    double frame;
  } cases[] = {{1.0 / 30.0}, {1.0 / 60.0}, {1.0 / 144.0}};
  for (auto c : cases) {
    engine::GameObject& slow = e->world.create("Backdrop");
    slow.add<rotatorV>();
    engine::GameObject& table = e->world.create("Turntable");
    auto& r = table.add<rotater>();
    r.xSpeed = 3.0f;
    // The other two rates do not start at zero; left alone they would tilt the table and spoil the
    // single-axis angle.
    r.ySpeed = r.zSpeed = 0.0f;
    // Always 30 seconds of game time: 900, 1800 or 4320 frames. Rounding keeps a quotient just
    // under a whole number from losing a frame.
    int n = static_cast<int>(std::lround(30.0 / c.frame));
    for (int i = 0; i < n; ++i) e->run_frame(c.frame);
    // 30 seconds: the backdrop a degree a second, the turntable three.
    EXPECT_NEAR(turned(slow), 30.0f, 0.05f) << c.frame;
    EXPECT_NEAR(turned(table), 90.0f, 0.05f) << c.frame;
    EXPECT_NEAR(slow.transform().up().y, 1.0f, 1e-5f) << "about the vertical axis only";
    // The engine is kept between rounds, so the next frame rate needs new, unturned objects under
    // the same names.
    e->world.destroy(slow);
    e->world.destroy(table);
    frames(1);
  }
}

// Reduced motion on the real screens: the level list's view stops panning and the title
// page's display cars turn at a quarter of their pace; off, both move as before.
TEST_F(Dressing, ReducedMotionStopsThePanAndSlowsTheCars) {
  for (bool reduced : {false, true}) {
    // Stored before the scenes load, so their components find the setting from their first frame.
    store->set_int(AccessSettings::kReducedMotion, reduced ? 1 : 0);
    load("StoreLevelReal");
    engine::GameObject* pivot = e->world.find("Camera Pivot");
    ASSERT_NE(pivot, nullptr);
    // Taken straight after loading, before any frame runs. The later load of the same scene begins
    // from this heading again, so the pan is measured against it.
    const glm::vec3 view = pivot->transform().forward();
    load("MenuReal");
    engine::GameObject* table = e->world.find("Podium Left Turntable");
    ASSERT_NE(table, nullptr);
    const glm::vec3 car = table->transform().forward();
    seconds(4);
    EXPECT_NEAR(turned(*table, car), reduced ? 14.0f : 56.0f, 0.5f) << "the car, reduced " << reduced;
    load("StoreLevelReal");
    // Loading replaced the scene's objects, so the pivot has to be looked up again.
    pivot = e->world.find("Camera Pivot");
    seconds(4);
    EXPECT_NEAR(turned(*pivot, view), reduced ? 0.0f : 10.0f, 0.05f) << "the view, reduced " << reduced;
  }
}

TEST_F(Dressing, RotatorVTurnsNinetyDegreesInNinetySeconds) {
  // Placed away from the origin, so a turn that swung the object round the origin would show as a
  // changed position.
  engine::GameObject& o = e->world.create("Sign", {3, 1, 2});
  o.add<rotatorV>();
  seconds(90);
  EXPECT_NEAR(turned(o), 90.0f, 0.05f);
  EXPECT_EQ(o.transform().position(), glm::vec3(3, 1, 2)) << "it turns in place";
}

TEST_F(Dressing, ManualRotaterFollowsTheAxesAndStaysStillWithoutInput) {
  engine::GameObject& o = e->world.create("Model", {1, 2, 3});
  auto& r = o.add<rotater>();
  r.manual = true;
  r.xSpeed = 90.0f;
  seconds(2);
  EXPECT_NEAR(turned(o), 0.0f, 1e-4f) << "no input, no movement";
  input->key_down(engine::Key::right);
  seconds(2);
  input->key_up(engine::Key::right);
  frames(1);
  // A loose bound: at the full 90 degrees a second, two seconds come to 180, the top of what
  // turned() can report.
  EXPECT_GT(turned(o), 10.0f) << "the horizontal axis turns it about the vertical";
  EXPECT_NEAR(o.transform().up().y, 1.0f, 1e-4f);
  EXPECT_EQ(o.transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(Dressing, ContinuousRotaterTurnsAboutAllThreeWorldAxes) {
  engine::GameObject& o = e->world.create("Model");
  o.add<rotater>();  // a degree a second about each axis
  seconds(10);
  // Forward starts as (0, 0, 1). A turn about the vertical gives it an x part and one about the
  // right axis a y part, but a roll about forward leaves it alone, so the roll is read from the up
  // vector.
  glm::vec3 f = o.transform().forward();
  EXPECT_GT(turned(o), 5.0f);
  EXPECT_GT(std::abs(f.x), 0.05f) << "turned about the vertical";
  EXPECT_GT(std::abs(f.y), 0.05f) << "and about the right axis";
  EXPECT_GT(std::abs(o.transform().up().x), 0.05f) << "and about the forward axis";
}

TEST_F(Dressing, RainFollowsTheRigOnceItIsHandedOver) {
  engine::GameObject& rig = e->world.create("Camera Rig", {10, 2, -5});
  engine::GameObject& rain = e->world.create("LightRain", {0, 0, 0});
  auto& follower = rain.add<Rotator>();
  // Fixes the random grey before the first frame uses it: halfway between 0.15 and 0.2 is 0.175.
  follower.random_unit = [] { return 0.5f; };
  frames(1);
  EXPECT_NEAR(render->ambient.r, 0.175f, 1e-6f);
  EXPECT_EQ(render->ambient.r, render->ambient.b);
  EXPECT_EQ(render->ambient.a, 1.0f);
  follower.Cam = rig.ref();  // as the race controller does when its scene starts
  seconds(0.3);
  EXPECT_EQ(rain.transform().parent(), &rig.transform());
  // The rain sits 9 above the rig: 2 + 9 = 11.
  EXPECT_NEAR(glm::distance(rain.transform().position(), glm::vec3(10, 11, -5)), 0.0f, 1e-4f);
  // No frame runs between this move and the check, so the rain must follow through its parent
  // transform and not by copying the position each frame.
  rig.transform().set_position({20, 2, 0});
  EXPECT_NEAR(glm::distance(rain.transform().position(), glm::vec3(20, 11, 0)), 0.0f, 1e-4f) << "moves with it";
}

TEST_F(Dressing, RainWithoutARigStaysWhereItWasPut) {
  engine::GameObject& rain = e->world.create("LightRain", {4, 5, 6});
  rain.add<Rotator>();
  seconds(1);
  EXPECT_EQ(rain.transform().parent(), nullptr);
  EXPECT_EQ(rain.transform().position(), glm::vec3(4, 5, 6));
  float grey = render->ambient.g;
  EXPECT_GE(grey, 0.15f);
  EXPECT_LE(grey, 0.2f);
}

TEST_F(Dressing, ArrowHoversOverTheFirstTargetLeftAndHidesAtTheLast) {
  engine::GameObject& a = e->world.create("Checkpoint 1", {0, 0, 10});
  engine::GameObject& b = e->world.create("Checkpoint 2", {5, 0, 20});
  engine::GameObject& c = e->world.create("Finish", {9, 0, 30});
  engine::GameObject& o = e->world.create("Arrow", {0, 1, 0});
  o.add<engine::MeshRenderer>();
  auto& arrow = o.add<Arrow>();
  arrow.list = {a.ref(), b.ref(), c.ref()};
  arrow.Distance = 2.0f;
  frames(1);
  // The index of the last target, not the number of targets.
  EXPECT_EQ(arrow.lengthA, 2);
  // The lowest height of the hover: the arrow's own starting height 1 plus Distance 2.
  EXPECT_FLOAT_EQ(arrow.Travel, 3.0f);
  EXPECT_FLOAT_EQ(o.transform().position().x, 0.0f);
  e->world.destroy(a);
  frames(2);
  EXPECT_EQ(arrow.count, 1);
  EXPECT_FLOAT_EQ(o.transform().position().x, 5.0f);
  EXPECT_FLOAT_EQ(o.transform().position().z, 20.0f);
  EXPECT_TRUE(o.get<engine::MeshRenderer>()->visible);
  // Over five seconds the arrow must reach both ends of its swing, from Travel at 3 up to Travel
  // plus Distance at 5.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 300; ++i) {
    frames(1);
    low = std::min(low, o.transform().position().y);
    high = std::max(high, o.transform().position().y);
  }
  EXPECT_NEAR(low, 3.0f, 0.05f);
  EXPECT_NEAR(high, 5.0f, 0.05f);
  // The finish still exists, but count now equals lengthA: the arrow moves over the last target
  // and hides there.
  e->world.destroy(b);
  frames(2);
  EXPECT_EQ(arrow.count, 2);
  EXPECT_FALSE(o.get<engine::MeshRenderer>()->visible);
  EXPECT_FLOAT_EQ(o.transform().position().x, 9.0f);
  frames(30);
  EXPECT_FALSE(o.get<engine::MeshRenderer>()->visible) << "it stays hidden";
}

TEST_F(Dressing, ArrowWithNothingToShowStaysPut) {
  engine::GameObject& o = e->world.create("Arrow", {1, 1, 1});
  // Neither a target list nor a mesh renderer is given, and the component has to run without both.
  o.add<Arrow>();
  frames(5);
  EXPECT_EQ(o.transform().position(), glm::vec3(1, 1, 1));
}

TEST(DressingRules, PingPongRisesAndFalls) {
  // The value climbs to length and comes back, repeating every 2 * length: 14 gives 20 - 14 = 6,
  // and 23 is 3 into the next round. A length of zero gives 0.
  struct Case {
    float t, length, out;
  } cases[] = {{0, 10, 0}, {4, 10, 4}, {10, 10, 10}, {14, 10, 6}, {20, 10, 0}, {23, 10, 3}, {5, 0, 0}};
  for (auto c : cases) EXPECT_NEAR(ping_pong(c.t, c.length), c.out, 1e-5f) << c.t;
}

TEST_F(Dressing, SpinningIconTurnsAndResetsTheTimeRate) {
  // With time stopped the icon could not turn; its first frame has to restore the rate before the
  // second that follows can move it.
  e->clock.set_time_rate(0.0f);
  engine::GameObject& o = e->world.create("Icon");
  o.add<Shaker>().speed = 45.0f;
  frames(1);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  seconds(1);
  EXPECT_GT(turned(o), 30.0f);
}

TEST_F(Dressing, LoadingIconOfTheStoreLoadsTheCarStore) {
  engine::GameObject& o = e->world.create("Icon");
  // No tap and no load call follow: the component by itself has to bring the game to the car
  // store.
  o.add<ShakerPerfect>();
  EXPECT_TRUE(reach("StoreCarsLevel"));
}

TEST_F(Dressing, BackgroundsMakeTheMenuMusicOnlyOnce) {
  struct Scene {
    const char* name;
  } scenes[] = {{"MenuReal"}, {"StoreLevelReal"}, {"MenuReal"}, {"StoreCarsLevel"}};
  // The first scene makes the music object, which outlives the loads; the later scenes, a return
  // to the title page among them, must find it and add none.
  for (auto s : scenes) {
    load(s.name);
    frames(2);
    EXPECT_EQ(e->world.find_all_with_tag("MenuMusic").size(), 1u) << s.name;
  }
  engine::GameObject& bg = e->world.create("Another Background");
  // Even a background added by hand with its own template must leave the count at one, since
  // tagged music is already there.
  bg.add<BGImage>().MenuMusicTemplate = game_audio::menu_music_template();
  frames(1);
  EXPECT_EQ(e->world.find_all_with_tag("MenuMusic").size(), 1u);
}

}  // namespace
