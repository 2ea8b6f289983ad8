#include "tools/level_gen/CourseGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "race/level/CourseSafety.h"
#include "race/level/LevelWriter.h"
#include "race/level/RoadPath.h"
#include "tools/autopilot/DrivePlanner.h"
#include "vehicle/surface.h"

namespace levels {
namespace {

constexpr float kPi = 3.14159265358979f;
// Road laid after the finish line: what the checker asks for, and a little more.
constexpr float kRunOut = kRoadAfterFinish + 10.0f;

// Small deterministic generator (splitmix64), so a course never depends on the library.
class Rng {
 public:
  // The state later steps by the same constant that multiplies the seed here, so seed 5 starts at
  // the second value of seed 4. Seeds must therefore lie well apart, which is why Builder
  // multiplies its number and attempt by large factors.
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  // Steps the state by a fixed odd constant and scrambles a copy of it. Unsigned overflow wraps by
  // definition in C++, so the same seed gives the same values on every platform.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uses the top 24 bits, which a float holds exactly, as a fraction from 0 to just under 1. The
  // middle value turns uniform(-30, 30) into 0. Rounding while scaling can still land on hi
  // itself.
  float uniform(float lo = 0.0f, float hi = 1.0f) {
    return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  // Costs one draw whatever p is. With p = 0 it is never true and with p = 1 always, because
  // uniform() stays below 1.
  bool chance(float p) { return uniform() < p; }
  int sign() { return chance(0.5f) ? 1 : -1; }

 private:
  uint64_t state_;
};

// The hazard a piece carries. Ponds and mud at the side belong to bends, since they lie where a
// car runs wide; the other kinds get a straight of their own with short straights before and after
// it.
enum class Event { none, pond, mud_side, mud_lane, slider, glider, bridge, causeway };

// One straight or bend of the course. What is asked for and what is laid can differ: add_piece may
// mirror, reshape or replace a piece, and stores the version it laid.
struct Piece {
  bool bend = false;
  float length = 0.0f;
  float radius = 0.0f;
  int dir = 1;  // +1 bends right, -1 left
  bool hairpin = false;  // a tight turn-back: keeps its radius, may only mirror
  Event event = Event::none;
  // Where the piece begins and ends, in metres from the start of the course. add_piece fills these
  // in once the piece is settled; widths, bank, bridges, hazards and scenery are all found through
  // them later.
  float s0 = 0.0f, s1 = 0.0f;
};

// A point on the ground plane: p.x is the world's x and p.y the world's z, with s the distance
// driven to reach it. Height is added only in make_road.
struct Point2 {
  glm::vec2 p;
  float s;
};

// The pen that draws the course: place, heading and distance so far. It is small and copied
// freely, so a piece can be tried on a copy without disturbing the real one.
struct Turtle {
  glm::vec2 pos{0.0f};
  float yaw = 0.0f;  // 0 faces +z, positive turns toward +x (right)
  float s = 0.0f;
  glm::vec2 forward() const { return {std::sin(yaw), std::cos(yaw)}; }
};

// Walks a piece from the turtle, emitting points every `step` metres.
std::vector<Point2> walk(Turtle& t, const Piece& piece) {
  // Holds the end of each step but not the point the turtle started from, so pieces join without
  // double points. make_road adds the very first point, the origin, itself.
  std::vector<Point2> out;
  // Tight bends get closer points so that the road keeps its shape: a radius of 34 m gives steps
  // of at most 10.2 m, and the clamp holds the limit between 6 and 14 m.
  float step = piece.bend ? std::clamp(piece.radius * 0.3f, 6.0f, 14.0f) : 10.0f;
  // Rounding up keeps each step within the limit above, and at least one step keeps the division
  // below from dividing by zero. A bend of 95 m with 10.2 m steps becomes ten steps of 9.5 m.
  int n = std::max(1, static_cast<int>(std::ceil(piece.length / step)));
  float ds = piece.length / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    if (piece.bend) {
      float dyaw = ds / piece.radius * static_cast<float>(piece.dir);
      // Chord of the arc step.
      float mid = t.yaw + dyaw * 0.5f;
      // Going the chord's length along the heading halfway through the step lands exactly on the
      // circle, so the number of steps does not change where a bend ends.
      float chord = 2.0f * piece.radius * std::sin(std::abs(dyaw) * 0.5f);
      t.pos += glm::vec2(std::sin(mid), std::cos(mid)) * chord;
      t.yaw += dyaw;
    } else {
      t.pos += t.forward() * ds;
    }
    // Counts the length of the arc and not of the chord, so s is the true distance along the bend.
    t.s += ds;
    out.push_back({t.pos, t.s});
  }
  return out;
}

// Least distance from new points to the course so far, ignoring the last stretch.
float clearance(const std::vector<Point2>& course, const std::vector<Point2>& fresh) {
  // Stays at the largest float when there is nothing to compare with, as for the first piece, and
  // the caller takes that as perfectly clear.
  float best = std::numeric_limits<float>::max();
  if (fresh.empty()) return best;
  float newest = fresh.front().s;
  for (const Point2& f : fresh)
    for (const Point2& c : course) {
      // Points less than 160 m behind the first new one are left out: they are close because the
      // road has only just come from there, and counting them would condemn every bend.
      if (newest - c.s < 160.0f) continue;
      best = std::min(best, glm::length(f.p - c.p));
    }
  return best;
}

// --- what each course is ---------------------------------------------------------------
// The layout character of a course: what its road mostly does.
enum class Shape { gentle, sweepers, hairpins, climb, crests, banked, twisty, grand };

// The fixed character of one course. The setting and light strings are compared letter by letter
// in style_for, theme_for and the scenery code; a spelling they don't know falls through to the
// meadow or to noon.
struct CourseCard {
  const char* title;
  const char* setting;
  const char* light;  // dawn, noon, dusk, overcast, night
  bool rain;
  Shape shape;
};

// The 29 races, in order. Every tenth level is a showpiece: longer, with every hazard kind.
const CourseCard& card_for(int n) {
  // Indexed by the level number itself, which is why the first course stands twice: entry 0 only
  // fills the place before 1. Keep 31 entries in order; numbers outside 0 to 30 are clamped to the
  // nearest end.
  static const CourseCard cards[31] = {
      {"First Drive", "meadow", "noon", false, Shape::gentle},                // 1: tutorial
      {"First Drive", "meadow", "noon", false, Shape::gentle},                // 1: tutorial
      {"Harvest Lane", "farmland", "noon", false, Shape::gentle},             // 2
      {"Gull Point Road", "coast", "noon", false, Shape::sweepers},           // 3
      {"Amberwood Trail", "forest", "dawn", false, Shape::twisty},            // 4
      {"Red Mesa Run", "canyon", "noon", false, Shape::crests},               // 5
      {"Pinecrest Climb", "alpine", "noon", false, Shape::climb},             // 6
      {"Harbour Lights", "city", "dusk", false, Shape::banked},               // 7
      {"Wet Furrow Way", "farmland", "overcast", true, Shape::sweepers},      // 8
      {"Lighthouse Bend", "coast", "dusk", false, Shape::hairpins},           // 9
      {"Grand Arch Canyon", "canyon", "noon", false, Shape::grand},           // 10: showpiece
      {"Mossy Hollow", "forest", "overcast", true, Shape::crests},            // 11
      {"Neon Avenue", "city", "night", false, Shape::twisty},                 // 12
      {"Glacier Switchbacks", "alpine", "dawn", false, Shape::hairpins},      // 13
      {"Haystack Hills", "farmland", "dusk", false, Shape::climb},            // 14
      {"Stormy Cape", "coast", "overcast", true, Shape::banked},              // 15
      {"Sandstone Narrows", "canyon", "dawn", false, Shape::twisty},          // 16
      {"Owl Night Forest", "forest", "night", false, Shape::sweepers},        // 17
      {"Snowline Pass", "alpine", "overcast", true, Shape::crests},           // 18
      {"Rainy Boulevard", "city", "night", true, Shape::hairpins},            // 19
      {"Cliffside Grand Tour", "coast", "noon", false, Shape::grand},         // 20: showpiece
      {"Orchard Crest", "farmland", "dawn", false, Shape::crests},            // 21
      {"Sunset Gulch", "canyon", "dusk", false, Shape::banked},               // 22
      {"Moonlit Summit", "alpine", "night", false, Shape::climb},             // 23
      {"Maple Gorge", "forest", "dusk", true, Shape::hairpins},               // 24
      {"Old Town Circuit", "city", "noon", false, Shape::banked},           // 25
      {"Harbour Night Run", "coast", "night", false, Shape::twisty},          // 26
      {"Mill Brook Crossing", "farmland", "overcast", true, Shape::banked},   // 27
      {"Redleaf Ridge", "forest", "noon", false, Shape::climb},               // 28
      {"Desert Star Road", "canyon", "night", false, Shape::crests},        // 29
      {"Summit of Quendal", "alpine", "dawn", false, Shape::grand},           // 30: showpiece
  };
  return cards[std::clamp(n, 0, 30)];
}

bool showpiece(int n) { return n % 10 == 0; }
// True for 6, 11, 16, 21 and 26. The first condition keeps level 1 out.
bool rest_level(int n) { return n > 2 && n % 5 == 1; }  // a breather after a hard stretch

// Where a course stands on the difficulty curve, 0 (level 2) to about 1 (level 30): a
// steady rise, a small step back on the rest levels and a step up on the showpieces.
float difficulty(int n) {
  // One level is worth 1/28, about 0.036, so a rest level comes out even with the one before it:
  // 15 gives 0.464 and 16 gives 0.465. After a showpiece it drops, from 0.316 at 10 to 0.286 at
  // 11. Level 30 reaches 1.03, so formulas that use this must bear a value slightly above 1.
  float d = std::clamp((static_cast<float>(n) - 2.0f) / 28.0f, 0.0f, 1.0f);
  if (rest_level(n)) d -= 0.035f;
  if (showpiece(n)) d += 0.03f;
  return std::max(d, 0.0f);
}

// The light of a time of day, before the setting tints it and rain greys it in dress. The sun's
// direction points downward, away from the sun, and need not have length 1, as its users normalise
// it.
struct Theme {
  const char* preset;
  glm::vec4 top, horizon;
  glm::vec3 sun_direction;
  glm::vec4 sun, ambient, fog;
  float fog_density;
};

// A light that matches no name gets the noon theme at the end.
Theme theme_for(const std::string& preset) {
  if (preset == "dawn")
    return {"dawn", {0.32f, 0.42f, 0.68f, 1}, {0.98f, 0.74f, 0.52f, 1}, {0.8f, -0.25f, 0.3f},
            {1.0f, 0.78f, 0.58f, 1}, {0.36f, 0.33f, 0.36f, 1}, {0.78f, 0.66f, 0.58f, 1}, 0.006f};
  if (preset == "dusk")
    return {"dusk", {0.16f, 0.16f, 0.38f, 1}, {0.96f, 0.5f, 0.3f, 1}, {-0.8f, -0.22f, -0.35f},
            {1.0f, 0.6f, 0.38f, 1}, {0.3f, 0.26f, 0.32f, 1}, {0.55f, 0.38f, 0.36f, 1}, 0.007f};
  if (preset == "overcast")
    return {"overcast", {0.5f, 0.53f, 0.57f, 1}, {0.72f, 0.74f, 0.76f, 1}, {-0.2f, -1.0f, 0.3f},
            {0.62f, 0.64f, 0.66f, 1}, {0.46f, 0.48f, 0.5f, 1}, {0.62f, 0.64f, 0.66f, 1}, 0.011f};
  if (preset == "night")
    return {"night", {0.02f, 0.03f, 0.08f, 1}, {0.1f, 0.13f, 0.22f, 1}, {0.3f, -0.8f, -0.5f},
            {0.34f, 0.4f, 0.58f, 1}, {0.17f, 0.19f, 0.27f, 1}, {0.07f, 0.09f, 0.15f, 1}, 0.010f};
  return {"noon", {0.22f, 0.44f, 0.86f, 1}, {0.74f, 0.85f, 0.96f, 1}, {-0.35f, -1.0f, -0.25f},
          {1.0f, 0.97f, 0.9f, 1}, {0.4f, 0.42f, 0.46f, 1}, {0.7f, 0.78f, 0.86f, 1}, 0.004f};
}

// How a setting looks and what it puts in the driver's way.
struct SettingStyle {
  glm::vec4 low, high, verge, road, edge, kerb;
  float kerb_height = 0.12f;
  float amplitude = 1.0f;   // scale of the hills around the road
  float base_height = 0.0f;
  float border_rise = 45.0f;
  vehicle::Surface ground = vehicle::Surface::grass, verge_ground = vehicle::Surface::gravel;
  glm::vec3 air{1.0f};      // tints the horizon and the fog
  float fog = 1.0f;         // scales the fog's density
  // Weights of the hazard kinds: pond, mud at the side, mud lane, slider, glider, bridge, causeway.
  float weights[7];
};

// Starts from the member defaults and two shared colours, and each setting overrides only what
// differs. A new member therefore needs a sensible default, or a value in every branch.
SettingStyle style_for(const std::string& setting) {
  SettingStyle s{};
  s.edge = {0.9f, 0.9f, 0.86f, 1};
  s.kerb = {0.8f, 0.16f, 0.12f, 1};
  // Copies as many numbers as it is given, so every list needs exactly seven: the array has no
  // room for more, and a shorter list would leave the last kinds with weight 0.
  auto w = [&](std::initializer_list<float> v) { std::copy(v.begin(), v.end(), s.weights); };
  if (setting == "coast") {
    s.low = {0.38f, 0.56f, 0.3f, 1}; s.high = {0.8f, 0.76f, 0.6f, 1}; s.verge = {0.78f, 0.72f, 0.56f, 1};
    s.road = {0.26f, 0.27f, 0.3f, 1}; s.kerb = {0.16f, 0.34f, 0.7f, 1};
    s.amplitude = 1.6f; s.base_height = -12.0f; s.border_rise = 0.0f; s.verge_ground = vehicle::Surface::sand;
    s.air = {0.9f, 1.0f, 1.08f};
    w({3, 1, 0.5f, 1, 1, 1, 3});
  } else if (setting == "alpine") {
    s.low = {0.8f, 0.84f, 0.87f, 1}; s.high = {0.95f, 0.96f, 0.99f, 1}; s.verge = {0.56f, 0.56f, 0.58f, 1};
    s.road = {0.2f, 0.2f, 0.23f, 1}; s.kerb = {0.82f, 0.12f, 0.12f, 1}; s.edge = {0.96f, 0.96f, 0.98f, 1};
    s.amplitude = 3.2f; s.border_rise = 70.0f; s.ground = vehicle::Surface::snow; s.verge_ground = vehicle::Surface::snow;
    s.air = {0.95f, 1.0f, 1.1f}; s.fog = 0.8f;
    w({1, 0.5f, 0.5f, 2, 1, 3, 0.5f});
  } else if (setting == "canyon") {
    s.low = {0.82f, 0.56f, 0.34f, 1}; s.high = {0.66f, 0.3f, 0.18f, 1}; s.verge = {0.86f, 0.68f, 0.46f, 1};
    s.road = {0.33f, 0.27f, 0.25f, 1}; s.kerb = {0.92f, 0.78f, 0.5f, 1}; s.edge = {0.96f, 0.9f, 0.8f, 1};
    s.amplitude = 2.4f; s.border_rise = 60.0f; s.ground = vehicle::Surface::sand; s.verge_ground = vehicle::Surface::sand;
    s.air = {1.12f, 0.95f, 0.82f};
    w({0.3f, 1, 1, 2, 1.5f, 3, 0.3f});
  } else if (setting == "farmland") {
    s.low = {0.42f, 0.6f, 0.26f, 1}; s.high = {0.62f, 0.64f, 0.34f, 1}; s.verge = {0.56f, 0.5f, 0.34f, 1};
    s.road = {0.3f, 0.3f, 0.31f, 1}; s.kerb = {0.95f, 0.95f, 0.92f, 1}; s.edge = {0.95f, 0.95f, 0.92f, 1};
    s.kerb_height = 0.06f; s.amplitude = 1.0f; s.border_rise = 35.0f;
    w({2, 3, 3, 1, 1, 1, 1});
  } else if (setting == "city") {
    s.low = {0.42f, 0.42f, 0.44f, 1}; s.high = {0.5f, 0.5f, 0.5f, 1}; s.verge = {0.62f, 0.62f, 0.6f, 1};
    s.road = {0.17f, 0.17f, 0.19f, 1}; s.kerb = {0.7f, 0.7f, 0.7f, 1}; s.edge = {0.96f, 0.86f, 0.3f, 1};
    s.kerb_height = 0.18f; s.amplitude = 0.4f; s.border_rise = 20.0f; s.ground = vehicle::Surface::gravel;
    s.verge_ground = vehicle::Surface::asphalt; s.air = {1.05f, 0.95f, 0.9f};
    w({0.5f, 0.3f, 1, 3, 3, 1, 0.3f});
  } else if (setting == "forest") {
    s.low = {0.34f, 0.36f, 0.18f, 1}; s.high = {0.46f, 0.34f, 0.2f, 1}; s.verge = {0.5f, 0.36f, 0.22f, 1};
    s.road = {0.23f, 0.22f, 0.22f, 1}; s.kerb = {0.95f, 0.6f, 0.1f, 1};
    s.amplitude = 1.8f; s.border_rise = 50.0f; s.verge_ground = vehicle::Surface::mud;
    s.air = {1.0f, 0.95f, 0.85f}; s.fog = 1.3f;
    w({2, 3, 2, 1, 2, 1, 1});
  } else {  // meadow
    s.low = {0.28f, 0.5f, 0.2f, 1}; s.high = {0.5f, 0.56f, 0.36f, 1}; s.verge = {0.48f, 0.42f, 0.3f, 1};
    s.road = {0.22f, 0.22f, 0.24f, 1};
    w({1, 1, 1, 1, 1, 1, 1});
  }
  return s;
}

// What a layout aims for, settled before anything is laid. Two values change afterwards: run()
// stretches the length, and make_road() may lower the hills to keep the slopes in bounds.
struct Plan {
  float length = 1000.0f;
  float width = 12.0f;
  float radius_min = 60.0f, radius_max = 140.0f;
  float hills = 2.0f;
  float bank = 3.0f;
  float climb = 0.0f;        // metres up to the middle of the course and down again
  float crest_wave = 0.0f;   // short rises and dips, metres between crests (0: none)
  // The chance that a filler piece is a straight. It counts pieces and not metres, so the share of
  // straight road by length differs from it.
  float straight_share = 0.25f;
  int hairpins = 0;
  int ponds = 0, mud_side = 0, mud_lane = 0, sliders = 0, gliders = 0, bridges = 0, causeways = 0;
  float slider_speed = 3.0f;
  bool railings = true;
  int hazards() const { return ponds + mud_side + mud_lane + sliders + gliders + bridges + causeways; }
};

// Sets the base values from the difficulty, lets the course's shape bend them, then hands out the
// hazards. It uses the layout's own generator, so its draws shift everything laid afterwards.
Plan plan_for(int n, Rng& rng) {
  const float d = difficulty(n);
  const CourseCard& card = card_for(n);
  const SettingStyle style = style_for(card.setting);
  Plan p;
  // Level 2 is planned at about 1000 m and level 30 at about 3060 m, each within 30 m. Level 30's
  // shape then adds 8 %, which makes about 3300 m.
  p.length = 1000.0f + 2000.0f * d + rng.uniform(-30.0f, 30.0f);
  p.width = 13.0f - 2.5f * d;
  p.radius_min = 70.0f - 30.0f * d;
  p.radius_max = 150.0f - 45.0f * d;
  p.hills = 1.5f + 4.5f * d;
  p.bank = 2.0f + 3.0f * d;
  p.slider_speed = 2.3f + 2.0f * d;
  // Every bridge has railings up to level 13; from 14 on only those of levels divisible by three,
  // such as 15 and 18.
  p.railings = n < 14 || (n % 3 == 0);
  // Works on the values set above, so those must come first. Some shapes scale a value and others
  // replace it, as sweepers do with the widest radius.
  switch (card.shape) {
    case Shape::gentle: p.radius_min += 20.0f; p.radius_max += 30.0f; p.straight_share = 0.4f; break;
    case Shape::sweepers: p.radius_min = std::max(p.radius_min, 110.0f); p.radius_max = 240.0f; p.straight_share = 0.15f; break;
    case Shape::hairpins: p.hairpins = 2 + static_cast<int>(std::round(3.0f * d)); break;
    case Shape::climb: p.climb = 18.0f + 24.0f * d; p.hills *= 0.5f; break;
    case Shape::crests: p.crest_wave = 150.0f; break;
    case Shape::banked: p.bank = 9.0f + 3.0f * d; p.radius_min *= 0.9f; p.radius_max = std::min(p.radius_max, 100.0f); break;
    // At level 26, with a difficulty of 0.82, this gives bends between about 34 and 79 m.
    case Shape::twisty: p.radius_min *= 0.75f; p.radius_max *= 0.7f; p.straight_share = 0.1f; break;
    case Shape::grand: p.hairpins = 2; p.climb = 20.0f; p.bank = 6.0f; p.length *= 1.08f; break;
  }
  // Hazards: one more roughly every three levels, a new kind every few levels; the
  // setting decides which kinds it leans on.
  int count = 1 + static_cast<int>(std::round(10.0f * d)) + (showpiece(n) ? 1 : 0);
  // Pointing at a counter of Plan lets the loops below treat the seven kinds alike by index.
  struct Kind {
    int Plan::*field;
    int from;  // first level with it
  };
  // The order must match the weights in SettingStyle, because the same index k picks both the
  // counter and its weight.
  const Kind kinds[7] = {{&Plan::ponds, 2},   {&Plan::mud_side, 3}, {&Plan::mud_lane, 9}, {&Plan::sliders, 4},
                         {&Plan::gliders, 7}, {&Plan::bridges, 5},  {&Plan::causeways, 12}};
  // The newest kind is met on the level that brings it in; a showpiece has every kind it can.
  for (int k = 0; k < 7 && count > 0; ++k)
    if (kinds[k].from == n || (showpiece(n) && n >= kinds[k].from)) {
      // Kinds handed out here use up the level's count, and the loop ends when none is left, so
      // the kinds early in the table are served first.
      p.*(kinds[k].field) += 1;
      --count;
    }
  // Draws the rest one at a time by weight, and each draw lowers the chance of its own kind. On
  // the coast a pond weighs 3 at first and 3 / 2.2, or 1.36, once there are two.
  while (count-- > 0) {
    float total = 0.0f;
    for (int k = 0; k < 7; ++k)
      if (n >= kinds[k].from) total += style.weights[k] / (1.0f + 0.6f * static_cast<float>(p.*(kinds[k].field)));
    // Picks a point on a line made of all the weights laid end to end. The loop below walks along
    // it, so it must use the same formula as the sum above and skip the same kinds.
    float pick = rng.uniform(0.0f, total);
    for (int k = 0; k < 7; ++k) {
      if (n < kinds[k].from) continue;
      pick -= style.weights[k] / (1.0f + 0.6f * static_cast<float>(p.*(kinds[k].field)));
      // The kind whose weight brings the pick to zero or below is the one drawn. From level 12 on,
      // the last kind also takes a pick that rounding has left just above zero.
      if (pick <= 0.0f || k == 6) {
        p.*(kinds[k].field) += 1;
        break;
      }
    }
  }
  return p;
}

// Lengths of the hazards that need a straight. Ponds and mud at the side get 0 here because
// lay_pieces gives them the length of their bend instead.
float piece_length(Event e, Rng& rng) {
  switch (e) {
    case Event::bridge: return rng.uniform(80.0f, 130.0f);
    case Event::causeway: return rng.uniform(80.0f, 120.0f);
    case Event::slider:
    case Event::glider:
    case Event::mud_lane: return rng.uniform(70.0f, 90.0f);
    default: return 0.0f;
  }
}

class Builder {
 public:
  // With `in_sight`, a hazard a crest would hide is moved into sight (see place_hazards).
  Builder(int number, int attempt, float stretch, bool in_sight)
      : n_(number), stretch_(stretch), in_sight_(in_sight), rng_(static_cast<uint64_t>(number) * 7919u + static_cast<uint64_t>(attempt) * 104729u) {}

  // How far the course laid strays from its planned length, as a fraction of it.
  float length_error() const { return std::abs(turtle_.s - plan_.length) / plan_.length; }

  // Returns false, with the level still untouched, when the course comes too near itself. The
  // caller then goes on to the next attempt.
  bool run(Level& level) {
    plan_ = plan_for(n_, rng_);
    // Stretched after the plan is made, so a longer course gets longer gaps between its hazards
    // and no additional ones.
    plan_.length *= stretch_;
    lay_pieces();
    // add_piece keeps even a poor piece when it finds nothing better, so the verdict falls here,
    // over the whole course and before the costlier steps. 55 m is measured between centre points.
    if (min_clearance_ < 55.0f) return false;
    // The order matters from here on: the path is built from the road and bridges, the hazards are
    // placed along the path, and the scenery keeps clear of the hazards.
    make_road(level);
    RoadPath path(level.road, level.bridges);
    place_hazards(level, path);
    place_decorations(level, path);
    dress(level);
    return true;
  }

 private:
  // --- the shape of the course -------------------------------------------------------
  void add_piece(Piece piece) {
    // Try the piece, its mirror and a few variations; keep the first that stays clear
    // of the course so far, or the clearest.
    Piece best = piece;
    // Lower than any distance, so the first try is always taken and best is never left without
    // points.
    float best_clear = -1.0f;
    Turtle best_turtle = turtle_;
    std::vector<Point2> best_points;
    for (int attempt = 0; attempt < 10; ++attempt) {
      Piece p = piece;
      if (attempt > 0 && p.bend) {
        // Odd tries turn the other way. From the third try on an ordinary bend also gets a new
        // radius, while a hairpin only swaps sides.
        if (attempt % 2 == 1) p.dir = -p.dir;
        if (attempt >= 2 && !p.hairpin) {
          p.radius = rng_.uniform(plan_.radius_min, plan_.radius_max);
          // Turns between 0.5 and 1.6 radians at the new radius, yet never runs longer than the
          // piece asked for.
          p.length = std::min(p.length, p.radius * rng_.uniform(0.5f, 1.6f));
        }
      } else if (attempt > 0 && p.event == Event::none) {
        // A plain straight in a tight spot becomes a bend of 0.8 radians, about 46 degrees, first
        // toward the centre and then away from it by turns. A straight that carries a hazard is
        // not reshaped, because its hazard needs it straight.
        p.bend = true;
        p.radius = rng_.uniform(plan_.radius_min, plan_.radius_max);
        p.dir = toward_centre();
        if (attempt % 2 == 0) p.dir = -p.dir;
        p.length = p.radius * 0.8f;
      }
      // Walks a copy, so a try that is turned down leaves the real turtle where it was.
      Turtle t = turtle_;
      std::vector<Point2> pts = walk(t, p);
      float c = clearance(points_, pts);
      if (c > best_clear) {
        best_clear = c;
        best = p;
        best_turtle = t;
        best_points = pts;
      }
      // From 90 m on a piece is good enough and the search stops. Otherwise the clearest of the
      // ten tries is laid, whatever its distance.
      if (c >= 90.0f) break;
    }
    // Must be read before the turtle moves on below; afterwards the start of the piece is lost.
    best.s0 = turtle_.s;
    best.s1 = best_turtle.s;
    // Remembers the tightest spot of the whole course for the verdict in run().
    min_clearance_ = std::min(min_clearance_, best_clear);
    turtle_ = best_turtle;
    points_.insert(points_.end(), best_points.begin(), best_points.end());
    pieces_.push_back(best);
  }

  // Lays a straight of 35 m, a turn of 150 to 172 degrees and another straight. The turn is
  // between 81 and 111 m long, and its radius does not depend on the level.
  void add_hairpin() {
    Piece in;
    in.length = 35.0f;
    add_piece(in);
    Piece p;
    p.bend = true;
    p.hairpin = true;
    p.radius = rng_.uniform(31.0f, 37.0f);
    p.length = p.radius * glm::radians(rng_.uniform(150.0f, 172.0f));
    p.dir = toward_centre();
    add_piece(p);
    Piece out;
    out.length = 35.0f;
    add_piece(out);
  }

  // Picks the direction that leads back toward the origin, where the course begins, so it does not
  // wander off. Within 150 m of it either way will do, and the choice costs a draw.
  int toward_centre() {
    glm::vec2 to = -turtle_.pos;
    if (glm::length(to) < 150.0f) return rng_.sign();
    // Right of the heading is (cos yaw, -sin yaw).
    glm::vec2 right(std::cos(turtle_.yaw), -std::sin(turtle_.yaw));
    // Facing +z at x = 200, the way home is (-200, 0) and right is (1, 0); the product is
    // negative, so the answer is -1, a left bend.
    return glm::dot(to, right) > 0.0f ? 1 : -1;
  }

  Piece filler_bend() {
    Piece p;
    p.bend = true;
    p.radius = rng_.uniform(plan_.radius_min, plan_.radius_max);
    float angle = glm::radians(rng_.uniform(35.0f, 110.0f));
    p.length = p.radius * angle;
    // Inside the region bends go either way; outside it they turn back toward the centre, which
    // keeps the course compact.
    p.dir = glm::length(turtle_.pos) > region_ ? toward_centre() : rng_.sign();
    return p;
  }

  // Fills about `length` metres with ordinary road. It can stop short after twelve pieces, or
  // overshoot, as the last piece has a least length and add_piece may lay something longer.
  void add_filler(float length) {
    float done = 0.0f;
    int guard = 0;
    while (done < length && guard++ < 12) {
      Piece p;
      if (rng_.chance(plan_.straight_share)) {
        p.length = rng_.uniform(30.0f, 70.0f);
      } else {
        p = filler_bend();
        // S-bends: a bend straight into the opposite one.
        if (!pieces_.empty() && pieces_.back().bend && rng_.chance(0.5f)) p.dir = -pieces_.back().dir;
      }
      // Cuts the last piece to what is left, but to no less than 25 m. A bend cut this way keeps
      // its radius and simply turns less.
      p.length = std::min(p.length, std::max(length - done, 25.0f));
      float before = turtle_.s;
      add_piece(p);
      // Counts what was really laid, because add_piece may have changed the length.
      done += turtle_.s - before;
    }
  }

  void lay_pieces() {
    std::vector<Event> events;
    auto push = [&](Event e, int count) {
      for (int i = 0; i < count; ++i) events.push_back(e);
    };
    push(Event::pond, plan_.ponds);
    push(Event::mud_side, plan_.mud_side);
    push(Event::mud_lane, plan_.mud_lane);
    push(Event::slider, plan_.sliders);
    push(Event::glider, plan_.gliders);
    push(Event::bridge, plan_.bridges);
    push(Event::causeway, plan_.causeways);
    // Shuffles the hazards with the course's own generator. std::shuffle may give different orders
    // with different standard libraries, and so different courses.
    for (size_t i = events.size(); i > 1; --i) std::swap(events[i - 1], events[rng_.next() % i]);

    // The size grows with the root of the length, as an area does: about 350 m for a course of
    // 1000 m and 500 m for one of 2000 m.
    region_ = 0.42f * std::sqrt(plan_.length * 700.0f);
    Piece start;
    start.length = 70.0f;
    add_piece(start);

    // A rough guess of the road that hazards and hairpins take up, needed only to share out the
    // rest. length_error() later tells how far the real course strayed.
    float event_len = 0.0f;
    for (Event e : events) event_len += e == Event::pond || e == Event::mud_side ? 80.0f : 100.0f;
    event_len += 170.0f * static_cast<float>(plan_.hairpins);
    // One gap before each hazard and one before the finish; 230 m covers the start and finish
    // straights. With 2000 m, two ponds and four straight hazards: (2000 - 230 - 560) / 7 = 173 m
    // each. The floor of 60 m keeps hazards apart even if the course then runs long.
    float gap = std::max(60.0f, (plan_.length - 230.0f - event_len) / static_cast<float>(events.size() + 1));
    int hairpins = plan_.hairpins;
    size_t index = 0;
    for (Event e : events) {
      add_filler(gap);
      // Hairpins come between the hazards, spread over the course.
      if (hairpins > 0 && (events.size() - index) <= static_cast<size_t>(hairpins) * 2) {
        // With six hazards and two hairpins, the test first holds when four hazards are left and
        // again when two are left, so the hairpins come before the third and the fifth hazard.
        add_hairpin();
        --hairpins;
      }
      ++index;
      Piece p;
      p.event = e;
      if (e == Event::pond || e == Event::mud_side) {
        // Replaces the whole piece, which is why the event is set again on the next line.
        p = filler_bend();
        p.event = e;
        // These bends are kept wider than the tightest of the course, and the length below leaves
        // room for the strip of water or mud along them.
        p.radius = std::max(p.radius, plan_.radius_min * 1.15f);
        p.length = std::clamp(p.length, 70.0f, 110.0f);
      } else {
        // A short straight lead-in, then the hazard's straight.
        Piece lead;
        lead.length = 40.0f;
        add_piece(lead);
        p.length = piece_length(e, rng_);
      }
      add_piece(p);
      // A short straight after the hazard, so the next bend does not begin right at its end.
      if (e != Event::pond && e != Event::mud_side) {
        Piece out;
        out.length = 30.0f;
        add_piece(out);
      }
    }
    while (hairpins-- > 0) add_hairpin();
    add_filler(gap);
    // The finish stands 110 m before the end: room to stop beyond it.
    Piece finish;
    // The line is placed 110 m before the end, so about 40 m of this piece lie ahead of it.
    finish.length = 150.0f;
    add_piece(finish);
  }

  // --- the road: control points with width, bank and height -----------------------------
  float height_at(float s) const {
    // The full length is known only once every piece is laid, so heights can't be asked for before
    // lay_pieces has finished.
    float total = turtle_.s;
    // Two waves of different length, weighted 0.6 and 0.4, so together they stay within
    // plan_.hills above and below zero and don't repeat in a plain rhythm.
    float h = plan_.hills * (0.6f * std::sin(2.0f * kPi * s / wave1_ + phase1_) +
                             0.4f * std::sin(2.0f * kPi * s / wave2_ + phase2_));
    // A long climb to the middle of the course and down again; short crests on top.
    h += plan_.climb * std::sin(kPi * std::clamp(s / std::max(total, 1.0f), 0.0f, 1.0f));
    if (plan_.crest_wave > 0.0f) h += crest_height_ * std::sin(2.0f * kPi * s / plan_.crest_wave);
    // Level at the start grid and the finish.
    float ease = std::clamp(std::min(s - 20.0f, total - s - 20.0f) / 80.0f, 0.0f, 1.0f);
    // The factor is 0 over the first and last 20 m and 1 once 100 m from either end, with 0.5 at
    // 60 m. The curve starts and ends flat, so the road has no kink where the hills set in.
    h *= ease * ease * (3.0f - 2.0f * ease);
    return h;
  }

  float road_height(float s) const {
    // Bridge decks run straight from one abutment to the other.
    for (const Piece& p : pieces_)
      if (p.event == Event::bridge && s >= p.s0 && s <= p.s1) {
        // The fraction runs from 0 to 1 over the whole piece, and at both ends the result equals
        // height_at, so the deck meets the road on either side without a step.
        float f = (s - p.s0) / (p.s1 - p.s0);
        return glm::mix(height_at(p.s0), height_at(p.s1), f);
      }
    return height_at(s);
  }

  float road_width(float s) const {
    float w = plan_.width;
    for (const Piece& p : pieces_)
      if (p.event == Event::causeway) {
        float narrow = 7.6f + rng_narrow_;
        // Zero or more inside the causeway and negative outside it, where the road narrows over 18
        // m. At 9 m before the causeway the factor is 0.5, so a road 11 m wide leading to one of 8
        // m is 9.5 m there.
        float inside = std::min(s - p.s0, p.s1 - s);
        float f = std::clamp((inside + 18.0f) / 18.0f, 0.0f, 1.0f);
        w = glm::mix(w, narrow, f);
      }
    return w;
  }

  void make_road(Level& level) {
    // The waves are drawn here, after the course is laid; height_at would otherwise work with the
    // members' starting values.
    wave1_ = rng_.uniform(420.0f, 620.0f);
    wave2_ = rng_.uniform(230.0f, 300.0f);
    phase1_ = rng_.uniform(0.0f, 2.0f * kPi);
    phase2_ = rng_.uniform(0.0f, 2.0f * kPi);
    // No climb steeper than about 11 %, all the rises together.
    float climb_grade = plan_.climb * kPi / std::max(turtle_.s, 1.0f);
    // Sized so that the crests alone reach a slope of 5 %: with 150 m between them that is a
    // height of 1.2 m.
    crest_height_ = plan_.crest_wave > 0.0f ? 0.05f * plan_.crest_wave / (2.0f * kPi) : 0.0f;
    // The steepest slope that one metre of hills can make, taken where both waves climb at their
    // fastest together.
    float steepest = 2.0f * kPi * (0.6f / wave1_ + 0.4f / wave2_);
    // The hills get what the climb and the crests leave of the 11 %. On a course with crests and
    // no climb, 6 % is left; waves of 500 and 250 m make 0.0176 per metre, so the hills may reach
    // 3.4 m. With nothing left they go flat. dress() reads the lowered value for the land around.
    plan_.hills = std::min(plan_.hills, std::max(0.0f, 0.11f - climb_grade - (crest_height_ > 0.0f ? 0.05f : 0.0f)) / steepest);
    // Drawn once, so all the causeways of a course are equally narrow, between 7.6 and 8.6 m.
    rng_narrow_ = rng_.uniform(0.0f, 1.0f);
    std::vector<Point2> all;
    all.push_back({{0.0f, 0.0f}, 0.0f});
    all.insert(all.end(), points_.begin(), points_.end());
    for (size_t i = 0; i < all.size(); ++i) {
      const Point2& pt = all[i];
      RoadPoint rp;
      rp.position = glm::vec3(pt.p.x, road_height(pt.s), pt.p.y);
      rp.width = road_width(pt.s);
      // Bank is given only to points more than 5 m inside a bend. It is full up to a radius of 90
      // m and falls beyond: 180 m gets half. Its sign follows the bend's direction.
      for (const Piece& p : pieces_)
        if (p.bend && pt.s > p.s0 + 5.0f && pt.s < p.s1 - 5.0f)
          rp.bank_degrees = plan_.bank * static_cast<float>(p.dir) * std::min(1.0f, 90.0f / p.radius);
      for (auto* v : {&rp.position.x, &rp.position.y, &rp.position.z, &rp.width, &rp.bank_degrees})
        *v = file_precision(*v);
      // The numbers have gone through file_precision by now, so the path, and with it every hazard
      // and decoration, is measured on the road as the level stores it.
      level.road.points.push_back(rp);
    }
    for (const Piece& p : pieces_)
      if (p.event == Event::bridge) {
        Bridge b;
        // The bridge begins and ends 6 m inside its piece, so ordinary road leads onto it at the
        // deck's own height and slope.
        b.start = file_precision(p.s0 + 6.0f);
        b.end = file_precision(p.s1 - 6.0f);
        // place_hazards looks this up again to put the deadly zone at the bottom of the same
        // gorge.
        b.depth = file_precision(rng_.uniform(22.0f, 38.0f));
        b.railings = plan_.railings;
        level.bridges.push_back(b);
      }
  }

  // --- hazards ----------------------------------------------------------------------------
  static Placement on_road(const RoadPath& path, float s, float lateral, float lift) {
    // Puts something beside or above the road at s: `lateral` goes along the road's own right, so
    // it follows the bank, while `lift` goes straight up. The yaw faces along the road, with 0
    // toward +z.
    RoadSample r = path.at(s);
    Placement p;
    p.position = r.position + r.right * lateral + glm::vec3(0, lift, 0);
    p.yaw_degrees = glm::degrees(std::atan2(r.tangent.x, r.tangent.z));
    return p;
  }

  static Placement rounded(Placement p) {
    p.position = glm::vec3(file_precision(p.position.x), file_precision(p.position.y), file_precision(p.position.z));
    p.yaw_degrees = file_precision(p.yaw_degrees);
    return p;
  }

  static glm::vec3 rounded(glm::vec3 v) {
    return {file_precision(v.x), file_precision(v.y), file_precision(v.z)};
  }

  // Where the car is put back after a hazard: on the middle of the road and 0.6 m up, as at the
  // start. It never lies less than 12 m from the beginning.
  Placement checkpoint(const RoadPath& path, float s) const {
    return rounded(on_road(path, std::max(12.0f, s), 0.0f, 0.6f));
  }

  // Lays boxes along one side of the road, with side 1 for right and -1 for left. `gap` is the
  // ground between road and box, and `depth_below` how far the box's top lies under the road. All
  // the boxes share one checkpoint, by which summarize() counts them as one hazard.
  void water_strip(Level& level, const RoadPath& path, float s0, float s1, int side, float gap,
                   float depth_below, ZoneLook look, const Placement& reset, float width) {
    // Split a long stretch into boxes that follow the road.
    float span = s1 - s0;
    // Boxes are straight and the road is not, so each covers 30 m at most: a stretch of 80 m
    // becomes three of 26.7 m.
    int boxes = std::max(1, static_cast<int>(std::ceil(span / 30.0f)));
    float part = span / static_cast<float>(boxes);
    for (int i = 0; i < boxes; ++i) {
      float s = s0 + part * (static_cast<float>(i) + 0.5f);
      RoadSample r = path.at(s);
      ResetZone z;
      // To the middle of the box: half the road, the gap and half the box. A road 11 m wide, a gap
      // of 2.5 m and a box 18 m wide make 17 m from the centre line.
      float lateral = static_cast<float>(side) * (r.width * 0.5f + gap + width * 0.5f);
      z.placement = on_road(path, s, lateral, 0.0f);
      float top = r.position.y - depth_below;
      // The 2 m added to the length make neighbouring boxes overlap, as they would otherwise open
      // wedges between them on the outside of a bend.
      z.size = rounded(glm::vec3(width, 3.0f, part + 2.0f));
      z.placement.position.y = top - z.size.y * 0.5f;
      z.placement = rounded(z.placement);
      z.look = look;
      z.reset = reset;
      level.reset_zones.push_back(z);
    }
  }

  // Where a crest hides a mud lane from a car that must stop for it, the lane moves at
  // most this far, and is cut no shorter than kShortestLane.
  static constexpr float kMostMoved = 40.0f;
  static constexpr float kShortestLane = 20.0f;

  // Mud over one side of the road from s0 to s1, in boxes that follow the road.
  static std::vector<ResetZone> mud_lane(const RoadPath& path, float s0, float s1, int side, const Placement& reset) {
    std::vector<ResetZone> out;
    float span = s1 - s0;
    int boxes = std::max(1, static_cast<int>(std::ceil(span / 20.0f)));
    float part = span / static_cast<float>(boxes);
    for (int i = 0; i < boxes; ++i) {
      float s = s0 + part * (static_cast<float>(i) + 0.5f);
      RoadSample r = path.at(s);
      float cover = r.width * 0.42f;
      ResetZone z;
      z.placement = on_road(path, s, static_cast<float>(side) * (r.width * 0.5f - cover * 0.5f + 0.5f), 0.15f);
      z.size = rounded(glm::vec3(cover + 1.0f, 1.3f, part + 0.5f));
      z.placement = rounded(z.placement);
      z.look = ZoneLook::mud;
      z.reset = reset;
      out.push_back(z);
    }
    return out;
  }

  void place_hazards(Level& level, const RoadPath& path) {
    const float length = path.length();
    level.start = rounded(on_road(path, 14.0f, 0.0f, 0.6f));
    Finish f;
    f.placement = rounded(on_road(path, length - 110.0f, 0.0f, 0.0f));
    float w = path.at(length - 110.0f).width;
    f.size = rounded(glm::vec3(w + 6.0f, 6.0f, 3.0f));
    f.placement.position.y = file_precision(f.placement.position.y + 3.0f);
    level.finish = f;

    for (const Piece& p : pieces_) {
      float mid = 0.5f * (p.s0 + p.s1);
      switch (p.event) {
        case Event::pond: {
          // On the outside of the bend, where a car that runs wide ends up.
          float s0 = p.s0 + 10.0f, s1 = p.s1 - 5.0f;
          water_strip(level, path, s0, s1, -p.dir, 2.5f, 0.9f, ZoneLook::water,
                      checkpoint(path, p.s0 - 45.0f), rng_.uniform(14.0f, 22.0f));
          break;
        }
        case Event::mud_side: {
          size_t first = level.reset_zones.size();
          water_strip(level, path, mid - 20.0f, mid + 20.0f, -p.dir, 1.0f, 0.0f, ZoneLook::mud,
                      checkpoint(path, p.s0 - 40.0f), rng_.uniform(10.0f, 14.0f));
          // Mud lies level with the ground: the trigger reaches up to catch the wheels.
          for (size_t i = first; i < level.reset_zones.size(); ++i) {
            ResetZone& z = level.reset_zones[i];
            float road_y = path.at(path.project(z.placement.position).distance).position.y;
            z.size.y = 1.6f;
            z.placement.position.y = file_precision(road_y - 0.3f);
          }
          break;
        }
        case Event::mud_lane: {
          // Mud over one half of the road: keep to the clean side.
          int side = rng_.sign();
          const float s0 = p.s0 + 15.0f, s1 = p.s1 - 15.0f;
          // Its checkpoint keeps its distance when the lane moves earlier.
          auto lane = [&](float from, float to, float earlier) {
            return mud_lane(path, from, to, side, checkpoint(path, p.s0 - 30.0f - earlier));
          };
          std::vector<ResetZone> placed = lane(s0, s1, 0.0f);
          // A car at the speed the road invites sees it in time to stop: where a crest hides
          // its start, it begins later (past the crest's line of sight) or, failing that, the
          // whole lane lies earlier, on the way up to the crest.
          for (float by = 2.0f; in_sight_ && by <= kMostMoved && !zone_sight(path, placed.front()).seen; by += 2.0f) {
            if (s1 - (s0 + by) >= kShortestLane) {
              placed = lane(s0 + by, s1, 0.0f);
              if (zone_sight(path, placed.front()).seen) break;
            }
            placed = lane(s0 - by, s1 - by, by);
          }
          level.reset_zones.insert(level.reset_zones.end(), placed.begin(), placed.end());
          break;
        }
        case Event::slider: {
          int count = n_ >= 15 && rng_.chance(0.5f) ? 2 : 1;
          // A pair stands far enough apart that a driver can clear the first, stop well
          // short of the second and still have a run-up to cross it at speed: each block
          // is its own decision, never one gap that has to line up with the other.
          constexpr float kPairSpacing = 44.0f;
          for (int k = 0; k < count; ++k) {
            float s = mid + (count == 2 ? (k == 0 ? -0.5f : 0.5f) * kPairSpacing : 0.0f);
            RoadSample r = path.at(s);
            Obstacle o;
            o.kind = ObstacleKind::moving;
            o.size = glm::vec3(3.0f, 1.8f, 2.4f);
            int from = (k == 0) ? rng_.sign() : 1;
            // The stroke runs along the obstacle's own x (across the road), from beyond
            // one edge to beyond the other.
            float edge = r.width * 0.5f + o.size.x * 0.5f + 1.0f;
            o.placement = on_road(path, s, -edge, o.size.y * 0.5f + 0.05f);
            o.direction = 1;
            o.distance = file_precision(2.0f * edge);
            if (from < 0) {
              // Start from the right edge by turning the stroke around.
              o.placement = on_road(path, s, edge, o.size.y * 0.5f + 0.05f);
              o.placement.yaw_degrees += o.placement.yaw_degrees > 0.0f ? -180.0f : 180.0f;
            }
            o.speed = file_precision(plan_.slider_speed * rng_.uniform(0.85f, 1.15f));
            o.placement = rounded(o.placement);
            o.reset = checkpoint(path, p.s0 - 25.0f);
            o.color = glm::vec4(0.9f, 0.4f, 0.1f, 1.0f);
            level.obstacles.push_back(o);
          }
          break;
        }
        case Event::glider: {
          // Glides along the world axis that crosses the road most squarely.
          RoadSample r = path.at(mid);
          Obstacle o;
          o.kind = ObstacleKind::gliding;
          o.size = glm::vec3(4.0f, 2.2f, 3.0f);
          bool along_x = std::abs(r.right.x) >= std::abs(r.right.z);
          glm::vec3 axis = along_x ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
          float cosine = std::abs(glm::dot(axis, glm::normalize(glm::vec3(r.right.x, 0, r.right.z))));
          float reach = (r.width * 0.5f + 3.5f) / std::max(cosine, 0.7f);
          o.placement = on_road(path, mid, 0.0f, o.size.y * 0.5f + 0.05f);
          o.placement.position -= axis * reach;
          o.direction = along_x ? 1 : 3;
          o.distance = file_precision(2.0f * reach);
          o.speed = file_precision(rng_.uniform(1.6f, 2.4f));
          o.placement = rounded(o.placement);
          o.color = glm::vec4(0.25f, 0.45f, 0.85f, 1.0f);
          level.obstacles.push_back(o);
          break;
        }
        case Event::bridge: {
          float s0 = p.s0 + 6.0f, s1 = p.s1 - 6.0f;
          RoadSample a = path.at(s0), b = path.at(s1);
          float depth = 30.0f;
          for (const Bridge& br : level.bridges)
            if (std::abs(br.start - file_precision(s0)) < 0.01f) depth = br.depth;
          DeadlyZone z;
          z.placement = on_road(path, 0.5f * (s0 + s1), 0.0f, 0.0f);
          float floor_y = std::min(a.position.y, b.position.y) - kGroundBelowRoadForGen - depth;
          z.size = rounded(glm::vec3(a.width + 2.0f * (4.0f + 14.0f + 10.0f), 8.0f, (s1 - s0) + 20.0f));
          z.placement.position.y = floor_y + 3.0f;
          z.placement = rounded(z.placement);
          z.look = ZoneLook::drop;
          level.deadly_zones.push_back(z);
          break;
        }
        case Event::causeway: {
          // Water close on both sides of a narrow road.
          Placement reset = checkpoint(path, p.s0 - 40.0f);
          water_strip(level, path, p.s0 - 10.0f, p.s1 + 10.0f, 1, 1.2f, 0.9f, ZoneLook::water, reset, 26.0f);
          water_strip(level, path, p.s0 - 10.0f, p.s1 + 10.0f, -1, 1.2f, 0.9f, ZoneLook::water, reset, 26.0f);
          break;
        }
        case Event::none: break;
      }
    }
  }

  static constexpr float kGroundBelowRoadForGen = 0.3f;

  // --- scenery ----------------------------------------------------------------------------
  bool clear_of_hazards(const Level& level, glm::vec2 at, float margin) const {
    // Turns the point into the box's own axes and compares it there with half the size plus the
    // margin. Height plays no part, and blocks that move are not looked at, only zones.
    auto inside = [&](const Placement& p, const glm::vec3& size) {
      float yaw = glm::radians(p.yaw_degrees);
      float dx = at.x - p.position.x, dz = at.y - p.position.z;
      float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
      float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
      return std::abs(lx) < size.x * 0.5f + margin && std::abs(lz) < size.z * 0.5f + margin;
    };
    for (const ResetZone& z : level.reset_zones)
      if (inside(z.placement, z.size)) return false;
    for (const DeadlyZone& z : level.deadly_zones)
      if (inside(z.placement, z.size)) return false;
    return true;
  }

  // An arch whose legs stand just beyond the run-off on either side of a road `width` wide
  // (its legs' inner faces are 12 m times its scale from its middle).
  static float arch_scale(float width) { return (0.5f * width + kRunOff + 0.5f) / 12.0f; }

  // Runs after the hazards because most scenery is tested against their zones. Places that are
  // turned down spend fewer draws, so a change to one test shifts the random scenery that follows.
  void place_decorations(Level& level, const RoadPath& path) {
    const float length = path.length();
    const CourseCard& card = card_for(n_);
    const std::string setting = card.setting;
    const bool dark = std::string(card.light) == "night";
    const RoadClearance clearance(path);
    // Every decoration of a race goes through here. It rounds the values first, so that the
    // distance to the road is tested with the numbers that are stored.
    auto add = [&](DecorationKind kind, glm::vec2 at, float scale, float yaw) {
      Decoration d;
      d.kind = kind;
      d.at = glm::vec2(file_precision(at.x), file_precision(at.y));
      d.scale = file_precision(scale);
      // Brings the yaw into 0 to 360, since fmod keeps the sign of its input: -90 becomes 270.
      d.yaw_degrees = file_precision(std::fmod(yaw + 720.0f, 360.0f));
      // Nothing solid in the run-off: what would stand in it moves out beyond it, away from
      // the nearest road; an arch keeps its place over the road. Squeezed between two
      // stretches of road, it is left out.
      for (int move = 0; move < 3 && kind != DecorationKind::arch; ++move) {
        size_t nearest = 0;
        const float gap = clearance.gap(d, setting, &nearest);
        // Less is asked here than the move below gives, so that rounding the new place does not
        // set off another move.
        if (gap >= kRunOff + 0.2f) break;
        const glm::vec3 r = path.samples()[nearest].position;
        glm::vec2 away = d.at - glm::vec2(r.x, r.z);
        // Something standing exactly on the road's middle has no direction away from it, and
        // normalising a zero vector would give no usable number; +x is taken instead.
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec2(1.0f, 0.0f);
        // Moves by just what is missing. On a bend, or near a second stretch of road, the gap can
        // still be too small afterwards, hence up to three moves.
        d.at += away * (kRunOff + 0.5f - gap);
        d.at = glm::vec2(file_precision(d.at.x), file_precision(d.at.y));
      }
      // The last word for everything, arches included, as those skip the moves above.
      if (clearance.gap(d, setting) < kRunOff + 0.1f) return;
      level.decorations.push_back(d);
    };
    // `clearance` counts from the edge of the nearest stretch of road, which need not be the
    // stretch the thing was meant for.
    auto far_from_road = [&](glm::vec2 at, float clearance) {
      RoadProjection q = path.project(glm::vec3(at.x, path.at(0).position.y, at.y));
      glm::vec2 on(q.on_road.x, q.on_road.z);
      RoadSample r = path.at(q.distance);
      if (glm::length(at - on) < r.width * 0.5f + clearance) return false;
      // No scenery in a gorge.
      for (const Bridge& b : level.bridges)
        if (q.distance > b.start - 10.0f && q.distance < b.end + 10.0f) return false;
      return true;
    };
    auto heading = [](const RoadSample& r) { return glm::degrees(std::atan2(r.tangent.x, r.tangent.z)); };
    // Takes the bank out of the road's right, so sideways distances are true on the ground even
    // where the road leans.
    auto flat_right = [](const RoadSample& r) { return glm::normalize(glm::vec3(r.right.x, 0, r.right.z)); };
    // A place on the ground `lateral` metres from the road's edge, with side 1 for right and -1
    // for left.
    auto beside = [&](float s, int side, float lateral) {
      RoadSample r = path.at(s);
      glm::vec3 p = r.position + flat_right(r) * ((r.width * 0.5f + lateral) * static_cast<float>(side));
      return glm::vec2(p.x, p.z);
    };
    // A yaw that turns an object's own +x toward the road from `side`.
    auto facing_road = [&](float s, int side) {
      // For a road heading +z, an object on its right must look toward -x, and the result is 180
      // degrees.
      glm::vec3 d = -flat_right(path.at(s)) * static_cast<float>(side);
      return glm::degrees(std::atan2(-d.z, d.x));
    };
    auto near_hazard_stretch = [&](float s) {
      for (const Piece& p : pieces_)
        if (p.event != Event::none && s > p.s0 - 30.0f && s < p.s1 + 30.0f) return true;
      return false;
    };
    // `near` and `far` give the distance from the road's edge before a shift of up to 5 m each
    // way. `keep` is the least distance after it, tested against the nearest road, as a course
    // winds back past its own scenery.
    auto scatter = [&](DecorationKind kind, float s, int side, float near, float far, float scale_lo, float scale_hi, float keep) {
      glm::vec2 at = beside(s, side, rng_.uniform(near, far)) + glm::vec2(rng_.uniform(-5.0f, 5.0f), rng_.uniform(-5.0f, 5.0f));
      if (!far_from_road(at, keep) || !clear_of_hazards(level, at, 5.0f)) return;
      add(kind, at, rng_.uniform(scale_lo, scale_hi), rng_.uniform(0.0f, 359.0f));
    };

    // The setting's own country beside the road.
    for (float s = 24.0f; s < length - 10.0f; s += 16.0f) {
      for (int side : {-1, 1}) {
        // One roll decides both whether something stands here and what. The limits below add up:
        // on the coast under 0.06 is a cliff, 0.06 to 0.22 a rock, and from 0.37 on the spot stays
        // empty.
        float roll = rng_.uniform();
        if (setting == "coast") {
          if (roll < 0.06f) scatter(DecorationKind::cliff, s, side, 55.0f, 140.0f, 0.8f, 1.6f, 40.0f);
          else if (roll < 0.22f) scatter(DecorationKind::rock, s, side, 12.0f, 60.0f, 0.6f, 1.8f, 9.0f);
          else if (roll < 0.34f) scatter(DecorationKind::pine, s, side, 14.0f, 60.0f, 0.7f, 1.2f, 9.0f);
          else if (roll < 0.37f) scatter(DecorationKind::house, s, side, 22.0f, 50.0f, 0.9f, 1.2f, 16.0f);
        } else if (setting == "alpine") {
          if (roll < 0.55f) scatter(DecorationKind::snow_pine, s, side, 10.0f, 70.0f, 0.8f, 1.6f, 8.0f);
          else if (roll < 0.7f) scatter(DecorationKind::rock, s, side, 12.0f, 60.0f, 0.7f, 2.0f, 9.0f);
          else if (roll < 0.74f) scatter(DecorationKind::cliff, s, side, 60.0f, 150.0f, 0.9f, 1.8f, 40.0f);
        } else if (setting == "canyon") {
          if (roll < 0.2f) scatter(DecorationKind::cactus, s, side, 9.0f, 50.0f, 0.7f, 1.3f, 7.0f);
          else if (roll < 0.42f) scatter(DecorationKind::rock, s, side, 10.0f, 60.0f, 0.8f, 2.4f, 8.0f);
          else if (roll < 0.47f) scatter(DecorationKind::mesa, s, side, 90.0f, 200.0f, 0.7f, 1.4f, 60.0f);
          else if (roll < 0.52f) scatter(DecorationKind::cliff, s, side, 50.0f, 120.0f, 0.8f, 1.5f, 35.0f);
        } else if (setting == "farmland") {
          if (roll < 0.3f) scatter(DecorationKind::field, s, side, 18.0f, 30.0f, 0.9f, 1.2f, 14.0f);
          else if (roll < 0.42f) scatter(DecorationKind::tree, s, side, 12.0f, 60.0f, 0.8f, 1.4f, 9.0f);
          else if (roll < 0.5f) scatter(DecorationKind::hay, s, side, 10.0f, 40.0f, 0.9f, 1.2f, 8.0f);
          else if (roll < 0.53f) scatter(DecorationKind::barn, s, side, 30.0f, 70.0f, 0.9f, 1.2f, 22.0f);
          else if (roll < 0.56f) scatter(DecorationKind::house, s, side, 24.0f, 60.0f, 0.9f, 1.2f, 16.0f);
        } else if (setting == "city") {
          // Blocks of buildings close to the road, their fronts to it.
          if (roll < 0.62f) {
            glm::vec2 at = beside(s, side, rng_.uniform(14.0f, 18.0f));
            if (far_from_road(at, 9.0f) && clear_of_hazards(level, at, 8.0f))
              add(DecorationKind::building, at, rng_.uniform(0.8f, 1.1f), heading(path.at(s)));
          } else if (roll < 0.7f) {
            scatter(DecorationKind::tree, s, side, 6.0f, 9.0f, 0.6f, 0.8f, 4.5f);
          }
        } else if (setting == "forest") {
          // Two rolls of its own for each place make the forest denser than the other settings.
          for (int k = 0; k < 2; ++k) {
            float r2 = rng_.uniform();
            if (r2 < 0.62f) scatter(DecorationKind::autumn_tree, s, side, 8.0f, 60.0f, 0.8f, 1.5f, 7.0f);
            else if (r2 < 0.8f) scatter(DecorationKind::pine, s, side, 10.0f, 60.0f, 0.8f, 1.4f, 8.0f);
            else if (r2 < 0.86f) scatter(DecorationKind::rock, s, side, 10.0f, 40.0f, 0.6f, 1.4f, 8.0f);
          }
        } else {
          if (roll < 0.5f) scatter(DecorationKind::tree, s, side, 12.0f, 70.0f, 0.8f, 1.5f, 10.0f);
        }
      }
    }
    // Landmarks: what a course is remembered by.
    if (setting == "coast") {
      for (float s : {length * 0.3f, length * 0.75f}) {
        glm::vec2 at = beside(s, rng_.sign(), 45.0f);
        if (far_from_road(at, 30.0f)) add(DecorationKind::lighthouse, at, 1.2f, 0.0f);
      }
    }
    if (setting == "canyon") {
      // Rock arches over the road on quiet stretches.
      int arches = 0;
      for (const Piece& p : pieces_) {
        // Only a plain straight of at least 40 m will do, so the arch stands square over the road,
        // and three are enough for a course.
        if (p.event != Event::none || p.bend || p.length < 40.0f || arches >= 3) continue;
        float s = 0.5f * (p.s0 + p.s1);
        // Keeps the arches away from the hazards, the start and the finish, where the driver needs
        // a free view.
        if (near_hazard_stretch(s) || s < 60.0f || s > length - 140.0f) continue;
        RoadSample r = path.at(s);
        bool clear = true;
        for (const Bridge& b : level.bridges) clear = clear && (s < b.start - 30.0f || s > b.end + 30.0f);
        if (!clear) continue;
        add(DecorationKind::arch, glm::vec2(r.position.x, r.position.z), arch_scale(r.width), heading(r));
        ++arches;
      }
      if (arches == 0) {
        // A busy course still starts under its arch.
        RoadSample r = path.at(48.0f);
        add(DecorationKind::arch, glm::vec2(r.position.x, r.position.z), arch_scale(r.width), heading(r));
      }
    }
    if (setting == "farmland") {
      // Fences along the road between the fields.
      for (float s = 40.0f; s < length - 20.0f; s += 8.0f) {
        if (near_hazard_stretch(s) || path.at(s).bridge) continue;
        // Gives 120 m of fence and then 80 m without, over and over along the road.
        if (std::fmod(s, 200.0f) > 120.0f) continue;
        for (int side : {-1, 1}) {
          glm::vec2 at = beside(s, side, 5.5f);
          if (clear_of_hazards(level, at, 2.0f) && far_from_road(at, 4.5f)) add(DecorationKind::fence, at, 1.0f, heading(path.at(s)));
        }
      }
    }
    // Street lamps: all along a city's road; elsewhere after dark at the start and the finish.
    const float lamp_gap = setting == "city" ? 32.0f : 0.0f;
    auto lamp = [&](float s, int side) {
      glm::vec2 at = beside(s, side, 2.2f);
      // Faces the road because a lamp's own +x is turned toward it. Bridges get none, as there is
      // no ground beside them.
      if (clear_of_hazards(level, at, 1.0f) && !path.at(s).bridge) add(DecorationKind::lamp, at, 1.0f, facing_road(s, side));
    };
    if (lamp_gap > 0.0f) {
      int k = 0;
      for (float s = 20.0f; s < length - 10.0f; s += lamp_gap, ++k) lamp(s, k % 2 ? 1 : -1);
    } else if (dark) {
      // Two pairs at the start, one at the finish line, which is 110 m before the end, and one 30
      // m to either side of it.
      for (float s : {6.0f, 30.0f, length - 140.0f, length - 110.0f, length - 80.0f})
        for (int side : {-1, 1}) lamp(s, side);
    }
    // Edge markers with reflectors: close together after dark, where they light the way.
    const float marker_gap = dark ? 20.0f : 36.0f;
    for (float s = 20.0f; s < length - 10.0f; s += marker_gap) {
      RoadSample r = path.at(s);
      // A city by day has no markers at all; after dark it gets poles in their place.
      if (r.bridge || (setting == "city" && !dark)) continue;
      for (int side : {-1, 1}) {
        glm::vec2 at = beside(s, side, 1.6f);
        if (!clear_of_hazards(level, at, 1.0f)) continue;
        add(setting == "city" ? DecorationKind::pole : DecorationKind::marker, at, 1.0f, heading(r));
      }
    }
    for (const Piece& p : pieces_) {
      // Only bends of 80 m radius or less are worth a warning. The sign stands 10 m before the
      // bend, on its outside.
      if (!p.bend || p.radius > 80.0f) continue;
      RoadSample r = path.at(std::max(5.0f, p.s0 - 10.0f));
      // Beyond the run-off, so a car that slides wide is not pinned against the post.
      glm::vec3 pos = r.position + flat_right(r) * ((r.width * 0.5f + kRunOff + 1.5f) * static_cast<float>(-p.dir));
      glm::vec2 at(pos.x, pos.z);
      if (!clear_of_hazards(level, at, 1.0f)) continue;
      // The sign faces oncoming cars.
      add(DecorationKind::sign, at, 1.0f, glm::degrees(std::atan2(-r.tangent.x, -r.tangent.z)));
    }
    // Cones ahead of sliding blocks.
    for (const Obstacle& o : level.obstacles) {
      // The block starts beside the road, so it is first projected onto it. The cones stand 18 m
      // earlier on both sides, and the loop covers gliding blocks as well as sliding ones.
      RoadProjection q = path.project(o.placement.position);
      RoadSample r = path.at(std::max(0.0f, q.distance - 18.0f));
      for (int side : {-1, 1}) {
        glm::vec3 pos = r.position + flat_right(r) * ((r.width * 0.5f + 0.8f) * static_cast<float>(side));
        add(DecorationKind::cone, glm::vec2(pos.x, pos.z), 1.0f, 0.0f);
      }
    }
  }

  // Fills in everything that does not depend on a place along the road. It needs the finished road
  // for the sea and the ground's cell size, and the hills as make_road left them.
  void dress(Level& level) {
    const CourseCard& card = card_for(n_);
    const SettingStyle style = style_for(card.setting);
    level.number = n_;
    level.kind = "race";
    level.title = card.title;
    level.setting = card.setting;
    Theme th = theme_for(card.light);
    level.sky.preset = th.preset;
    level.sky.top = th.top;
    // Tinting can push a colour past 1, so it is cut there: the canyon's 1.12 on a horizon red of
    // 0.98 would give 1.10.
    level.sky.horizon = glm::vec4(glm::min(glm::vec3(th.horizon) * style.air, glm::vec3(1.0f)), 1.0f);
    level.light.sun_direction = glm::normalize(th.sun_direction);
    for (int i = 0; i < 3; ++i) level.light.sun_direction[i] = file_precision(level.light.sun_direction[i]);
    level.light.sun_color = th.sun;
    level.light.ambient = th.ambient;
    level.fog.enabled = true;
    level.fog.color = glm::vec4(glm::min(glm::vec3(th.fog) * style.air, glm::vec3(1.0f)), 1.0f);
    // Rain thickens the fog by a fixed amount: a rainy, overcast forest gets 0.011 * 1.3 + 0.005 =
    // 0.0193.
    level.fog.density = th.fog_density * style.fog + (card.rain ? 0.005f : 0.0f);
    level.rain = card.rain;
    if (card.rain) {
      // Rain greys the sky and the air.
      level.sky.top = glm::vec4(glm::mix(glm::vec3(level.sky.top), glm::vec3(0.4f, 0.43f, 0.48f), 0.6f), 1.0f);
      level.sky.horizon = glm::vec4(glm::mix(glm::vec3(level.sky.horizon), glm::vec3(0.55f, 0.58f, 0.62f), 0.5f), 1.0f);
      level.fog.color = glm::vec4(glm::mix(glm::vec3(level.fog.color), glm::vec3(0.5f, 0.53f, 0.57f), 0.5f), 1.0f);
      level.light.sun_color = glm::vec4(glm::vec3(level.light.sun_color) * 0.7f, 1.0f);
    }
    // Set after the rain, so a city at night keeps this glow in wet weather too.
    if (std::string(card.light) == "night" && std::string(card.setting) == "city")
      level.sky.horizon = {0.32f, 0.2f, 0.16f, 1};  // the town's glow on low cloud
    // Rounded last, once tint, rain and glow have all been applied. The fourth value is left
    // alone, being 1 throughout.
    for (glm::vec4* c : {&level.sky.top, &level.sky.horizon, &level.fog.color, &level.light.sun_color})
      for (int i = 0; i < 3; ++i) (*c)[i] = file_precision((*c)[i]);
    level.road.color = style.road;
    level.road.edge_color = style.edge;
    level.road.kerb_color = style.kerb;
    level.road.kerb_height = style.kerb_height;
    level.terrain.low_color = style.low;
    level.terrain.high_color = style.high;
    level.terrain.verge_color = style.verge;
    level.terrain.surface = style.ground;
    level.terrain.verge_surface = style.verge_ground;
    level.terrain.seed = n_ * 7919 % 100003;
    // The land rolls in step with the road's own hills: 3 m of them in the canyon give (3 + 4.8) *
    // 2.4 = 18.7 m.
    level.terrain.amplitude = file_precision((3.0f + plan_.hills * 1.6f) * style.amplitude);
    level.terrain.base_height = style.base_height;
    level.terrain.wavelength = 170.0f;
    level.terrain.octaves = 4;
    level.terrain.margin = 150.0f;
    level.terrain.border_rise = style.border_rise;
    level.terrain.shoulder = std::string(card.setting) == "city" ? 8.0f : 4.0f;
    level.terrain.blend = 28.0f;
    if (std::string(card.setting) == "coast") {
      float lowest = 1e9f;
      for (const RoadPoint& p : level.road.points) lowest = std::min(lowest, p.position.y);
      level.sea.enabled = true;
      // Tied to the lowest point of the road, so the sea stays 5 m under it however the hills turn
      // out.
      level.sea.level = file_precision(lowest - 5.0f);
      level.sea.color = {0.1f, 0.32f, 0.48f, 1};
    }
    // Coarser cells on big courses keep the ground near 40,000 corners.
    glm::vec2 span(0.0f);
    {
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (const RoadPoint& p : level.road.points) {
        lo = glm::min(lo, glm::vec2(p.position.x, p.position.z));
        hi = glm::max(hi, glm::vec2(p.position.x, p.position.z));
      }
      span = hi - lo + glm::vec2(2.0f * level.terrain.margin);
    }
    // An area of 1800 by 1500 m over 40,000 gives cells of 8.2 m, rounded up to 9, which makes
    // about 33,000 corners. Small courses stop at 6 m.
    level.terrain.cell_size = file_precision(std::max(6.0f, std::ceil(std::sqrt(span.x * span.y / 40000.0f))));
  }

  int n_;
  float stretch_ = 1.0f;
  bool in_sight_ = true;
  Rng rng_;
  Plan plan_;
  // Once all pieces are laid, its s is the length of the course, which height_at, make_road and
  // length_error rely on.
  Turtle turtle_;
  std::vector<Point2> points_;
  std::vector<Piece> pieces_;
  float min_clearance_ = std::numeric_limits<float>::max();
  float region_ = 400.0f;
  float wave1_ = 500.0f, wave2_ = 260.0f, phase1_ = 0.0f, phase2_ = 0.0f;
  float rng_narrow_ = 0.0f;
  float crest_height_ = 0.0f;
};

// Placed by hand and free of random draws. It sets everything it needs itself, as it goes through
// neither Plan nor Builder.
Level first_course() {
  // A wide, flat course with two gentle bends and nothing that costs a life.
  Level level;
  level.number = 1;
  level.kind = "tutorial";
  level.title = "First Drive";
  level.setting = "meadow";
  Theme th = theme_for("noon");
  level.sky = {th.preset, th.top, th.horizon};
  level.light = {glm::normalize(th.sun_direction), th.sun, th.ambient};
  for (int i = 0; i < 3; ++i) level.light.sun_direction[i] = file_precision(level.light.sun_direction[i]);
  level.fog = {true, th.fog, th.fog_density};
  const glm::vec3 pts[] = {{0, 0, 0},     {0, 0, 60},    {0, 0, 120},    {20, 0, 175},
                           {60, 0, 215},  {110, 0, 235}, {170, 0, 240},  {230, 0, 250},
                           {270, 0, 285}, {290, 0, 335}, {295, 0, 395},  {295, 0, 450},
                           {295, 0, 535}};
  for (const glm::vec3& p : pts) level.road.points.push_back({p, 14.0f, 0.0f});
  level.terrain.seed = 11;
  level.terrain.amplitude = 3.0f;
  level.terrain.wavelength = 200.0f;
  level.terrain.margin = 120.0f;
  level.terrain.cell_size = 6.0f;
  RoadPath path(level.road, {});
  level.start.position = path.at(14.0f).position + glm::vec3(0, 0.6f, 0);
  // Leaves the required road after the line and 5 m more, measured back from the end of the real
  // path.
  RoadSample end = path.at(path.length() - kRunOut - 5.0f);
  level.finish.placement.position = end.position + glm::vec3(0, 3.0f, 0);
  level.finish.placement.yaw_degrees = file_precision(glm::degrees(std::atan2(end.tangent.x, end.tangent.z)));
  level.finish.size = glm::vec3(20.0f, 6.0f, 3.0f);
  for (glm::vec3* v : {&level.start.position, &level.finish.placement.position})
    *v = glm::vec3(file_precision(v->x), file_precision(v->y), file_precision(v->z));
  for (float s = 20.0f; s < path.length(); s += 30.0f) {
    RoadSample r = path.at(s);
    for (int side : {-1, 1}) {
      glm::vec3 p = r.position + r.right * ((r.width * 0.5f + 1.6f) * static_cast<float>(side));
      level.decorations.push_back({DecorationKind::pole, {file_precision(p.x), file_precision(p.z)}, 1.0f, 0.0f});
      // The remainder of the distance spreads the trees between 18 and 41 m from the road's edge
      // without needing a generator.
      glm::vec3 t = r.position + r.right * ((r.width * 0.5f + 18.0f + std::fmod(s, 23.0f)) * static_cast<float>(side));
      level.decorations.push_back({DecorationKind::tree, {file_precision(t.x), file_precision(t.z)}, 1.2f, file_precision(std::fmod(s * 7.0f, 360.0f))});
    }
  }
  return level;
}


// The best of many layouts of a course at one planned length: the first close to it.
Level lay_course(int number, float stretch, bool in_sight) {
  // Courses that cross themselves are thrown away; of the rest the first close to its
  // planned length is kept (or the closest), so the courses grow steadily level by level.
  Level best;
  float best_error = 1e9f;
  for (int attempt = 0; attempt < 60; ++attempt) {
    Level level;
    Builder b(number, attempt, stretch, in_sight);
    if (!b.run(level)) continue;
    if (b.length_error() < best_error) {
      best_error = b.length_error();
      best = std::move(level);
    }
    if (best_error < 0.06f) break;
  }
  return best;
}

}  // namespace

float estimated_time(const Level& level) {
  // The careful autopilot's speed plan along the road, plus the run-up from the start.
  autopilot::DrivePlanner planner(level);
  const levels::RoadPath& path = planner.path();
  float finish = path.project(level.finish.placement.position).distance;
  // Stands for the run-up, as the planned speeds know nothing of a car that starts from rest.
  float t = 4.0f;
  // Adds up time in steps of 2 m: at 20 m/s each takes 0.1 s. The floor of 3 m/s keeps a planned
  // speed near zero from making the sum explode.
  for (float s = 0.0f; s < finish; s += 2.0f) t += 2.0f / std::max(planner.planned_speed(s), 3.0f);
  return t;
}

// Gives 36 s for level 2, about 106 s for level 16 and 190 s for level 30.
float target_time(int number) { return 36.0f + 150.0f * difficulty(number); }

Level generate_course(int number) {
  if (number <= 1) return first_course();
  // A fast course (long sweepers, few bends) is laid longer, so the time a course takes
  // rises with the curve too; a slow one is never cut shorter than the curve's length.
  // The length is judged with the hazards where their pieces put them; the course laid
  // at that length then has any a crest would hide moved into sight (the same layout:
  // the pieces and the road do not depend on the hazards).
  float stretch = 1.0f;
  Level level = lay_course(number, stretch, false);
  for (int round = 0; round < 3; ++round) {
    float ratio = target_time(number) / estimated_time(level);
    if (ratio < 1.03f || stretch >= 1.25f) break;
    stretch = std::min(1.25f, stretch * ratio);
    level = lay_course(number, stretch, false);
  }
  return lay_course(number, stretch, true);
}

}  // namespace levels

namespace levels {

// Measures a level from its own data alone, so it works for any level and not only for those made
// here.
CourseSummary summarize(const Level& level) {
  CourseSummary out;
  RoadPath path(level.road, level.bridges);
  out.length = path.length();
  // Bends: runs of samples turning the same way, ended by a straight or a turn the other way.
  float turned = 0.0f;
  int sign = 0;
  // Closes the turn gathered so far. Under 25 degrees it counts as nothing; over 140 it counts
  // both as a bend and as a hairpin.
  auto close_bend = [&] {
    float degrees = std::abs(glm::degrees(turned));
    if (degrees > 25.0f) ++out.bends;
    if (degrees > 140.0f) ++out.hairpins;
    turned = 0.0f;
  };
  float lo = 1e9f, hi = -1e9f;
  const auto& samples = path.samples();
  for (size_t i = 1; i < samples.size(); ++i) {
    float k = samples[i].curvature;
    // A curve wider than 400 m in radius counts as straight.
    int s = std::abs(k) < 1.0f / 400.0f ? 0 : (k > 0.0f ? 1 : -1);
    if (s != sign) {
      close_bend();
      sign = s;
    }
    // Curvature times distance is the angle turned: 0.01 over 100 m is 1 radian, or 57 degrees,
    // and so a bend.
    turned += k * (samples[i].distance - samples[i - 1].distance);
    lo = std::min(lo, samples[i].position.y);
    hi = std::max(hi, samples[i].position.y);
  }
  // A bend that runs to the end of the road has no change of direction after it, so it is closed
  // here.
  close_bend();
  // The height between the lowest and the highest point, not the sum of all the rises.
  out.climb = hi - lo;
  out.estimated_time = level.kind == "race" ? estimated_time(level) : 0.0f;
  out.obstacles = static_cast<int>(level.obstacles.size());
  out.reset_zones = static_cast<int>(level.reset_zones.size());
  out.deadly_zones = static_cast<int>(level.deadly_zones.size());
  // A stretch of water or mud is several boxes with one checkpoint: count it once.
  std::vector<glm::vec3> stretches;
  bool water = false, mud = false, drop = !level.deadly_zones.empty(), sliding = false, gliding = false;
  for (const ResetZone& z : level.reset_zones) {
    (z.look == ZoneLook::mud ? mud : water) = true;
    bool seen = false;
    // Boxes of one stretch carry the same checkpoint, so checkpoints less than 1 m apart are taken
    // as one. A hazard whose boxes had different ones would be counted more than once.
    for (const glm::vec3& p : stretches) seen = seen || glm::length(p - z.reset.position) < 1.0f;
    if (!seen) stretches.push_back(z.reset.position);
  }
  // Blocks sharing a checkpoint (a pair) are one place to get past; a gliding block is one.
  int gliders = 0;
  for (const Obstacle& o : level.obstacles) {
    (o.kind == ObstacleKind::moving ? sliding : gliding) = true;
    if (!o.reset) {
      ++gliders;
      continue;
    }
    bool seen = false;
    // Goes through the same list as the zones, so a block and a strip of water with one checkpoint
    // between them would count as a single hazard too.
    for (const glm::vec3& p : stretches) seen = seen || glm::length(p - o.reset->position) < 1.0f;
    if (!seen) stretches.push_back(o.reset->position);
  }
  out.hazards = gliders + static_cast<int>(stretches.size()) + out.deadly_zones;
  out.hazard_kinds = static_cast<int>(water) + static_cast<int>(mud) + static_cast<int>(drop) + static_cast<int>(sliding) +
                     static_cast<int>(gliding);
  return out;
}

// Puts the summary into one line of text. snprintf cuts a line that does not fit the buffer and
// still ends it properly, so a long title costs the tail of the line and nothing more.
std::string summary_line(const Level& level, const CourseSummary& s) {
  char buffer[320];
  std::snprintf(buffer, sizeof buffer,
                "%s \"%s\" %s %s%s: %.0f m, %d bends (%d hairpins), %.0f m climb, %d hazards of %d kinds "
                "(%d blocks, %d zone boxes, %d drops), %zu decorations, about %.0f s",
                level.scene_name().c_str(), level.title.c_str(), level.setting.c_str(), level.sky.preset.c_str(),
                level.rain ? " rain" : "", s.length, s.bends, s.hairpins, s.climb, s.hazards, s.hazard_kinds, s.obstacles,
                s.reset_zones, s.deadly_zones, level.decorations.size(), s.estimated_time);
  return buffer;
}

}  // namespace levels
