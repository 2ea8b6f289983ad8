#pragma once
// The control-selection screen's tilt-steering panel: stores the tilt scheme (2).
#include "menus/MainMenuPanel.h"

namespace quendal {

class MainMenuAccelButton : public MainMenuPanel {
 protected:
  int scheme() const override { return 2; }
};

}  // namespace quendal
