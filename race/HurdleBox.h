#pragma once
// A moving obstacle: it slides back and forth along one of its own axes, and a car that
// stays against it for a second loses a life (and is put back at the obstacle's reset
// placement, when it has one).
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "race/Placement.h"

namespace quendal {

class OrvelGUI;
class Starting;

class HurdleBox : public engine::Component {
 public:
  int Direction = 1;     // 1 = x, 2 = y, 3 = z of the local position; other values: still
  float Speed = 1.0f;    // units per second
  float Distance = 10.0f;  // length of the stroke
  std::optional<Placement> ResetPosition;
  bool Hurts = false;    // armed: the next contact step with the car costs a life

  void on_start() override;
  void update() override;
  void on_contact_stay(const engine::Contact& contact) override;
  void on_contact_exit(const engine::Contact& contact) override;

  float travel() const { return Travel; }

 private:
  engine::Routine ItHurts();
  engine::Routine ItHurtsOK();

  float Travel = 0.0f;  // the axis coordinate at scene start
  engine::ComponentRef<OrvelGUI> m_Car;
  engine::ComponentRef<Starting> m_Starting;
};

}  // namespace quendal
