#pragma once
// One checkpoint of the tutorial course (a trigger volume). Checkpoints count in the order
// of their `mycount`: one reached before the earlier ones is ignored and stays, to count
// when it is passed again in turn. A counted checkpoint leaves the scene, and the guide
// arrow moves on to the next.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace quendal {

class HowToPlayGameComplete;

class HowToPlayCounter : public engine::Component {
 public:
  int mycount = 0;  // place in the order, from 0
  engine::ObjectRef Main;  // the object "GameComplete"
  engine::ComponentRef<HowToPlayGameComplete> m_Car;

  void on_start() override;
  void on_trigger_enter(const engine::Contact& contact) override;
};

}  // namespace quendal
