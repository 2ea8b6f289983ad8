#pragma once
// The control-selection screen's button-steering panel: stores the on-screen button scheme (0).
#include "menus/MainMenuPanel.h"

namespace quendal {

class MainMenuButtonBased : public MainMenuPanel {
 protected:
  int scheme() const override { return 0; }
};

}  // namespace quendal
