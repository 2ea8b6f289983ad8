/*
 * Touches only the engine clock, once, when the component starts.
 */
#include "shell/LoadingCarStore.h"

#include "engine/core/engine.h"

namespace quendal {

void LoadingCarStore::on_start() { engine().clock.set_time_rate(1.0f); }

}  // namespace quendal
