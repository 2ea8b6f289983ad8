// The browser build: a page served as plain files has no shared memory, so no threads;
// background work waits its turn between frames.
#include "engine/core/jobs.h"

namespace engine::jobs {
Mode platform_mode() { return Mode::between_frames; }
}  // namespace engine::jobs
