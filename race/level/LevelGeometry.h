#pragma once
// Everything a level scene needs that can be made off the main thread: the checked
// level, its road path and ground, the meshes to draw and the collision shapes. The
// scene build then only creates objects around these shared pieces.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_mesh.h"
#include "engine/render/instance_set.h"
#include "engine/render/mesh.h"
#include "race/level/Level.h"
#include "race/level/LookMask.h"
#include "race/level/RoadPath.h"
#include "race/level/SceneryMeshes.h"
#include "race/level/TerrainField.h"

namespace levels {

using MeshPtr = std::shared_ptr<const engine::MeshData>;
using PhysicsMeshPtr = std::shared_ptr<const engine::PhysicsMesh>;

// A flat surface drawn over a zone (water, mud, the river at the bottom of a gorge).
struct ZoneSurface {
  MeshPtr mesh;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  LookMask mask = LookMask::scenery;  // the zone it shows, or scenery
};

// Meshes in tiles of kSceneryTile metres: lit ones, and ones drawn at full colour.
struct MarkTiles {
  std::vector<std::shared_ptr<const engine::MeshData>> lit, glow;
};

inline constexpr float kSceneryTile = 160.0f;

struct LevelGeometry {
  Level level;
  RoadPath path;
  TerrainGrid grid;

  std::vector<MeshPtr> terrain_meshes;  // drawn in tiles (see kSceneryTile)
  PhysicsMeshPtr terrain_collision;     // a grid of heights: stands at its origin()
  std::vector<MeshPtr> road_meshes;
  PhysicsMeshPtr road_collision;
  MeshPtr railing_mesh;             // empty when no bridge has railings
  PhysicsMeshPtr railing_collision;
  MeshPtr piers_mesh;               // bridge piers and the decks' undersides
  // Decorations and checkpoint posts, in tiles of kSceneryTile metres so that only the
  // tiles in view are drawn; the same for what glows and for light on the ground.
  std::vector<MeshPtr> scenery_meshes;
  std::vector<MeshPtr> glow_meshes;   // what shines by itself: lamps, lit windows, reflectors
  std::vector<MeshPtr> pools_meshes;  // see-through light on the ground (lamps after dark, puddles)
  // Trees, rocks and the like drawn as copies of one shape in levels of detail: the
  // course's own (always drawn whole) and the land's scenery around it (SceneryScatter,
  // optional: each quality level draws its share).
  struct Copies {
    std::shared_ptr<const engine::InstanceSet> set;
    bool unlit = false;
    bool optional = false;
  };
  std::vector<Copies> copies;
  MeshPtr sea_mesh;                 // open water beyond the course, when the level has a sea
  std::vector<LightSpot> lights;    // the patches of ground lit after dark
  std::vector<SolidBox> solids;     // the scenery that stops a car
  // The signs of the zones (diamonds by a reset zone, chevron boards and hatched railings
  // at a deadly one) and the checkpoint posts, each kind apart from the scenery.
  MarkTiles reset_marks, deadly_marks, checkpoint_marks;
  std::vector<ZoneSurface> surfaces;
  std::vector<ZoneSurface> zone_frames;  // the reset zones' dashed frames, drawn at full colour
  std::vector<MeshPtr> obstacle_meshes;  // one per obstacle, centred on it
  std::vector<MeshPtr> obstacle_glow_meshes;  // its reflective bands, drawn at full colour
  MeshPtr finish_mesh;              // arch and banner, in the finish's own frame
  MeshPtr finish_glow_mesh;         // its lights (and the banner after dark), same frame
  std::vector<SolidBox> finish_posts;  // in world space
  float lowest_ground = 0.0f;
  bool dark = false;  // a night course: lamps, windows and hazard lights are on

  // Ground height at (x, z), the road's surface where the road is.
  float surface_height(float x, float z) const;

  // Road samples by square cells of the ground plane, for finding the road near a point
  // without searching all of it (filled by build_geometry).
  struct RoadCells {
    glm::vec2 origin{0.0f};
    float size = 40.0f;
    int columns = 0, rows = 0;
    std::vector<std::vector<int>> samples;
  } road_cells;
};

// Whether a level is driven in the dark (its lamps and hazard lights are on).
bool is_dark(const Level& level);

// What a build makes. A run without a window draws nothing: it needs the collision
// shapes, the solids and the hazards' meshes (the blocks carry their renderers), never
// the ground, road and scenery meshes to draw (those stay empty).
enum class LevelMeshes { drawn, for_physics };

// Reads, checks and builds level `number` from content/levels. A bad file gives no
// geometry and its first fault in `error`.
struct PreparedLevel {
  std::shared_ptr<LevelGeometry> geometry;
  std::string error;
};
PreparedLevel prepare_level(int number, LevelMeshes meshes = LevelMeshes::drawn);
// The same from a level already read (tests, tools).
std::shared_ptr<LevelGeometry> build_geometry(const Level& level, LevelMeshes meshes = LevelMeshes::drawn);

}  // namespace levels
