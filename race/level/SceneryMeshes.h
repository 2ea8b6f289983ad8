#pragma once
// The shapes of the scenery, made by code from boxes, cylinders, cones and spheres: what
// each decoration kind looks like, which of it glows (lamps, lit windows, reflectors),
// which of it stops a car, and where it throws light on the ground after dark.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh.h"
#include "race/level/DecorationSolids.h"
#include "race/level/Level.h"

namespace levels {

// A patch of ground lit after dark (under a street lamp, at a hazard's warning light).
struct LightSpot {
  glm::vec3 position{0.0f};
  float radius = 8.0f;
};

// Ground height at (x, z), road surface included.
using SurfaceHeight = std::function<float(float x, float z)>;

struct SceneryParts {
  engine::MeshData lit;    // lit by the sun, casts shadows
  engine::MeshData glow;   // drawn at full colour: lamp heads, lit windows, reflectors
  engine::MeshData pools;  // see-through light on the ground after dark
  std::vector<SolidBox> solids;
  std::vector<LightSpot> lights;

  // Forgets the meshes made so far (a build that draws nothing keeps only the solids and
  // the lights; the room stays for the next piece).
  void drop_meshes() {
    for (engine::MeshData* m : {&lit, &glow, &pools}) {
      m->vertices.clear();
      m->indices.clear();
    }
  }
};

struct SceneryLook {
  bool dark = false;  // night: windows and lamps glow, lamps light the ground
  std::string setting = "meadow";
};

void add_decoration(SceneryParts& parts, const Decoration& d, const SurfaceHeight& height, const SceneryLook& look);

// A soft disc of light on the ground, following its shape, fading to nothing at the rim.
void add_light_pool(SceneryParts& parts, glm::vec3 centre, float radius, glm::vec3 color, float strength,
                    const SurfaceHeight& height);

// A post with a reflector that shines in any light: the marker of a hazard's edge.
void add_reflector_post(SceneryParts& parts, glm::vec3 base, glm::vec3 reflector_color, float yaw_degrees);

// Cuts a mesh into square tiles of `tile` metres (by each triangle's middle), so the view
// draws only the tiles near it: the scenery of a long course is never drawn all at once.
std::vector<std::shared_ptr<const engine::MeshData>> split_into_tiles(const engine::MeshData& mesh, float tile);

// Shared shapes.
glm::mat4 placed(const glm::vec3& p, float yaw_degrees = 0.0f, const glm::vec3& scale = glm::vec3(1.0f));
engine::MeshData upright_cylinder(float radius, float height, int segments, glm::vec4 color);
engine::MeshData cone(float radius, float height, int segments, glm::vec4 color);
glm::vec4 shade(glm::vec4 c, float f);

}  // namespace levels
