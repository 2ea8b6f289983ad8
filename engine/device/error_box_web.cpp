// The page shows its own faults (its console, its shell's messages): no box of the
// desktop's kind.
#include "engine/device/error_box.h"

namespace engine {

bool show_error_box(const std::string&, const std::string&) { return false; }

}  // namespace engine
