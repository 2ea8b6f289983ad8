#pragma once
// Draws an InstanceSet: many copies of a shape in one draw call per cell, each cell at the
// level of detail its distance asks for. The set is shared and its GPU copy lives as long
// as some InstancedMesh holds it. The copies stand in world space (the object's own
// placement is not applied).
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/instance_set.h"

namespace engine {

class InstancedMesh : public Component {
 public:
  std::shared_ptr<const InstanceSet> set;
  bool visible = true;
  bool unlit = false;        // full colour, as MeshRenderer::unlit (lit windows, lamps)
  bool cast_shadows = true;
  // Optional scenery: a quality level draws only its share of it (QualityLevel::scenery).
  // A course's own scenery is always drawn whole.
  bool optional = false;
  uint8_t mask = 0;  // as MeshRenderer::mask, for the renderer's mask picture
};

}  // namespace engine
