#pragma once
// The key strip under each tutorial page on a desktop: the page's line of keys and gamepad
// buttons, with the keys the player has bound for each action (so a player who moved the
// accelerator to another key reads that key).
#include <string>

#include "engine/input/key_bindings.h"

namespace quendal::tutorial_text {

// The strip of the page `page_key` names (tutorial_text::kPageA ...).
std::string key_hint(const char* page_key, const engine::KeyBindings& bindings);

}  // namespace quendal::tutorial_text
