#pragma once
// A deadly zone: whatever enters it ends the race at once, whatever lives are left.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace quendal {

class Starting;

class GameOverScript : public engine::Component {
 public:
  void on_start() override;
  void on_trigger_enter(const engine::Contact& contact) override;

 private:
  engine::ComponentRef<Starting> m_Starting;
};

}  // namespace quendal
