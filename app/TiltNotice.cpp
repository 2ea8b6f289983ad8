/*
 * Listens for requested scenes and, when one is a level, switches a stored tilt scheme to arrows
 * if the accelerometer is refused or missing, then shows a notice.
 */
#include "app/TiltNotice.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"
#include "shell/SceneNames.h"

namespace quendal {

namespace {
constexpr int kArrowScheme = 0;
constexpr int kTiltScheme = 2;
}  // namespace

void TiltNotice::race_coming(engine::Input& input, engine::PrefStore& store) {
  if (told_ || !input.has_accelerometer()) return;
  const auto state = input.tilt_state();
  // Any other state returns with told_ still false, so the next race request checks again.
  if (state != engine::accelerometer::State::refused && state != engine::accelerometer::State::missing) return;
  if (store.get_int("ControlSystem") != kTiltScheme) return;
  store.set_int("ControlSystem", kArrowScheme);
  store.save();
  // Set only after a switch: a player who then picks tilt again keeps it while this notice lives.
  told_ = true;
  show_line(engine::text_of("tilt.unavailable"), kShownFor);
}

TiltNotice& attach_tilt_notice(engine::Engine& engine, engine::Input& input, engine::PrefStore& store) {
  engine::GameObject& o = engine.world.create("TiltNotice");
  o.keep_across_loads();
  TiltNotice& notice = o.add<TiltNotice>();
  engine::ComponentRef<TiltNotice> ref(o.ref(), &notice);
  // input and store are captured by reference, so both must outlive this hook.
  engine.scenes.on_requested.push_back([ref, &input, &store](const std::string& scene) {
    if (scenes::level_of(scene) == 0) return;
    if (TiltNotice* n = ref.get()) n->race_coming(input, store);
  });
  return notice;
}

}  // namespace quendal
