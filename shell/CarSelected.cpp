#include "shell/CarSelected.h"

#include "shell/GameServices.h"

namespace quendal {

void CarSelected::on_start() {
  CarSel = prefs(*this).get_int("SelectedCar");
  if (CarSel != CarNumber) world().destroy(object());
  // Stands on its own from now on, keeping its world placement.
  object().transform().set_parent(nullptr);
}

}  // namespace quendal
