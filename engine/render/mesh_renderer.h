#pragma once
// Draws a mesh at its object's placement. The mesh is shared: many objects may draw the
// same one, and its GPU copy lives as long as some MeshRenderer holds it.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const MeshData> mesh;
  glm::vec4 tint{1};  // multiplies the vertex colours
  bool visible = true;
  bool unlit = false;        // full colour without sun, ambient or shadow (signs, lamps)
  glm::vec3 emissive{0.0f};  // light of its own, added to the lit colour (lit windows, lamp heads)
  bool cast_shadows = true;  // into the sun's shadow map, at the quality levels that have one
  // How far the sun's light wraps round to the faces turned from it: 0 none (a hard
  // terminator), 1 half lit at right angles to the sun. Painted bodies keep their hue
  // on the shaded side this way.
  float wrap = 0.0f;
  // The fine detail its pixels get at the quality levels that draw it (detail_texture.h):
  // none, a road's grain, or the ground's look read from its colours and slopes (grass,
  // sand, gravel, mud, snow, rock faces with strata).
  enum class Detail : uint8_t { none = 0, road = 1, ground = 2 };
  Detail detail = Detail::none;
  // What kind of thing it is, for the renderer's mask picture (Renderer::set_mask_view):
  // each pixel it covers there holds this number. 0 is nothing in particular.
  uint8_t mask = 0;
};

}  // namespace engine
