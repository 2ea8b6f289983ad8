#pragma once
// What the page can ask the running game (window.quendalState() in web/shell/pre.js): the
// scene, the clock, the player's car, the preferences and the tilt, as one JSON text. Tests
// and benchmarks read it; nothing in the game depends on it.
#include <string>

namespace quendal {
class Game;
}

namespace quendal::web {

void watch(Game& game);
std::string state_json(Game& game);

}  // namespace quendal::web
