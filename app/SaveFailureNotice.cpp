/*
 * Shows the reason for a failed save on screen: the store's failure callback reaches a notice
 * object that survives scene changes.
 */
#include "app/SaveFailureNotice.h"

#include "engine/core/engine.h"
#include "engine/core/outside_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"

namespace quendal {

void SaveFailureNotice::show(const std::string& why) {
  show_line(engine::text_format("save.failed", {engine::save_failure_reason(why)}), kShownFor);
}

SaveFailureNotice& attach_save_failure_notice(engine::Engine& engine, engine::PrefStore& store) {
  engine::GameObject& o = engine.world.create("SaveFailureNotice");
  o.keep_across_loads();
  SaveFailureNotice& notice = o.add<SaveFailureNotice>();
  // The callback stays in the store, so it holds a reference checked at each failure, not a bare
  // pointer.
  engine::ComponentRef<SaveFailureNotice> ref(o.ref(), &notice);
  store.on_save_failed = [ref](const std::string& why) {
    if (SaveFailureNotice* n = ref.get()) n->show(why);
  };
  return notice;
}

}  // namespace quendal
