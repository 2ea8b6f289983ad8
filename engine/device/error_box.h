#pragma once
// A fault that stops the program before its window could show anything (no usable
// graphics, a data folder it cannot write in) is told in a message box of the desktop,
// where one can be shown, as well as on standard error: a player who started the game
// from a menu sees no terminal. QUENDAL_NO_DIALOGS=1 in the environment keeps the box
// away (scripts and tests, which nobody watches). Other platforms give their own version.
#include <string>

namespace engine {

// Shows `text` under `title` and waits for the player to close it; false when no box
// could be shown (no display, or boxes turned off).
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace engine
