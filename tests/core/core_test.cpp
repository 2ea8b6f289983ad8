// The object model, deferred destruction, routines on game time, messages and scene
// loading, all through the real frame function.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/parallel.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Drives whole frames of fixed length without waiting for real time, so tests count game time in
// frames: 90 of them are 1.5 s.
void run(Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.run_frame(kFrame);
}

// Records the hooks it receives, in order, into a shared journal.
struct Recorder : Component {
  // Borrowed, not owned. The tests declare the journal before the Engine, so the engine is torn
  // down first and a hook called on the way still finds the journal alive.
  std::vector<std::string>* journal;
  std::string id;
  Recorder(std::vector<std::string>* j, std::string i) : journal(j), id(std::move(i)) {}
  void on_load() override { journal->push_back(id + ".load"); }
  void on_start() override { journal->push_back(id + ".start"); }
  void update() override { journal->push_back(id + ".update"); }
  void late_update() override { journal->push_back(id + ".late"); }
  void on_gui() override { journal->push_back(id + ".gui"); }
  void on_destroy() override { journal->push_back(id + ".destroy"); }
};

}  // namespace

TEST(ObjectModel, FindByNameAndTagSkipsInactiveAndDestroyed) {
  Engine e;
  GameObject& a = e.world.create("Main");
  GameObject& b = e.world.create("Car");
  b.set_tag("Player");
  EXPECT_EQ(e.world.find("Main"), &a);
  EXPECT_EQ(e.world.find_with_tag("Player"), &b);
  a.set_active(false);
  EXPECT_EQ(e.world.find("Main"), nullptr);
  // destroy only marks the object, and it stays until the end of a frame. No frame runs here, so
  // the lookup itself has to skip marked objects.
  e.world.destroy(b);
  EXPECT_EQ(e.world.find_with_tag("Player"), nullptr) << "marked objects are not found";
}

TEST(ObjectModel, TypedLookupAndChildren) {
  struct A : Component {};
  struct B : Component {};
  Engine e;
  GameObject& root = e.world.create("root");
  GameObject& child = e.world.create("child");
  child.transform().set_parent(&root.transform());
  child.add<B>();
  // get looks at the object's own components alone; the B sits on the child, so it takes
  // get_in_children to reach it from the root.
  EXPECT_EQ(root.get<B>(), nullptr);
  EXPECT_NE(root.get_in_children<B>(), nullptr);
  EXPECT_EQ(child.get<A>(), nullptr);
}

TEST(ObjectModel, ReparentingKeepsWorldPlacement) {
  Engine e;
  GameObject& parent = e.world.create("p", {10, 0, 0},
                                      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  GameObject& child = e.world.create("c", {10, 0, 5});
  // The parent is turned 90 degrees, so the world offset (0, 0, 5) has to become the local offset
  // (-5, 0, 0). Copying the offset without undoing the rotation would move the child.
  child.transform().set_parent(&parent.transform());
  EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(10, 0, 5)), 0.0f, 1e-4f);
  parent.transform().set_position({20, 0, 0});
  EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(20, 0, 5)), 0.0f, 1e-4f);
  // With no parent the local placement is the world placement, so the child's world position has
  // to be worked out before the link is cut; the old local offset would put it at (-5, 0, 0).
  child.transform().set_parent(nullptr);
  EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(20, 0, 5)), 0.0f, 1e-4f);
}

TEST(ObjectModel, RollAngleOfACarOnItsSideAndRoof) {
  Engine e;
  struct Case {
    float roll_degrees;
    float low, high;
  } cases[] = {{0, -1, 1}, {90, 89, 91}, {180, 179, 181}, {-90, 269, 271}};
  for (auto c : cases) {
    // The roll is applied about the car's own z axis and then turned by a heading of 30 degrees,
    // so the angle read back must not depend on where the car points.
    GameObject& car = e.world.create(
        "car", {}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(c.roll_degrees), glm::vec3(0, 0, 1)));
    float z = car.transform().euler_degrees().z;
    // Angles come back from 0 to 360, which is why -90 is expected near 270. A level car may read
    // 359.99 through rounding; this makes it -0.01, inside the -1 to 1 of the first case.
    if (z > 359.0f) z -= 360.0f;
    EXPECT_GE(z, c.low) << c.roll_degrees;
    EXPECT_LE(z, c.high) << c.roll_degrees;
  }
}

TEST(Destroy, HandleReadsAsGoneOnlyAfterTheFrame) {
  struct Killer : Component {
    ObjectRef victim;
    bool seen_during_frame = false;
    void update() override {
      if (victim) {
        world().destroy(victim);
        // Read straight after destroy, in the same update: the object is marked but not yet
        // removed, and other code in the frame may still hold and use it.
        seen_during_frame = static_cast<bool>(victim);
      }
    }
  };
  Engine e;
  GameObject& v = e.world.create("victim");
  ObjectRef ref = v.ref();
  auto& k = e.world.create("k").add<Killer>();
  k.victim = ref;
  run(e, 1);
  EXPECT_TRUE(k.seen_during_frame) << "the handle stays valid until the end of the frame";
  EXPECT_FALSE(ref) << "after the frame the handle reads as gone";
  // A new object in the reused slot is not reached through the old handle.
  e.world.create("newcomer");
  EXPECT_FALSE(ref);
}

TEST(Destroy, DestroyingAParentDestroysItsChildren) {
  std::vector<std::string> journal;
  Engine e;
  GameObject& p = e.world.create("p");
  GameObject& c = e.world.create("c");
  c.transform().set_parent(&p.transform());
  c.add<Recorder>(&journal, "child");
  // Taken while the child exists; after the frame the reference c must not be used, and only a
  // handle can tell that the object is gone.
  ObjectRef cref = c.ref();
  e.world.destroy(p);
  run(e, 1);
  EXPECT_FALSE(cref);
  EXPECT_EQ(journal.back(), "child.destroy");
}

TEST(Frame, HooksRunInOrderAndLoadPrecedesStart) {
  std::vector<std::string> journal;
  Engine e;
  e.world.create("a").add<Recorder>(&journal, "a");
  e.world.create("b").add<Recorder>(&journal, "b");
  run(e, 1);
  // Each hook runs over all objects before the next hook begins, in order of creation. So on_start
  // of a may rely on what on_load of b has set up, although b was created later.
  std::vector<std::string> expect = {"a.load",   "b.load", "a.start", "b.start", "a.update",
                                     "b.update", "a.late", "b.late",  "a.gui",   "b.gui"};
  EXPECT_EQ(journal, expect);
}

// The passes keep lists of the components that do something each frame; these are the
// changes that do not add or remove components, so the lists must read them as they come.
TEST(Frame, PassesFollowActiveAndEnabledFlagsAndMidPassChanges) {
  struct Switcher : Component {
    std::function<void()> on_update;
    void update() override { on_update(); }
  };
  struct Idle : Component {};  // no per-frame hooks at all
  std::vector<std::string> journal;
  Engine e;
  GameObject& a = e.world.create("a");
  GameObject& b = e.world.create("b");
  GameObject& c = e.world.create("c");
  a.add<Idle>();
  Switcher& sw = a.add<Switcher>();
  // Needed before the first frame, because calling an empty std::function throws
  // std::bad_function_call.
  sw.on_update = [] {};
  // Added after the Switcher and so updated after it: when the Switcher deactivates the object,
  // this component is the rest of the object that must still run in that pass.
  auto& ra = a.add<Recorder>(&journal, "a");
  b.add<Recorder>(&journal, "b");
  c.add<Idle>();
  c.add<Recorder>(&journal, "c");
  // Runs one frame and boils the journal down to the ids that were updated, in order: "a.update",
  // "b.update" and "c.update" lose their last 7 characters and become "abc".
  auto updates = [&] {
    journal.clear();
    run(e, 1);
    std::string out;
    for (const std::string& j : journal)
      if (j.size() > 7 && j.compare(j.size() - 7, 7, ".update") == 0) out += j.substr(0, j.size() - 7);
    return out;
  };
  EXPECT_EQ(updates(), "abc");
  b.set_active(false);
  EXPECT_EQ(updates(), "ac") << "an object made inactive between frames";
  b.set_active(true);
  ra.enabled = false;
  EXPECT_EQ(updates(), "bc") << "a disabled component";
  ra.enabled = true;
  // A component that deactivates its own object: the rest of that object still runs in
  // this pass, none of it in the next.
  sw.on_update = [&] { a.set_active(false); };
  EXPECT_EQ(updates(), "abc");
  EXPECT_EQ(updates(), "bc");
  a.set_active(true);
  // A component added during the pass to an object not yet passed runs in the same pass.
  sw.on_update = [&] {
    c.add<Recorder>(&journal, "n");
    sw.on_update = [] {};
  };
  EXPECT_EQ(updates(), "abcn");
  // The added component stays in the list and is there once, so the next frame gives the same
  // string.
  EXPECT_EQ(updates(), "abcn");
}

TEST(Frame, PhysicsStepsFollowScaledTimeWithACap) {
  Engine e;
  int steps = 0;
  e.hooks.physics_step.push_back([&](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    ++steps;
  });
  for (int i = 0; i < 60; ++i) e.run_frame(1.0 / 60.0);
  // 1 s / 0.02 s = 50. One step either way is allowed, since a frame of 1/60 s is no multiple of a
  // step and the last step may fall just beyond the final frame.
  EXPECT_NEAR(steps, 50, 1) << "one second of game time is fifty steps";
  steps = 0;
  e.clock.set_time_rate(0.0f);
  run(e, 30);
  EXPECT_EQ(steps, 0) << "no physics while the time rate is 0";
  e.clock.set_time_rate(1.0f);
  // 0.25 s is worth 12 steps of 0.02 s. The cap bounds the physics work of one frame, so that a
  // slow frame does not make the following ones slow as well.
  e.run_frame(0.25);  // a very slow frame
  EXPECT_LE(steps, e.max_physics_steps);
}

// A stall (a dragged window, a hitch, a debugger stop) counts as a quarter second at most:
// the clock, and with it the race clock, moves on with the physics, not by the stall.
TEST(Frame, AStalledFrameCountsAsAQuarterSecondAtMost) {
  const double stalls[] = {0.2, 0.25, 0.3, 2.0, 30.0};
  for (double stall : stalls) {
    Engine e;
    run(e, 3);
    const double before = e.clock.time_exact(), real_before = e.clock.real_time();
    e.run_frame(stall);
    const double counted = std::min(stall, 0.25);
    EXPECT_NEAR(e.clock.time_exact() - before, counted, 1e-9) << stall;
    EXPECT_NEAR(e.clock.delta_time(), counted, 1e-6) << stall;
    EXPECT_NEAR(e.clock.unscaled_delta_time(), counted, 1e-6) << stall;
    EXPECT_NEAR(e.clock.real_time() - real_before, counted, 1e-9) << stall;
  }
}

namespace {
struct Waiter : Component {
  int stage = 0;
  // The stage shows how far the body has come. The seconds are taken by value, so they are kept
  // with the suspended coroutine and still hold at the second wait.
  Routine sequence(double seconds) {
    stage = 1;
    co_await wait(seconds);
    stage = 2;
    co_await wait(seconds);
    stage = 3;
  }
};
}  // namespace

TEST(Routines, WaitOnGameTimeAndStandStillAtRateZero) {
  Engine e;
  auto& w = e.world.create("w").add<Waiter>();
  run(e, 1);
  w.start_routine("seq", w.sequence(1.5));
  EXPECT_EQ(w.stage, 1) << "a routine runs at once up to its first wait";
  e.clock.set_time_rate(0.0f);
  run(e, 300);  // five seconds of real time, none of game time
  EXPECT_EQ(w.stage, 1);
  e.clock.set_time_rate(1.0f);
  run(e, 88);  // 1.467 s
  EXPECT_EQ(w.stage, 1);
  run(e, 3);  // past 1.5 s
  EXPECT_EQ(w.stage, 2);
  // The second wait counts from the resume of the first; 100 frames are 1.67 s, past its 1.5 s.
  // The body then ends, and a finished routine must leave the scheduler's count.
  run(e, 100);
  EXPECT_EQ(w.stage, 3);
  EXPECT_EQ(e.routines.count(), 0u);
}

TEST(Routines, StopByNameAndWithTheObject) {
  Engine e;
  auto& w = e.world.create("w").add<Waiter>();
  run(e, 1);
  w.start_routine("a", w.sequence(0.5));
  w.stop_routine("a");
  // Two seconds, four times the wait, so a routine that was still scheduled would have reached
  // stage 2.
  run(e, 120);
  EXPECT_EQ(w.stage, 1) << "a stopped routine never resumes";

  auto& w2 = e.world.create("w2").add<Waiter>();
  run(e, 1);
  w2.start_routine("b", w2.sequence(0.5));
  EXPECT_TRUE(e.routines.running(&w2, "b"));
  // The suspended body holds a pointer to its component. Resumed after the component was gone it
  // would write stage into freed memory, so the routine has to end with it.
  e.world.destroy(w2.object());
  run(e, 1);
  EXPECT_EQ(e.routines.count(), 0u) << "routines end with their component";
}

TEST(Routines, ARoutineMayStopItself) {
  struct Self : Component {
    int after = 0;
    Routine body() {
      co_await wait(0.1);
      // The coroutine is running at this moment and cannot be destroyed under its own feet, so the
      // stop takes effect at the next co_await: after reaches 1, and the second wait is never
      // resumed.
      stop_routine("self");
      ++after;  // the routine still finishes this resume
      co_await wait(0.1);
      ++after;
    }
  };
  Engine e;
  auto& s = e.world.create("s").add<Self>();
  run(e, 1);
  s.start_routine("self", s.body());
  run(e, 60);
  EXPECT_EQ(s.after, 1);
}

TEST(Messages, DeliveredToEveryRegisteredHandler) {
  Engine e;
  GameObject& o = e.world.create("pages");
  int a = 0, b = 0;
  o.on_message("PageA", [&] { ++a; });
  o.on_message("PageA", [&] { ++a; });
  o.on_message("PageB", [&] { ++b; });
  // Both handlers of PageA run, so a becomes 2. The result tells whether the name had a handler at
  // all, which is why PageC gives false.
  EXPECT_TRUE(o.send_message("PageA"));
  EXPECT_FALSE(o.send_message("PageC"));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
}


TEST(Scenes, LoadByNameHappensAtTheEndOfTheFrame) {
  std::vector<std::string> journal;
  Engine e;
  // A scene is a pair: a preparation, which may run on another thread, and a build that puts the
  // objects into the world and receives the prepared result. Null stands for a scene with nothing
  // to prepare.
  e.scenes.catalogue.add("One", {nullptr, [&](Engine& en, std::shared_ptr<void>) {
                                   en.world.create("one").add<Recorder>(&journal, "one");
                                 }});
  e.scenes.catalogue.add("Two", {nullptr, [&](Engine& en, std::shared_ptr<void>) {
                                   en.world.create("two").add<Recorder>(&journal, "two");
                                 }});
  // Swaps the scene in at once instead of at the end of a frame, so the object can be looked up
  // right below.
  e.scenes.load_now(e, "One");
  struct Loader : Component {
    void update() override { engine().scenes.load("Two"); }
  };
  e.world.find("one")->add<Loader>();
  // The load has already run on_load and on_start, so after clearing the journal the next frame
  // begins with one.update.
  journal.clear();
  run(e, 1);
  // The whole frame of scene One ran before Two was built and started.
  ASSERT_GE(journal.size(), 5u);
  EXPECT_EQ(journal[0], "one.update");
  EXPECT_EQ(journal[2], "one.gui");
  EXPECT_EQ(journal[3], "one.destroy");
  EXPECT_EQ(journal[4], "two.load");
  EXPECT_EQ(e.scenes.current(), "Two");
  EXPECT_EQ(e.world.find("one"), nullptr);
}

TEST(Scenes, KeptObjectsSurviveAndUnknownNamesFallBack) {
  Engine e;
  e.scenes.catalogue.add("Menu", {nullptr, [](Engine& en, std::shared_ptr<void>) {
                                    en.world.create("menu item");
                                    en.world.create("music").keep_across_loads();
                                  }});
  e.scenes.catalogue.add("List", {nullptr, [](Engine& en, std::shared_ptr<void>) {
                                    en.world.create("list item");
                                  }});
  e.scenes.set_fallback("List");
  std::vector<std::string> lines;
  // The sink writes into a local vector, so the old sink is put back as soon as the frame is over;
  // left in place, a later log line would write into a vector that no longer exists.
  auto old = Log::set_sink([&](LogLevel, std::string_view c, std::string_view m) {
    lines.push_back(std::string(c) + ": " + std::string(m));
  });
  e.scenes.load_now(e, "Menu");
  // Only a request is made here. The frame that follows finds no such name, logs it and loads the
  // fallback scene instead.
  e.scenes.load("NoSuchScene");
  run(e, 1);
  Log::set_sink(std::move(old));
  EXPECT_EQ(e.scenes.current(), "List");
  EXPECT_NE(e.world.find("music"), nullptr);
  EXPECT_EQ(e.world.find("menu item"), nullptr);
  EXPECT_NE(e.world.find("list item"), nullptr);
  bool logged = false;
  for (auto& l : lines) logged = logged || l.find("NoSuchScene") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(Scenes, AsyncLoadPreparesOffTheMainThreadWhileTheSceneRuns) {
  Engine e;
  std::atomic<bool> release{false};
  std::thread::id prepare_thread;
  e.scenes.catalogue.add("Old", {nullptr, [](Engine& en, std::shared_ptr<void>) {
                                   en.world.create("old");
                                 }});
  e.scenes.catalogue.add(
      "Big", {[&]() -> std::shared_ptr<void> {
                prepare_thread = std::this_thread::get_id();
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return std::make_shared<int>(42);
              },
              [](Engine& en, std::shared_ptr<void> prepared) {
                // The result travels as shared_ptr<void>, so nothing checks its type: the build
                // must cast to exactly what the preparation made, here an int. The 42 in the
                // object's name shows that it arrived.
                en.world.create("big " + std::to_string(*static_cast<int*>(prepared.get())));
              }});
  e.scenes.load_now(e, "Old");
  auto op = e.scenes.load_async("Big");
  // The preparation spins until release is set, so it cannot end during these ten frames, however
  // fast the machine is.
  run(e, 10);
  EXPECT_FALSE(op->done());
  EXPECT_NE(e.world.find("old"), nullptr) << "the current scene keeps running";
  release = true;
  // However busy the machine, the preparation ends: a generous minute for it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!op->done() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Frames have to go on while waiting, since a frame takes over the finished work and swaps the
    // scene; the sleep gives the worker time to run.
    run(e, 1);
  }
  EXPECT_TRUE(op->done());
  EXPECT_NE(prepare_thread, std::this_thread::get_id());
  EXPECT_NE(e.world.find("big 42"), nullptr);
  EXPECT_EQ(e.world.find("old"), nullptr);
}

TEST(Scenes, AnAwaitedBackgroundLoadTakesNoFramesAndNoGameTime) {
  // Runs without a window await the preparation, however long it takes on this machine:
  // the new scene is in place after the frame that asked for it, with its scene time at 0.
  Engine e;
  e.scenes.await_background = true;
  e.scenes.catalogue.add("Old", {nullptr, [](Engine& en, std::shared_ptr<void>) {
                                   en.world.create("old");
                                 }});
  e.scenes.catalogue.add("Slow", {[]() -> std::shared_ptr<void> {
                                    // Longer than three frames of 1/60 s, so a load that did not
                                    // wait would still be unfinished after the single frame below.
                                    std::this_thread::sleep_for(std::chrono::milliseconds(60));
                                    return std::make_shared<int>(7);
                                  },
                                  [](Engine& en, std::shared_ptr<void> prepared) {
                                    en.world.create("slow " + std::to_string(*static_cast<int*>(prepared.get())));
                                  }});
  e.scenes.load_now(e, "Old");
  run(e, 5);
  auto op = e.scenes.load_async("Slow");
  run(e, 1);
  EXPECT_TRUE(op->done());
  EXPECT_NE(e.world.find("slow 7"), nullptr);
  EXPECT_EQ(e.world.find("old"), nullptr);
  // Five frames before the load and one that asked for it: the wait counts as part of that frame
  // and adds none.
  EXPECT_EQ(e.clock.frame_count(), 6);
  EXPECT_EQ(e.clock.scene_time(), 0.0f) << "the new scene's time starts when it is swapped in";
  run(e, 3);
  EXPECT_NEAR(e.clock.scene_time(), 3.0f / 60.0f, 1e-6f);
  // The clock's overall time runs on across the load, 5 + 1 + 3 = 9 frames, while the scene time
  // counts only the 3 since the swap.
  EXPECT_NEAR(e.clock.time(), 9.0f / 60.0f, 1e-6f);
}

TEST(Scenes, APreparationStartedAheadIsTakenByTheLoadOfThatSceneOnly) {
  // The race of a demo drive is prepared while the menus play: its load, in the background
  // or at once, takes that work instead of doing it again; other scenes prepare as ever.
  Engine e;
  std::atomic<int> prepared{0};
  std::atomic<bool> release{false};
  // Makes a scene whose preparation waits for release, counts itself and hands on its value. The
  // build writes the value into the object's name, or -1 if it got no result, so a test can see
  // which work was used.
  auto counted = [&](int value) {
    return SceneDefinition{[&, value]() -> std::shared_ptr<void> {
                             while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                             ++prepared;
                             return std::make_shared<int>(value);
                           },
                           [](Engine& en, std::shared_ptr<void> p) {
                             en.world.create("built " + std::to_string(p ? *static_cast<int*>(p.get()) : -1));
                           }};
  };
  e.scenes.catalogue.add("Race", counted(1));
  e.scenes.catalogue.add("Other", counted(2));
  e.scenes.catalogue.add("Menu", {nullptr, [](Engine& en, std::shared_ptr<void>) { en.world.create("menu"); }});
  e.scenes.await_background = true;
  e.scenes.prepare_ahead("NoSuchScene");
  EXPECT_FALSE(e.scenes.prepared_ahead("NoSuchScene"));
  e.scenes.prepare_ahead("Race");
  e.scenes.load_now(e, "Menu");
  run(e, 3);
  EXPECT_NE(e.world.find("menu"), nullptr) << "the menus play while it is prepared";
  // Still 0 with background loads awaited: a frame waits for a load that was asked for, not for
  // work merely started ahead.
  EXPECT_EQ(prepared, 0);
  release = true;
  auto op = e.scenes.load_async("Race");
  run(e, 1);
  EXPECT_TRUE(op->done());
  EXPECT_NE(e.world.find("built 1"), nullptr);
  EXPECT_EQ(prepared, 1) << "prepared once";
  EXPECT_FALSE(e.scenes.prepared_ahead("Race"));

  // Taken once: loading it again prepares it again; a load of another scene at once (not
  // in the background) takes its own preparation ahead too.
  e.scenes.load("Race");
  run(e, 1);
  EXPECT_EQ(prepared, 2);
  e.scenes.prepare_ahead("Other");
  e.scenes.load("Other");
  run(e, 1);
  EXPECT_NE(e.world.find("built 2"), nullptr);
  // Twice for Race and once for Other, whose load took the work started ahead instead of preparing
  // a second time.
  EXPECT_EQ(prepared, 3);
  e.scenes.prepare_ahead("Race");
  e.scenes.load("Other");
  run(e, 1);
  EXPECT_TRUE(e.scenes.prepared_ahead("Race")) << "another scene's load does not take the race's work";
  // The work for Race, the fifth preparation, may still be running. Waiting makes the count final,
  // and it also keeps the worker from using prepared and release after they are gone, since they
  // are destroyed before the engine declared above them.
  e.scenes.wait_for_background();
  EXPECT_EQ(prepared, 5);
}

TEST(Scenes, APreparationLetGoIsNeitherWaitedForNorTaken) {
  // A player backs out of the car store, or picks another level: the level being prepared
  // is let go without the menus waiting for it, and a later load prepares afresh.
  Engine e;
  std::atomic<bool> release_slow{false};
  std::atomic<int> prepared{0};
  e.scenes.catalogue.add("Slow", {[&]() -> std::shared_ptr<void> {
                                    while (!release_slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    ++prepared;
                                    return std::make_shared<int>(1);
                                  },
                                  [](Engine& en, std::shared_ptr<void>) { en.world.create("slow"); }});
  e.scenes.catalogue.add("Quick", {[&]() -> std::shared_ptr<void> {
                                     ++prepared;
                                     return std::make_shared<int>(2);
                                   },
                                   [](Engine& en, std::shared_ptr<void>) { en.world.create("quick"); }});
  e.scenes.prepare_ahead("Slow");
  // One preparation is kept ahead at a time, so asking for Quick lets go of Slow.
  e.scenes.prepare_ahead("Quick");  // returns at once though Slow is still running
  EXPECT_FALSE(e.scenes.prepared_ahead("Slow"));
  EXPECT_TRUE(e.scenes.prepared_ahead("Quick"));
  e.scenes.drop_ahead();
  EXPECT_FALSE(e.scenes.prepared_ahead("Quick"));
  run(e, 3);  // frames go on while the dropped work runs
  // Must come before the load: the fresh preparation of Slow waits for this flag too, and the load
  // would wait for it without end.
  release_slow = true;
  e.scenes.load("Slow");
  run(e, 1);
  EXPECT_NE(e.world.find("slow"), nullptr);
  // Dropped work still runs to its end and counts itself, so the total of 3 is settled only after
  // this wait.
  e.scenes.wait_for_background();
  EXPECT_EQ(prepared, 3) << "Slow twice (the dropped one and its load), Quick once";
}

TEST(Frame, AppPauseAndFocusReachActiveComponentsOnly) {
  struct Listener : Component {
    std::vector<std::string> heard;
    void on_app_pause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
    void on_app_focus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
  };
  Engine e;
  auto& awake = e.world.create("awake").add<Listener>();
  GameObject& sleeper = e.world.create("sleeper");
  auto& asleep = sleeper.add<Listener>();
  sleeper.set_active(false);
  // Reaches the components during the call, without a frame. The inactive object misses the news
  // for good; nothing is queued for it.
  e.notify_app_focus(false);
  e.notify_app_pause(true);
  e.notify_app_pause(false);
  EXPECT_EQ(awake.heard, (std::vector<std::string>{"blur", "pause", "resume"}));
  EXPECT_TRUE(asleep.heard.empty());
}

TEST(Scenes, ANewSceneStartsItsPhysicsStepsAfresh) {
  // However many frames ran before the load (a background preparation takes a varying
  // number), the new scene sees the same physics steps in the same frames.
  auto steps_after_load = [](int frames_before) {
    Engine e;
    e.scenes.catalogue.add("Race", {nullptr, [](Engine&, std::shared_ptr<void>) {}});
    std::vector<int> per_frame;
    int steps = 0;
    e.hooks.physics_step.push_back([&](float) { ++steps; });
    run(e, frames_before);
    e.scenes.load("Race");
    run(e, 1);
    for (int i = 0; i < 12; ++i) {
      // Reset for each frame, so an entry holds the steps of one frame and the comparison covers
      // their timing, not just their sum.
      steps = 0;
      run(e, 1);
      per_frame.push_back(steps);
    }
    return per_frame;
  };
  auto reference = steps_after_load(1);
  // Leftover time would differ if it were carried over the load: two frames are 33.3 ms, one step
  // of 20 ms and 13.3 ms left, while three frames leave 10 ms. The steps would then fall in other
  // frames.
  for (int before : {2, 3, 4, 7}) EXPECT_EQ(steps_after_load(before), reference) << before;
}

// Work split over threads: every index handed out exactly once whatever the count, and a
// piece that fails is reported after all pieces have finished (none is left running on
// results the caller is about to drop).
TEST(Parallel, RangesCoverEveryIndexOnceAndFailuresComeBack) {
  // No work at all, a single index, a count that may be below the number of threads, and a large
  // one.
  for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
    std::vector<std::atomic<int>> hits(count);
    engine::parallel_ranges(count, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) ++hits[i];
    });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << count << " " << i;
  }
  std::atomic<int> finished{0};
  EXPECT_THROW(engine::parallel_ranges(64,
                                       [&](size_t begin, size_t) {
                                         if (begin == 0) throw std::runtime_error("bad row");
                                         // Keeps the other ranges busy after the first has thrown,
                                         // so a call that passed the exception on without waiting
                                         // for them would be caught with a lower count.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         ++finished;
                                       }),
               std::runtime_error);
  // The 64 indexes are split into one range for each worker thread, and all but the throwing one
  // finish: with 8 threads, 7.
  EXPECT_EQ(finished.load(), int(engine::worker_threads()) - 1);

  for (size_t count : {size_t(0), size_t(2), size_t(50)}) {
    std::vector<std::atomic<int>> hits(count);
    engine::parallel_items(count, [&](size_t i) { ++hits[i]; });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << count << " " << i;
  }
  EXPECT_THROW(engine::parallel_items(8, [](size_t i) { if (i == 5) throw std::runtime_error("bad piece"); }),
               std::runtime_error);

  int a = 0, b = 0;
  // The call returns only when both pieces are done, so plain ints can be read here without
  // atomics.
  engine::run_together({[&] { a = 1; }, [&] { b = 2; }});
  EXPECT_EQ(a + b, 3);
  // The exception reaches the caller with its own type, even when it comes from a piece other than
  // the first.
  EXPECT_THROW(engine::run_together({[] {}, [] { throw std::logic_error("second"); }}), std::logic_error);
}
