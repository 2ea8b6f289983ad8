// A page is not sent signals: it is closed, and its storage is made durable as it goes.
#include "engine/core/stop_signals.h"

namespace engine {

void catch_stop_signals() {}
int stop_signal() { return 0; }

}  // namespace engine
