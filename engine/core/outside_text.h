#pragma once
// Text that comes from outside the program (file contents, file names, keys, script
// lines) made safe for one log line: control bytes and broken UTF-8 show as '?', and the
// text is cut at `limit` bytes with "..." so a hostile file cannot flood the log or move
// a terminal's cursor.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kOutsideTextLimit = 200;

std::string outside_text(std::string_view text, std::size_t limit = kOutsideTextLimit);

}  // namespace engine
