#pragma once
// How the game's components reach the engine's services.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace quendal {

// The preference store. The program always registers one; so do the tests.
inline engine::PrefStore& prefs(engine::Engine& e) {
  auto* store = e.services.get<engine::PrefStore>();
  if (!store) throw std::logic_error("no preference store registered");
  return *store;
}
inline engine::PrefStore& prefs(const engine::Component& c) { return prefs(c.engine()); }

}  // namespace quendal
