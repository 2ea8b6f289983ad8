#pragma once
// The player's text size (AccessSettings::text_size, 100 to 200 %) put in use: the GUI draws
// every text that much larger where its box holds it (engine/gui/gui.h). The game does it
// when it starts, the Access page the moment its slider moves.
namespace engine {
class Engine;
}

namespace quendal {

// Puts the stored size in use in the engine's GUI (nothing without a store or a GUI).
void apply_text_size(engine::Engine& e);

}  // namespace quendal
