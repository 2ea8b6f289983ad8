/*
 * Loads the build's web addresses from a JSON file, checking each entry on its own, and keeps one
 * shared copy for the whole program.
 */
#include "menus/GameLinks.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/file_names.h"

namespace quendal {

GameLinks read_game_links(const std::filesystem::path& file) {
  GameLinks links;
  nlohmann::json j;
  // An unreadable file, a parse error and a non-object root all end in the one catch, which leaves
  // both addresses empty.
  try {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open it");
    j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
  } catch (const std::exception& e) {
    engine::Log::warn("menus", file.string() + ": " + e.what());
    return links;
  }
  // Stores an address only after every check, so one bad entry does not affect the other.
  auto read = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
      engine::Log::warn("menus", file.string() + ": no \"" + key + "\" address");
      return;
    }
    std::string url = it->get<std::string>();
    if (!engine::is_web_address(url)) {
      engine::Log::warn("menus", file.string() + ": \"" + key + "\" is not an http(s) address");
      return;
    }
    into = std::move(url);
  };
  read("store_page", links.store_page);
  read("developer_page", links.developer_page);
  return links;
}

const GameLinks& game_links() {
  // Initialised on the first call only; later edits to the file show after a restart.
  static const GameLinks links = read_game_links(engine::content_path("settings.json"));
  return links;
}

}  // namespace quendal
