#pragma once
// One course as data: what content/levels/LevelN.json holds once it has been read and
// checked. The format itself is described in docs/levels.md; the parser is the only
// place that turns JSON into these structs, the writer the only place that goes back.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "vehicle/surface.h"

namespace levels {

// A position with a heading. Yaw turns about the vertical axis; 0 faces +z and a
// positive yaw turns toward +x.
struct Placement {
  glm::vec3 position{0.0f};
  float yaw_degrees = 0.0f;

  glm::quat rotation() const;
  glm::vec3 forward() const;
  bool operator==(const Placement&) const = default;
};

// A control point of the road's centre line. The road passes through every point; width
// and bank are eased between points. A positive bank lifts the left edge (the road leans
// into a right-hand bend).
struct RoadPoint {
  glm::vec3 position{0.0f};
  float width = 12.0f;
  float bank_degrees = 0.0f;
  bool operator==(const RoadPoint&) const = default;
};

struct Road {
  std::vector<RoadPoint> points;
  glm::vec4 color{0.22f, 0.22f, 0.24f, 1.0f};
  glm::vec4 edge_color{0.85f, 0.85f, 0.8f, 1.0f};  // painted edge lines and kerbs
  glm::vec4 kerb_color{0.80f, 0.16f, 0.12f, 1.0f};  // the kerbs' other stripe
  float kerb_height = 0.12f;                       // kerb lip at each edge, metres
  vehicle::Surface surface = vehicle::Surface::asphalt;  // the kerbs are always kerb
  bool operator==(const Road&) const = default;
};

// A stretch of road carried over a deadly drop, given in metres along the centre line.
struct Bridge {
  float start = 0.0f;
  float end = 0.0f;
  float depth = 30.0f;  // how far the ground falls away below the deck
  bool railings = true;
  bool operator==(const Bridge&) const = default;
};

// The ground around the road. Generated from a seed (value noise with octaves, rising
// at the border so the course is walled in), or given as an explicit grid of heights.
// Near the road the ground is laid just under the road surface.
struct Terrain {
  int seed = 1;
  float cell_size = 6.0f;
  float margin = 120.0f;  // generated ground reaches this far beyond the road's extent
  float amplitude = 8.0f;
  float wavelength = 160.0f;  // metres of the largest noise feature
  int octaves = 3;
  float base_height = 0.0f;  // added to the noise; heights are relative to world y 0
  float border_rise = 40.0f;  // the rim at the edge of the ground
  float shoulder = 4.0f;      // flat ground beside the road edge
  float blend = 30.0f;        // distance over which the ground eases from road to noise
  glm::vec4 low_color{0.30f, 0.50f, 0.22f, 1.0f};
  glm::vec4 high_color{0.55f, 0.55f, 0.45f, 1.0f};
  glm::vec4 verge_color{0.45f, 0.40f, 0.28f, 1.0f};  // ground next to the road
  vehicle::Surface surface = vehicle::Surface::grass;         // the ground at large
  vehicle::Surface verge_surface = vehicle::Surface::gravel;  // the shoulder by the road
  // Explicit ground: rows x columns heights, row-major from `origin` (x, z), one per cell
  // corner. Empty when generated.
  glm::vec2 origin{0.0f};
  int columns = 0;
  int rows = 0;
  std::vector<float> heights;
  bool operator==(const Terrain&) const = default;
  bool is_explicit() const { return !heights.empty(); }
};

enum class ObstacleKind { moving, gliding };
enum class ZoneLook { water, mud, drop, plain };

// A block that slides back and forth along one of its own axes: "moving" ones cost a
// life when the car stays against them, "gliding" ones only ease along their stroke.
struct Obstacle {
  ObstacleKind kind = ObstacleKind::moving;
  Placement placement;
  glm::vec3 size{2.0f, 2.0f, 2.0f};
  int direction = 1;  // 1 local x, 2 local y, 3 local z, 0 standing still
  float speed = 1.0f;
  float distance = 10.0f;
  std::optional<Placement> reset;  // where the car is put after a lost life
  glm::vec4 color{0.85f, 0.35f, 0.1f, 1.0f};
  bool operator==(const Obstacle&) const = default;
};

// A trigger box that costs a life and puts the car back at its checkpoint.
struct ResetZone {
  Placement placement;  // centre of the box
  glm::vec3 size{10.0f, 2.0f, 10.0f};
  ZoneLook look = ZoneLook::water;
  Placement reset;
  bool operator==(const ResetZone&) const = default;
};

// A trigger box that ends the race at once.
struct DeadlyZone {
  Placement placement;
  glm::vec3 size{10.0f, 2.0f, 10.0f};
  ZoneLook look = ZoneLook::drop;
  bool operator==(const DeadlyZone&) const = default;
};

struct Finish {
  Placement placement;
  glm::vec3 size{16.0f, 6.0f, 3.0f};
  bool operator==(const Finish&) const = default;
};

// A patch of the ground made of something else (sand, mud, snow, shallow water...): the
// ground's triangles whose middle lies in the rectangle take its surface and its colour.
// Later patches lie over earlier ones; the road keeps its own surface.
struct Ground {
  vehicle::Surface surface = vehicle::Surface::sand;
  Placement placement;            // centre of the rectangle (y unused) and its heading
  glm::vec2 size{10.0f, 10.0f};   // across (local x) and along (local z)
  bool operator==(const Ground&) const = default;
  bool contains(const glm::vec2& xz) const;
};


// The scenery kinds. The first six are everywhere; the rest belong to the settings:
// lamps, buildings and houses in towns, fences, fields, barns and hay on farms, cliffs and
// lighthouses on the coast, snowy pines in the mountains, arches, mesas and cacti in the
// desert, autumn trees in the forest, and reflective markers wherever the road is dark.
enum class DecorationKind {
  tree, pine, rock, pole, sign, cone,
  lamp, building, house, fence, field, barn, hay, cliff, lighthouse, snow_pine, arch, mesa,
  cactus, autumn_tree, marker
};
inline constexpr int kDecorationKindCount = 21;

// Scenery without behaviour, dropped onto the ground at (x, z).
struct Decoration {
  DecorationKind kind = DecorationKind::tree;
  glm::vec2 at{0.0f};
  float scale = 1.0f;
  float yaw_degrees = 0.0f;
  bool operator==(const Decoration&) const = default;
};

// Open water beyond the course (the sea off a coast road): drawn only, it stops nothing.
struct Sea {
  bool enabled = false;
  float level = -6.0f;  // world y of the water's surface
  glm::vec4 color{0.12f, 0.34f, 0.5f, 1.0f};
  bool operator==(const Sea&) const = default;
};

struct Sky {
  std::string preset = "noon";
  glm::vec4 top{0.25f, 0.45f, 0.85f, 1.0f};
  glm::vec4 horizon{0.75f, 0.85f, 0.95f, 1.0f};
  bool operator==(const Sky&) const = default;
};

struct Light {
  glm::vec3 sun_direction{-0.4f, -1.0f, -0.3f};  // the direction the light travels
  glm::vec4 sun_color{1.0f, 0.97f, 0.9f, 1.0f};
  glm::vec4 ambient{0.35f, 0.38f, 0.42f, 1.0f};
  bool operator==(const Light&) const = default;
};

struct Fog {
  bool enabled = true;
  glm::vec4 color{0.2509804f, 0.28627452f, 0.34509805f, 1.0f};
  float density = 0.014f;
  bool operator==(const Fog&) const = default;
};

struct Level {
  int number = 0;           // n of "Level" + n
  std::string kind = "race";  // "race", or "tutorial" for the guided first level
  std::string title;
  // The kind of country the course runs through: "meadow", "coast", "alpine", "canyon",
  // "farmland", "city" or "forest". It chooses the look of the scenery kinds that differ
  // by place (the roadside, the finish, what glows at night).
  std::string setting = "meadow";
  Sky sky;
  Light light;
  Fog fog;
  bool rain = false;
  Sea sea;
  Road road;
  std::vector<Bridge> bridges;
  Terrain terrain;
  Placement start;
  std::vector<Obstacle> obstacles;
  std::vector<ResetZone> reset_zones;
  std::vector<DeadlyZone> deadly_zones;
  Finish finish;
  std::vector<Decoration> decorations;
  std::vector<Ground> grounds;
  bool operator==(const Level&) const = default;

  std::string scene_name() const { return "Level" + std::to_string(number); }
};

const char* to_string(ObstacleKind kind);
const char* to_string(ZoneLook look);
const char* to_string(DecorationKind kind);
// Every setting name, in the order of the format notes.
const std::vector<std::string>& setting_names();

}  // namespace levels
