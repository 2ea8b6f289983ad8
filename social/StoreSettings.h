#pragma once
// The game's page in the app store. The level list's rating prompt opens it and the share
// text quotes it. It is a setting of the build, kept once, as "store_page" in the content
// folder's settings.json (next to the developer's page).
#include <filesystem>
#include <string>

namespace quendal::social {

// The store page address from `settings_file`. A missing or unreadable file, a missing
// entry, or an entry that is not an http(s) address gives "" and one log line.
std::string read_store_page_address(const std::filesystem::path& settings_file);

// The build's store page address, read from content/settings.json the first time it is
// asked for.
const std::string& store_page_address();

}  // namespace quendal::social
