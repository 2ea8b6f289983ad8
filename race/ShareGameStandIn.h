#pragma once
// Stands in for the sharing component on the race's "Main" object until sharing exists:
// "Share and Continue" goes straight on to the level list. The race controller reaches it
// by the message "ShareGameNow", so the real sharing component replaces it by answering
// the same message.
#include "engine/core/component.h"

namespace quendal {

class ShareGameStandIn : public engine::Component {
 public:
  void ShareGameNow();

  void on_load() override;
};

}  // namespace quendal
