// The physics world on real Bullet, through the real frame function: bodies resting on a
// triangle mesh, contact and trigger events on both objects, kinematic pushing, teleports,
// freezing, removal, and repeatable results.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

// A frame is shorter than the physics step, which is 0.02 s: in VelocityAndPlacementSetAndRead one
// step at 2 m/s moves a body 0.04 m. Some frames therefore take no step, and 30 frames (0.5 s)
// make about 25 steps, so tests that count steps read steps_taken() instead of counting frames.
constexpr double kFrame = 1.0 / 60.0;

// A flat square of ground, split into a grid of triangles like a level's terrain.
void make_ground(GameObject& o, float half = 20.0f, int cells = 8) {
  std::vector<glm::vec3> v;
  std::vector<uint32_t> idx;
  // Vertices go row by row along x, (cells + 1) to a row. With the defaults that is 81 points, 5 m
  // apart, from -20 to 20 on both axes, and one of them lies exactly at the origin.
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      v.push_back({-half + 2 * half * x / cells, 0.0f, -half + 2 * half * z / cells});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // The cell's four corners: a and b on this row, c and d on the next. With 8 cells, x = 2 and
      // z = 1 give a = 11, b = 12, c = 20, d = 21.
      uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
      // Both triangles are wound so that their normals point up: from a, the edge to c (+z)
      // crossed with the edge to b (+x) gives +y.
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  o.add<Collider>().set_mesh(v, idx);
}

// One received event, copied out so that tests can look at it after the frame that delivered it.
struct Event {
  std::string kind;
  std::string other_tag;
  // The world's step count when the event arrived, which lets a test check that both objects heard
  // of it in the same step.
  long step;
  glm::vec3 normal;
};

// Writes down every physics event its object receives.
struct Journal : Component {
  std::vector<Event> events;
  void on_contact_stay(const Contact& c) override { note("stay", c); }
  void on_contact_exit(const Contact& c) override { note("exit", c); }
  void on_trigger_enter(const Contact& c) override { note("enter", c); }
  void note(const char* kind, const Contact& c) {
    // The tag is copied into a string of its own, so the record does not depend on the contact
    // after the handler returns. The world is looked up as an engine service, so a Journal needs a
    // PhysicsWorld attached to its engine.
    events.push_back(
        {kind, std::string(c.other_tag), engine().services.get<PhysicsWorld>()->steps_taken(), c.normal});
  }
  int count(const std::string& kind) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise; a kind that was never noted counts 0.
    for (auto& e : events) n += e.kind == kind;
    return n;
  }
};

// Gives each test a fresh engine and physics world. Tests build their scene first and then call
// run(); a test that casts rays or steps without running a frame calls initialize_pending()
// itself, so that new objects get their bodies.
class Physics : public ::testing::Test {
 protected:
  Physics() { physics.attach(engine); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.run_frame(kFrame);
  }
  // The tag can be chosen, but the object's name stays "Ground", which the ray tests compare
  // against. The surface lies at y = 0.
  GameObject& ground(const char* tag = "Ground") {
    GameObject& g = engine.world.create("Ground");
    g.set_tag(tag);
    make_ground(g);
    return g;
  }
  // A cube of 1 m whose position is its centre, so it rests on the ground at y = 0.5. Settings
  // made on the returned object before the first frame are in place when its body is built.
  GameObject& crate(glm::vec3 at, float mass = 10.0f, const char* tag = "Crate") {
    GameObject& c = engine.world.create("Crate", at);
    c.set_tag(tag);
    c.add<Collider>().set_box(glm::vec3(1.0f));
    c.add<RigidBody>(mass);
    return c;
  }

  // Declared before the physics world, so it is destroyed after it: members go in reverse order,
  // and the world is attached to this engine.
  Engine engine;
  PhysicsWorld physics;
};

}  // namespace

// Checks the fall and the rest separately. Half a second must drop the box by 0.5 m, which takes
// an acceleration of at least 4 m/s²; a box that hung in the air would fail there, and one that
// slipped through the mesh would fail the height check after it.
TEST_F(Physics, BoxFallsOntoTheGroundMeshAndComesToRest) {
  ground();
  GameObject& box = crate({0, 5, 0});
  run(30);
  EXPECT_LT(box.transform().position().y, 4.5f) << "gravity pulls the box down";
  run(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f) << "the box sits on the mesh";
  EXPECT_LT(glm::length(box.get<RigidBody>()->velocity()), 0.05f);
  EXPECT_EQ(engine.services.get<PhysicsWorld>(), &physics);
}

TEST_F(Physics, EveryShapeComesToRestAtItsOwnSize) {
  struct Case {
    const char* name;
    std::function<void(Collider&)> shape;
    float rest_height;  // of the object's origin
  };
  const Case cases[] = {
      {"box",
       [](Collider& c) {
         c.set_box({2, 0.6f, 1});
       },
       0.3f},
      {"sphere", [](Collider& c) { c.set_sphere(0.4f); }, 0.4f},
      {"capsule", [](Collider& c) { c.set_capsule(0.3f, 2.0f); }, 1.0f},
      {"offset box",
       [](Collider& c) {
         c.set_box({1, 1, 1}, {0, 0.5f, 0});
       },
       0.0f},
  };
  ground();
  std::vector<GameObject*> bodies;
  float x = -9;
  for (const Case& c : cases) {
    // The x += 4 inside the argument places the bodies at -5, -1, 3 and 7, far enough apart not to
    // touch each other.
    GameObject& o = engine.world.create(c.name, {x += 4, 3, 0});
    c.shape(o.add<Collider>());
    // Damping the turning helps the capsule stay upright; lying on its side it would rest at its
    // radius, 0.3, and not at 1.0.
    o.add<RigidBody>(2.0f).angular_damping = 0.5f;
    bodies.push_back(&o);
  }
  run(240);
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(bodies[i]->transform().position().y, cases[i].rest_height, 0.03f) << cases[i].name;
}

// Both sides keep a journal, so the test covers delivery to the static ground as well as to the
// moving box. The box stands over a mesh vertex where six triangles meet, so one stay per step
// also means that its many touching points are reported as a single event.
TEST_F(Physics, ContactStayEveryStepWhileRestingThenExitWhenLifted) {
  Journal& g = ground().add<Journal>();
  GameObject& box = crate({0, 0.6f, 0});
  Journal& b = box.add<Journal>();
  run(60);  // settle
  // Landing has already noted events; they are dropped so that the counts below cover exactly the
  // steps measured from here.
  g.events.clear();
  b.events.clear();
  long before = physics.steps_taken();
  run(30);
  long steps = physics.steps_taken() - before;
  ASSERT_GT(steps, 20);
  for (Journal* j : {&g, &b}) {
    EXPECT_EQ(j->count("stay"), steps) << "one stay per step, for both objects";
    EXPECT_EQ(j->count("exit"), 0);
  }
  EXPECT_EQ(b.events.back().other_tag, "Ground");
  EXPECT_EQ(g.events.back().other_tag, "Crate");
  // The normal points from the other object towards the one that receives the event, so the two
  // journals see opposite signs.
  EXPECT_GT(b.events.back().normal.y, 0.9f) << "the box is pushed up, away from the ground";
  EXPECT_LT(g.events.back().normal.y, -0.9f);

  g.events.clear();
  b.events.clear();
  // Lifted far enough that the 0.1 s run below cannot bring it back to the ground, which would add
  // stay events after the exit.
  box.get<RigidBody>()->set_position({0, 3, 0});
  run(6);
  for (Journal* j : {&g, &b}) {
    ASSERT_EQ(j->count("exit"), 1) << "exit once, in the step they part";
    EXPECT_EQ(j->count("stay"), 0);
  }
  EXPECT_EQ(b.events[0].other_tag, "Ground");
  EXPECT_EQ(g.events[0].other_tag, "Crate");
  EXPECT_EQ(b.events[0].step, g.events[0].step);
}

// The zone spans x from -2 to 2, so the ball of radius 0.5 overlaps it while its centre goes from
// -2.5 to 2.5. At 6 m/s that is about 0.83 s, or some 40 steps, and still a single enter is
// expected on each side.
TEST_F(Physics, TriggerEnterOncePerEntryToBothObjects) {
  GameObject& zone = engine.world.create("Finish", {0, 0, 0});
  zone.set_tag("Finish");
  zone.add<Collider>().set_box({4, 4, 4}).set_trigger();
  Journal& z = zone.add<Journal>();

  GameObject& ball = engine.world.create("Ball", {-6, 0, 0});
  ball.set_tag("Player");
  ball.add<Collider>().set_sphere(0.5f);
  auto& rb = ball.add<RigidBody>(1.0f);
  // Without gravity the ball keeps its height and flies straight through; with it, the ball would
  // have dropped well below the zone by the time it got there.
  rb.use_gravity = false;
  Journal& p = ball.add<Journal>();
  rb.set_velocity({6, 0, 0});

  run(120);  // crosses the 4 m zone and flies on
  ASSERT_GT(ball.transform().position().x, 3.0f);
  EXPECT_EQ(z.count("enter"), 1);
  EXPECT_EQ(p.count("enter"), 1);
  EXPECT_EQ(z.events.at(0).other_tag, "Player");
  EXPECT_EQ(p.events.at(0).other_tag, "Finish");
  EXPECT_EQ(z.count("stay") + z.count("exit"), 0) << "triggers do not report contacts";
  EXPECT_NEAR(ball.get<RigidBody>()->velocity().x, 6.0f, 1e-3f) << "a trigger does not push";

  rb.set_velocity({-6, 0, 0});  // back through: a second entry
  run(120);
  ASSERT_LT(ball.transform().position().x, -3.0f);
  EXPECT_EQ(z.count("enter"), 2);
  EXPECT_EQ(p.count("enter"), 2);
}

// The sensor is a child without a body of its own, 3 m wide around the car. It reaches below y = 0
// as well, so the count of 0 shows that neither the car carrying it nor the static ground counts
// as entering.
TEST_F(Physics, TriggerRidingOnABodyIgnoresThatBody) {
  ground();
  GameObject& car = crate({0, 0.6f, 0}, 10.0f, "Player");
  GameObject& sensor = engine.world.create("Sensor", {0, 0.6f, 0});
  sensor.transform().set_parent(&car.transform());
  sensor.add<Collider>().set_box({3, 3, 3}).set_trigger();
  Journal& s = sensor.add<Journal>();
  run(30);
  EXPECT_EQ(s.count("enter"), 0);

  // Its underside starts at 3.5 and the sensor's top is at about 2.0, so it has 1.5 m to fall
  // before it enters, well within the second that follows.
  crate({0, 4, 0}, 1.0f, "Crate");  // dropped into the sensor
  run(60);
  ASSERT_EQ(s.count("enter"), 1);
  EXPECT_EQ(s.events[0].other_tag, "Crate");
}

// The pusher's front face starts at x = -2.5 and the crate's near face at -0.5, so the first 2 m
// close the gap. The pusher ends at x = 3 with its face at 3.5, which puts a crate still touching
// it near x = 4.
TEST_F(Physics, KinematicBodyMovedByItsTransformPushesADynamicBody) {
  ground();
  GameObject& box = crate({0, 0.5f, 0});
  GameObject& pusher = engine.world.create("Pusher", {-3, 1.0f, 0});
  pusher.add<Collider>().set_box({1, 2, 3});
  pusher.add<RigidBody>().is_kinematic = true;
  run(20);
  const float start = box.transform().position().x;
  for (int i = 0; i < 120; ++i) {  // 3 m/s for two seconds
    // Moved through the transform, not through a velocity: 0.05 m a frame, 6 m over the 120
    // frames. The physics has to work out the motion from the change of place in order to shove
    // the crate.
    pusher.transform().set_position(pusher.transform().position() + glm::vec3(3.0f * kFrame, 0, 0));
    run(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-3f)
      << "kinematic bodies are not pushed back";
  EXPECT_GT(box.transform().position().x - start, 2.0f) << "the crate is shoved ahead";
  EXPECT_GT(box.transform().position().x, pusher.transform().position().x);
}

TEST_F(Physics, VelocityAndPlacementSetAndRead) {
  GameObject& o = engine.world.create("Body", {1, 2, 3});
  o.add<Collider>().set_sphere(0.5f);
  auto& rb = o.add<RigidBody>(2.0f);
  rb.use_gravity = false;
  // Without damping the spin set below still reads 1.0 after a step.
  rb.angular_damping = 0.0f;
  rb.set_velocity({2, 0, -1});  // before the body exists: taken when it is built
  rb.set_angular_velocity({0, 1, 0});
  // Builds the body without running a frame, so that step() below advances it by exactly one step:
  // x goes from 1 to 1.04 and z from 3 to 2.98.
  engine.world.initialize_pending();
  physics.step();
  EXPECT_NEAR(glm::distance(rb.velocity(), glm::vec3(2, 0, -1)), 0.0f, 1e-5f);
  EXPECT_NEAR(rb.angular_velocity().y, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(rb.position(), glm::vec3(1.04f, 2, 2.98f)), 0.0f, 1e-4f);

  rb.set_position({10, 0, 0});  // teleport
  // The new place must read back at once and exactly, before a step has run.
  EXPECT_EQ(rb.position(), glm::vec3(10, 0, 0));
  physics.step();
  EXPECT_NEAR(glm::distance(rb.position(), glm::vec3(10.04f, 0, -0.02f)), 0.0f, 1e-4f)
      << "a teleport keeps the velocity";

  o.transform().set_position({-5, 1, 0});  // moving the object by hand teleports too
  physics.step();
  EXPECT_NEAR(glm::distance(rb.position(), glm::vec3(-4.96f, 1, -0.02f)), 0.0f, 1e-4f);

  // Both motions are stopped so that the turn set next is the only change: the rotation must stay
  // as set and the position must not drift.
  rb.set_velocity({0, 0, 0});
  rb.set_angular_velocity({0, 0, 0});
  glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  rb.set_rotation(turned);
  physics.step();
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(rb.rotation(), turned)), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(rb.position(), glm::vec3(-4.96f, 1, -0.02f)), 0.0f, 1e-4f);
}

// While frozen, velocity() reads the motion set aside although the body stands still, and
// unfreeze() hands that same motion back. A velocity set in between replaces the kept one, so a
// body stopped while frozen starts again at rest and not at its old speed.
TEST_F(Physics, FreezeKeepsTheMotionAsideAndUnfreezeGivesItBack) {
  GameObject& o = engine.world.create("Body", {0, 10, 0});
  o.add<Collider>().set_box({1, 1, 2});
  auto& rb = o.add<RigidBody>(5.0f);
  rb.set_velocity({4, 0, 0});
  rb.set_angular_velocity({0, 0.5f, 0});
  run(10);
  const glm::vec3 v = rb.velocity(), w = rb.angular_velocity();
  rb.freeze();
  const glm::vec3 held_at = o.transform().position();
  run(60);
  EXPECT_EQ(o.transform().position(), held_at) << "frozen: no gravity, no motion";
  EXPECT_EQ(rb.velocity(), v) << "the kept velocity reads back";
  rb.unfreeze();
  EXPECT_NEAR(glm::distance(rb.velocity(), v), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(rb.angular_velocity(), w), 0.0f, 1e-5f);
  run(6);
  // At 4 m/s the 6 frames (0.1 s) carry it about 0.4 m; the limit of 0.3 leaves room for one step
  // more or less.
  EXPECT_GT(o.transform().position().x, held_at.x + 0.3f);
  EXPECT_LT(o.transform().position().y, held_at.y);

  rb.freeze();
  rb.set_velocity({0, 0, 0});  // stopped while frozen (a reset during a pause)
  rb.unfreeze();
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
}

// There is no ground here, so a shelf that was not held would fall away with the box. freeze() is
// called before the body is built and must still take hold. The shelf's top is at 2.25, which puts
// the centre of the 1 m box at 2.75.
TEST_F(Physics, FrozenBodyStillBlocksOthers) {
  GameObject& shelf = engine.world.create("Shelf", {0, 2, 0});
  shelf.add<Collider>().set_box({4, 0.5f, 4});
  shelf.add<RigidBody>(50.0f).freeze();
  GameObject& box = crate({0, 4, 0});
  run(120);
  EXPECT_NEAR(box.transform().position().y, 2.75f, 0.05f);
  EXPECT_NEAR(shelf.transform().position().y, 2.0f, 1e-5f);
}

TEST_F(Physics, CollidersOnChildrenFormOneBodyAndEventsGoToTheBodysObject) {
  Journal& g = ground().add<Journal>();
  GameObject& car = engine.world.create("Car", {0, 2, 0});
  car.set_tag("Player");
  auto& rb = car.add<RigidBody>(100.0f);
  // A low centre of mass helps the car land flat; the upright check at the end relies on it not
  // tipping over.
  rb.center_of_mass = {0, -0.3f, 0};
  // The journal sits on the object with the RigidBody, not on the parts that touch the ground, so
  // the stay events below show that contacts of child colliders are passed up to it.
  Journal& c = car.add<Journal>();
  for (float z : {-1.0f, 1.0f}) {
    GameObject& part = engine.world.create("Part", {0, 2, z});
    // Parenting keeps the world placement: the roof, created 0.5 m above the car, is expected 0.5
    // m above it again at the end (0.75 against 0.25).
    part.transform().set_parent(&car.transform());
    part.add<Collider>().set_box({1, 0.5f, 1});
  }
  GameObject& roof = engine.world.create("Roof", {0, 2.5f, 0});
  roof.transform().set_parent(&car.transform());
  roof.add<Collider>().set_box({1, 0.5f, 1});
  run(180);
  EXPECT_EQ(physics.body_count(), 2u) << "one compound body and the ground";
  EXPECT_NEAR(car.transform().position().y, 0.25f, 0.03f) << "the lowest parts rest on the ground";
  EXPECT_NEAR(roof.transform().position().y, 0.75f, 0.03f) << "children ride along";
  EXPECT_GT(glm::dot(car.transform().up(), glm::vec3(0, 1, 0)), 0.999f);
  ASSERT_GT(c.count("stay"), 0);
  EXPECT_EQ(c.events.back().other_tag, "Ground");
  EXPECT_EQ(g.events.back().other_tag, "Player");
}

// Covers three ways out of the world: destroying an object, which shows in the count after the
// next frame, switching it off, and unloading the scene, which must empty the world at once
// without a frame in between.
TEST_F(Physics, DestroyedAndInactiveBodiesLeaveTheWorld) {
  GameObject& g = ground();
  GameObject& box = crate({0, 0.5f, 0});
  GameObject& other = crate({5, 0.5f, 0});
  run(10);
  EXPECT_EQ(physics.body_count(), 3u);
  engine.world.destroy(other);
  run(1);
  EXPECT_EQ(physics.body_count(), 2u);

  g.set_active(false);
  run(30);
  EXPECT_LT(box.transform().position().y, -0.5f) << "an inactive ground holds nothing";
  g.set_active(true);
  // The box has fallen through the level of the ground by now. It is put back above the surface
  // and its falling speed is cleared, so that it only has to drop 0.5 m onto the ground again.
  box.get<RigidBody>()->set_position({0, 1, 0});
  box.get<RigidBody>()->set_velocity({0, 0, 0});
  run(60);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f) << "active again, it holds";

  engine.world.unload_scene_objects();
  EXPECT_EQ(physics.body_count(), 0u);
  run(2);  // steps on an empty world
}

// Handlers run while the world is delivering its events, so destroying or teleporting the other
// object there must not upset that delivery. The zone's top is at y = 1 and each crate's underside
// starts at 2.5, so a crate enters after about 0.55 s, within the 40 frames.
TEST_F(Physics, HandlersMayDestroyAndMoveObjects) {
  // The finish zone removes whatever enters it and moves the next one away.
  struct Eater : Component {
    int eaten = 0;
    void on_trigger_enter(const Contact& c) override {
      ++eaten;
      if (eaten == 1) {
        world().destroy(*c.other);
      } else {
        // The body is used without a check, which holds here because the crates are the only
        // objects that come into the zone.
        c.other->get<RigidBody>()->set_position({0, 20, 0});
      }
    }
  };
  GameObject& zone = engine.world.create("Zone");
  zone.add<Collider>().set_box({6, 2, 6}).set_trigger();
  Eater& eater = zone.add<Eater>();
  GameObject& first = crate({0, 3, 0});
  // The plain reference is no longer valid once the crate is destroyed; the ObjectRef can still be
  // asked and then tests false.
  ObjectRef first_ref = first.ref();
  run(40);
  EXPECT_EQ(eater.eaten, 1);
  EXPECT_FALSE(first_ref) << "destroyed at the end of that frame";
  GameObject& second = crate({0, 3, 0});
  run(40);
  EXPECT_EQ(eater.eaten, 2);
  EXPECT_GT(second.transform().position().y, 10.0f);
}

// The same ray is cast twice: first it stops on the box's top at 5 + 0.5 = 5.5, which is 4.5 from
// its start, then with the box ignored it passes the trigger between 1.5 and 2.5 and reaches the
// ground.
TEST_F(Physics, RaycastSkipsTriggersAndTheIgnoredBody) {
  GameObject& g = ground();
  g.get<Collider>()->friction = 0.3f;
  // Applies the friction just changed on the collider; the ray result below must report 0.3.
  g.get<Collider>()->refresh();
  GameObject& zone = engine.world.create("Zone", {0, 2, 0});
  zone.add<Collider>().set_box({4, 1, 4}).set_trigger();
  GameObject& box = crate({0, 5, 0});
  // Holds the box in place, so the expected hit height does not depend on how far it has fallen.
  box.get<RigidBody>()->freeze();
  engine.world.initialize_pending();

  auto hit = physics.raycast({0, 10, 0}, {0, -10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &box);
  EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

  hit = physics.raycast({0, 10, 0}, {0, -10, 0}, &box);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &g) << "through the ignored body and the trigger";
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
  EXPECT_GT(hit->normal.y, 0.99f);
  EXPECT_FLOAT_EQ(hit->friction, 0.3f);

  EXPECT_FALSE(physics.raycast({30, 10, 0}, {30, -10, 0})) << "off the ground: nothing";
}

// Static pieces and triggers rest between steps (nothing refreshes their bounds unless
// they move): moved by hand, directly or through a parent, they are found where they are.
TEST_F(Physics, StaticPiecesAndTriggersMovedByHandAreFoundAtTheirNewPlace) {
  // Three levels, land over scenery over wall, start at the origin, and the moves below add up:
  // 10, then 10 - 15 = -5, then -5 + 3 = -2. The half turn puts the wall's offset of 10 on the
  // other side of the scenery at -12, giving -22. The wall is 2 m wide, so from the first move on
  // it no longer covers x = 0.
  GameObject& land = engine.world.create("Land");
  GameObject& scenery = engine.world.create("Scenery");
  scenery.transform().set_parent(&land.transform());
  GameObject& wall = engine.world.create("Wall", {0, 0, 0});
  wall.transform().set_parent(&scenery.transform());
  wall.add<Collider>().set_box({2, 2, 2});
  GameObject& zone = engine.world.create("Zone", {0, 0, 20});
  zone.add<Collider>().set_box({2, 2, 2}).set_trigger();
  Journal& z = zone.add<Journal>();
  run(5);
  auto wall_at = [&](float x) {
    auto hit = physics.raycast({x, 10, 0}, {x, -10, 0});
    return hit && hit->object == &wall;
  };
  ASSERT_TRUE(wall_at(0.0f));
  struct Move {
    const char* how;
    std::function<void()> move;
    float x;
  };
  const Move moves[] = {
      {"the piece itself", [&] { wall.transform().local_position.x = 10.0f; }, 10.0f},
      {"its parent", [&] { scenery.transform().local_position.x = -15.0f; }, -5.0f},
      {"its parent's parent", [&] { land.transform().local_position.x = 3.0f; }, -2.0f},
      {"a turn of its parent",
       [&] { scenery.transform().local_rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)); },
       -22.0f},
  };
  for (const Move& m : moves) {
    m.move();
    run(2);  // at least one step
    EXPECT_TRUE(wall_at(m.x)) << m.how;
    EXPECT_FALSE(wall_at(0.0f)) << m.how;
  }
  // Switched off through a parent: out of the world until switched on again.
  land.set_active(false);
  run(2);
  EXPECT_FALSE(wall_at(-22.0f)) << "its parent's parent switched off";
  land.set_active(true);
  run(2);
  EXPECT_TRUE(wall_at(-22.0f)) << "switched on again";
  // The trigger moved across the path of a ball that would have missed it.
  zone.transform().set_position({0, 0, 5});
  // Flies along z = 5. The zone was created at z = 20, so an enter event can only come from its
  // new place.
  GameObject& ball = engine.world.create("Ball", {-6, 0, 5});
  ball.add<Collider>().set_sphere(0.5f);
  auto& rb = ball.add<RigidBody>(1.0f);
  rb.use_gravity = false;
  rb.set_velocity({6, 0, 0});
  run(120);
  EXPECT_EQ(z.count("enter"), 1);
}

// Guards against a remembered body going stale: the ignored object first has no body, then gets
// one, then has its collider changed. If the old body were still the one skipped, the ray would
// stop on the box and not on the ground.
TEST_F(Physics, TheIgnoredBodyIsLookedUpAfreshWhenBodiesChange) {
  ground();
  GameObject& box = engine.world.create("Box", {0, 5, 0});
  auto ray = [&] {
    // Builds what was added since the last call, because no frame runs in this test.
    engine.world.initialize_pending();
    auto hit = physics.raycast({0, 10, 0}, {0, -10, 0}, &box);
    return hit ? hit->object->name() : std::string("nothing");
  };
  EXPECT_EQ(ray(), "Ground") << "no body yet";
  box.add<Collider>().set_box(glm::vec3(1.0f));
  box.add<RigidBody>(10.0f).freeze();
  EXPECT_EQ(ray(), "Ground") << "its new body";
  box.get<Collider>()->set_box(glm::vec3(2.0f));
  EXPECT_EQ(ray(), "Ground") << "rebuilt with a changed collider";
  EXPECT_EQ(physics.raycast({0, 10, 0}, {0, -10, 0})->object, &box) << "not ignored: the box";
}

// Ground as a grid of heights, away from the world's origin and tilted, with a surface
// number of its own on every face: each face's middle is found at its height, with its
// own number and a normal facing up, and a box dropped on a slope comes to rest on it.
TEST_F(Physics, GridOfHeightsReportsEachFacesHeightAndSurface) {
  const int columns = 5, rows = 4;
  const float cell = 2.0f;
  const glm::vec2 corner(10.0f, -3.0f);
  std::vector<float> heights;
  // Heights are stored row by row, index r * columns + c; at c = 2, r = 1 the value is 1 + 1 -
  // 0.25 + 0.6 = 2.35. The remainder term bends each cell along its diagonal, so its two faces lie
  // in different planes and a wrong split would show in the heights.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) heights.push_back(1.0f + 0.5f * float(c) - 0.25f * float(r) + 0.3f * float((c * r) % 3));
  std::vector<uint8_t> surfaces;
  // Two faces to a cell, 4 x 3 cells, so the surfaces are numbered 1 to 24. Starting at 1 keeps
  // the first face distinct from a surface left at 0.
  for (int f = 0; f < (columns - 1) * (rows - 1) * 2; ++f) surfaces.push_back(uint8_t(f + 1));
  auto grid = PhysicsMesh::build_grid(columns, rows, cell, corner, heights, surfaces);
  ASSERT_FALSE(grid->empty());
  EXPECT_EQ(grid->triangle_count(), surfaces.size());
  // The mesh is held relative to its own origin, so the object has to stand there for the corner
  // given to build_grid to come out at its place in the world.
  GameObject& ground = engine.world.create("Ground", grid->origin());
  ground.add<Collider>().set_mesh(grid);
  engine.world.initialize_pending();

  auto corner_at = [&](int c, int r) {
    return glm::vec3(corner.x + cell * float(c), heights[size_t(r * columns + c)], corner.y + cell * float(r));
  };
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c)
      for (int k = 0; k < 2; ++k) {
        // The face at the cell's (c, r) corner, then the one across the diagonal.
        glm::vec3 mid = k == 0 ? (corner_at(c, r) + corner_at(c, r + 1) + corner_at(c + 1, r)) / 3.0f
                               : (corner_at(c + 1, r) + corner_at(c, r + 1) + corner_at(c + 1, r + 1)) / 3.0f;
        // Faces count along the row, two to a cell: c = 2, r = 1, k = 1 gives (1 * 4 + 2) * 2 + 1
        // = 13, which carries surface 14.
        const int face = (r * (columns - 1) + c) * 2 + k;
        auto hit = physics.raycast(mid + glm::vec3(0, 10, 0), mid - glm::vec3(0, 10, 0));
        ASSERT_TRUE(hit) << "face " << face;
        EXPECT_NEAR(hit->point.y, mid.y, 1e-3f) << "face " << face;
        EXPECT_EQ(hit->surface, face + 1) << "face " << face;
        EXPECT_GT(hit->normal.y, 0.5f) << "face " << face;
        EXPECT_EQ(hit->object, &ground);
      }
  EXPECT_FALSE(physics.raycast({corner.x - 1, 10, 0}, {corner.x - 1, -10, 0})) << "beside the grid: nothing";

  // Dropped from a little above the middle, it lands and stays on the faces.
  GameObject& box = crate({corner.x + 4.0f, 4.5f, corner.y + 3.0f});
  run(40);
  const glm::vec3 at = box.transform().position();
  // The ray starts at the centre of the box, so the box itself is ignored. A unit cube's centre is
  // 0.5 from a face and about 0.87 from a corner, which is why the distance must lie between 0.3
  // and 0.9.
  auto below = physics.raycast(at, at - glm::vec3(0, 5, 0), &box);
  ASSERT_TRUE(below) << "the box is still over the grid";
  EXPECT_GT(at.y - below->point.y, 0.3f) << "not sunk into the faces";
  EXPECT_LT(at.y - below->point.y, 0.9f) << "lying on them";

  // A single column has no cells, and two heights do not fill a 5 x 4 grid. Both give an empty
  // mesh, not a null pointer.
  EXPECT_TRUE(PhysicsMesh::build_grid(1, 4, cell, corner, heights)->empty());
  EXPECT_TRUE(PhysicsMesh::build_grid(columns, rows, cell, corner, {1.0f, 2.0f})->empty());
}

// Position means the object's origin, not its centre of mass: the box still rests at 0.5 while its
// mass centre reads 0.5 - 0.4 = 0.1.
TEST_F(Physics, CentreOfMassOffsetKeepsTheObjectsPlacement) {
  ground();
  GameObject& box = crate({3, 0.5f, 0});
  box.get<RigidBody>()->center_of_mass = {0, -0.4f, 0};
  run(60);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box.transform().position().x, 3.0f, 0.01f);
  EXPECT_NEAR(box.get<RigidBody>()->world_center_of_mass().y, 0.1f, 0.03f);
}

// Same scene, same steps: the same bits, in another engine and world.
TEST(PhysicsDeterminism, SameInputsGiveIdenticalPositions) {
  // Engine and world are local, so each call starts from nothing and no state carries over from
  // the run before.
  auto simulate = []() {
    Engine engine;
    PhysicsWorld physics;
    physics.attach(engine);
    make_ground(engine.world.create("Ground"));
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 6; ++i) {
      // Each box is shifted and turned a little against the one below, so the falling stack
      // collides unevenly and a small difference early on would grow into different final places.
      GameObject& o = engine.world.create("Box", {0.3f * i, 1.0f + 1.2f * i, 0.1f * i},
                                          glm::angleAxis(0.3f * i, glm::vec3(0, 1, 0)));
      o.add<Collider>().set_box({1, 1, 1.5f});
      bodies.push_back(&o.add<RigidBody>(5.0f + i));
    }
    bodies[0]->set_velocity({1, 0, 2});
    for (int f = 0; f < 240; ++f) engine.run_frame(kFrame);
    uint64_t hash = 1469598103934665603ull;
    for (RigidBody* b : bodies) {
      glm::vec3 p = b->position();
      glm::quat q = b->rotation();
      // The raw bytes are hashed, so a difference in the last bit of one float changes the result;
      // comparing with a tolerance would hide it. The unsigned multiplication may wrap, which is
      // well defined.
      float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
      unsigned char bytes[sizeof values];
      std::memcpy(bytes, values, sizeof values);
      for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
  };
  uint64_t first = simulate();
  EXPECT_EQ(first, simulate());
  EXPECT_EQ(first, simulate());
}

// Short rays cast again and again near each other (a car's wheels) are answered from the
// pieces and mesh faces found near the first of them; they must meet exactly what Bullet's
// test of the whole world meets, also after resting pieces are moved, added or removed and
// with a body moving through them.
TEST_F(Physics, ShortRaysMeetWhatTheWholeWorldTestMeets) {
  // Bumpy ground: free faces on the west half, a grid of heights on the east half; a few
  // boxes on it, a kinematic slab sliding across.
  auto bump = [](float x, float z) { return 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.4f); };
  std::vector<glm::vec3> v;
  std::vector<uint32_t> idx;
  constexpr int kCells = 60;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells / 2; ++x) {
      const float px = -30.0f + float(x), pz = -30.0f + float(z);
      v.push_back({px, bump(px, pz), pz});
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells / 2; ++x) {
      // Rows of this half hold 31 points: x = 2, z = 1 gives a = 33, b = 34, c = 64, d = 65.
      uint32_t a = z * (kCells / 2 + 1) + x, b = a + 1, c = a + kCells / 2 + 1, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  engine.world.create("Ground").add<Collider>().set_mesh(v, idx);
  std::vector<float> heights;
  // The grid covers x from 0 to 30 and lies 0.05 lower than the free faces, so there is a small
  // step where the two grounds meet.
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells / 2; ++x) heights.push_back(bump(float(x), -30.0f + float(z)) - 0.05f);
  auto grid = PhysicsMesh::build_grid(kCells / 2 + 1, kCells + 1, 1.0f, {0.0f, -30.0f}, heights);
  engine.world.create("Field", grid->origin()).add<Collider>().set_mesh(grid);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 6; ++i) {
    // The rocks stand 8 m apart from x = -20 to 20, alternately at z = -1.3 and 1.3, which are the
    // two lines the wheel rays follow.
    GameObject& b = engine.world.create("Rock", {-20.0f + 8.0f * float(i), 0.2f, i % 2 ? 1.3f : -1.3f});
    b.add<Collider>().set_box({1.0f, 0.8f, 1.0f});
    boxes.push_back(&b);
  }
  GameObject& slab = engine.world.create("Slab", {0, 0.6f, -6});
  slab.add<Collider>().set_box({3, 0.2f, 3});
  auto& slab_body = slab.add<RigidBody>(1.0f);
  slab_body.is_kinematic = true;
  run(2);

  btDiscreteDynamicsWorld& world = physics.bullet_world();
  // The reference answer: a plain Bullet ray through the whole world. It leaves out objects
  // without contact response, matching the rule that raycast() skips triggers, so both search the
  // same set.
  auto whole_world = [&](const glm::vec3& from, const glm::vec3& to) {
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
               ClosestRayResultCallback::needsCollision(p);
      }
    } cb(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
    world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    return cb;
  };
  int rays = 0, hits = 0;
  auto compare_at = [&](float x, float z, const char* when) {
    for (glm::vec2 wheel : {glm::vec2(-0.8f, 1.3f), glm::vec2(0.8f, 1.3f), glm::vec2(-0.8f, -1.3f), glm::vec2(0.8f, -1.3f)}) {
      // Wheel rays are 2.4 m long and lean slightly in x. They start above the slab and the rocks
      // and end below the lowest ground, about -0.35.
      const glm::vec3 from(x + wheel.x, 1.5f, z + wheel.y), to(x + wheel.x + 0.05f, -0.9f, z + wheel.y);
      auto got = physics.raycast(from, to);
      auto want = whole_world(from, to);
      ++rays;
      // A failed ASSERT leaves this lambda only; the drive goes on with the next position.
      ASSERT_EQ(bool(got), want.hasHit()) << when << " at " << from.x << " " << from.z;
      if (!got) continue;
      ++hits;
      // Compared exactly, without a tolerance: the shortcut may narrow down what is tested but
      // must not change the arithmetic of the hit.
      EXPECT_EQ(got->point, glm::vec3(want.m_hitPointWorld.x(), want.m_hitPointWorld.y(), want.m_hitPointWorld.z()))
          << when << " at " << from.x << " " << from.z;
      const btVector3& n = want.m_hitNormalWorld;
      EXPECT_EQ(got->normal, glm::normalize(glm::vec3(n.x(), n.y(), n.z()))) << when;
    }
  };
  // A drive across, with the slab crossing the path and pieces changed on the way.
  for (int k = 0; k < 500; ++k) {
    const float x = -25.0f + 0.1f * float(k);
    // The slab starts 6 m ahead and falls back 0.05 m a frame relative to the car, so they meet at
    // k = 120 and the slab then drops behind. Its top at 0.7 is above the ground, so the wheel
    // rays must meet it while it passes.
    slab.transform().local_position = {x + 6.0f - 0.05f * float(k), 0.6f, 0.0f};
    if (k == 150) boxes[3]->transform().local_position = {x + 1.5f, 0.2f, -1.3f};  // moved into the way
    if (k == 250) engine.world.destroy(*boxes[4]);
    if (k == 350) {
      // At k = 350 the car is at x = 10, so the new rock appears 4 m ahead on the wheel line z =
      // 1.3 and is reached later in the drive.
      GameObject& late = engine.world.create("Late", {x + 4.0f, 0.2f, 1.3f});
      late.add<Collider>().set_box({1.0f, 0.8f, 1.0f});
    }
    run(1);
    compare_at(x, 0.0f, k < 150 ? "first stretch" : k < 250 ? "a rock moved" : k < 350 ? "a rock gone" : "a rock added");
  }
  // Two empty answers also agree, so nearly all rays must really hit something for the comparison
  // to mean anything.
  EXPECT_GT(hits, rays * 9 / 10);
}

// The ground's grid keeps the faces near the last box asked about (a car's body asks every
// step): box after box along a drive, and boxes far apart, it hands over the faces whose
// bounds meet the box exactly as Bullet's own grid does, in the same order.
TEST(GroundGrid, KeptFacesAreTheFacesBulletHandsOver) {
  constexpr int kColumns = 90, kRows = 70;
  constexpr float kCell = 1.5f;
  std::vector<float> heights;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) heights.push_back(2.0f * std::sin(float(c) * 0.2f) + std::cos(float(r) * 0.3f));
  auto grid = PhysicsMesh::build_grid(kColumns, kRows, kCell, {0.0f, 0.0f}, heights);
  ASSERT_FALSE(grid->empty());
  // Bullet centres a height field on the middle of its height range, so the exact lowest and
  // highest values are passed to bring both shapes into the same frame.
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  // The shape reads the heights through the pointer it is given and makes no copy, so the vector
  // must stay alive and unchanged while the shape is in use.
  btHeightfieldTerrainShape plain(kColumns, kRows, heights.data(), *lo, *hi, 1, false);
  plain.setLocalScaling(btVector3(kCell, 1.0f, kCell));

  // Collects the faces handed over, each as nine coordinates followed by part and index, so
  // comparing two lists checks corners, numbering and order together.
  struct Faces : btTriangleCallback {
    btVector3 low, high;
    std::vector<std::array<float, 11>> seen;
    void processTriangle(btVector3* t, int part, int index) override {
      if (!TestTriangleAgainstAabb2(t, low, high)) return;  // as Bullet's callbacks do first
      seen.push_back({t[0].x(), t[0].y(), t[0].z(), t[1].x(), t[1].y(), t[1].z(), t[2].x(), t[2].y(), t[2].z(),
                      float(part), float(index)});
    }
  };
  auto faces_of = [](const btCollisionShape& shape, const btVector3& low, const btVector3& high) {
    Faces f;
    f.low = low;
    f.high = high;
    static_cast<const btConcaveShape&>(shape).processAllTriangles(&f, low, high);
    return f.seen;
  };
  int nonempty = 0;
  auto compare = [&](const btVector3& centre, const btVector3& half, const char* what) {
    // Bullet's own shape is asked the same question each time. Faces outside the box are filtered
    // out on both sides, so the kept grid may offer extra ones as long as those that meet the box
    // agree.
    const auto want = faces_of(plain, centre - half, centre + half);
    const auto got = faces_of(*grid->shape(), centre - half, centre + half);
    ASSERT_EQ(got, want) << what << " at " << centre.x() << " " << centre.y() << " " << centre.z();
    // Counts the boxes that met faces; without it, two empty lists at each place would pass the
    // test.
    nonempty += !want.empty();
  };
  // A car-sized box driving across (the grid's frame is centred on it), at the ground and above it.
  for (int k = 0; k < 600; ++k) {
    // The box moves about 0.2 m at a time against cells of 1.5 m, so neighbouring questions share
    // most of their faces, while the whole drive from x = -60 to 59.8 makes the kept set change
    // many times.
    const btVector3 centre(-60.0f + 0.2f * float(k), 1.5f * std::sin(float(k) * 0.05f), 10.0f * std::sin(float(k) * 0.01f));
    compare(centre, btVector3(2.3f, 0.6f, 2.3f), "driving");
  }
  // Jumps far away, a box too big to keep faces for, and one off the grid.
  compare(btVector3(40, 0, -30), btVector3(1, 3, 1), "a jump");
  compare(btVector3(-50, 0, 40), btVector3(1, 3, 1), "another jump");
  compare(btVector3(0, 0, 0), btVector3(20, 5, 20), "a large box");
  // The grid ends at x = 66.75, so no face may be handed over here, not even ones kept from the
  // box before.
  compare(btVector3(500, 0, 0), btVector3(1, 1, 1), "off the grid");
  EXPECT_GT(nonempty, 300);
}
