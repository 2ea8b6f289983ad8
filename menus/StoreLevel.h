#pragma once
// The older, simpler level list: four buttons for fixed level scenes and "Continue" to
// the older menu. Kept in the build; the current list is VStoreLevel.
#include <glm/vec2.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/gui/skin.h"

namespace quendal {

class StoreLevel : public engine::Component {
 public:
  engine::Skin* GuiskNormal = nullptr;
  engine::Skin* GuiskRetina = nullptr;
  engine::Skin* Guisk = nullptr;
  engine::ClipPtr D;
  float DVolume = 1;
  engine::SoundPlayer* DAudio = nullptr;
  glm::vec2 scrollPosition{0.0f};

  void on_start() override;
  void on_gui() override;
};

}  // namespace quendal
