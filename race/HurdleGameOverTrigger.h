#pragma once
// A reset zone: whatever enters it costs a life and puts the car back at the zone's
// checkpoint placement at once (the life is taken a moment later by the countdown).
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "race/Placement.h"

namespace quendal {

class OrvelGUI;
class Starting;

class HurdleGameOverTrigger : public engine::Component {
 public:
  std::optional<Placement> ResetPosition;  // the checkpoint; a zone is built with one

  void on_start() override;
  void on_trigger_enter(const engine::Contact& contact) override;

 private:
  engine::ComponentRef<OrvelGUI> m_Car;
  engine::ComponentRef<Starting> m_Starting;
};

}  // namespace quendal
