// Desktop and headless builds: background work runs on threads.
#include "engine/core/jobs.h"

namespace engine::jobs {
Mode platform_mode() { return Mode::threads; }
}  // namespace engine::jobs
