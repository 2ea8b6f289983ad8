#pragma once
// Checks on names and addresses that come from outside the engine (scenes, settings,
// the network) before they reach the file system or another program.
#include <string_view>

namespace engine {

// A plain file name for the data folder: not empty, no path separators, no "..", no
// control characters, at most 255 bytes. Anything else could write outside the folder.
bool is_plain_file_name(std::string_view name);

// An address the system browser may open: http:// or https:// (any letter case)
// followed by a host, with no spaces or control characters.
bool is_web_address(std::string_view url);

}  // namespace engine
