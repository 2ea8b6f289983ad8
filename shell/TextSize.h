#pragma once
// The player's text size: 100 % to 200 % of every text's own size, stored under
// "TextSize" as a fraction (1 to 2). The GUI draws every text that much larger where its
// box holds it (engine/gui/gui.h); it is put in use when the game starts and the moment
// the Access page changes it.
namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace quendal {

inline constexpr const char* kTextSizeKey = "TextSize";
inline constexpr float kLeastTextSize = 1.0f;
inline constexpr float kMostTextSize = 2.0f;

// The stored size (1 where none is stored or the store holds something else).
float stored_text_size(const engine::PrefStore& store);
// Puts the stored size in use in the engine's GUI (nothing without a store or a GUI).
void apply_text_size(engine::Engine& e);

}  // namespace quendal
