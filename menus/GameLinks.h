#pragma once
// The two web addresses of the build: the game's page in the app store (the rating
// prompt opens it) and the developer's page on the social network (the credits' button).
// They are settings of the build, kept in content/settings.json and read once.
#include <filesystem>
#include <string>

namespace quendal {

struct GameLinks {
  std::string store_page;
  std::string developer_page;
};

// Reads the addresses from `file`. A missing or malformed file, or an entry that is not
// an http(s) address, leaves that address empty (opening it then does nothing) and
// writes one log line.
GameLinks read_game_links(const std::filesystem::path& file);
// The build's addresses, from content/settings.json, read the first time they are asked for.
const GameLinks& game_links();

}  // namespace quendal
