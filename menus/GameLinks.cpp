/*
 * Turns a JSON settings file into two checked web addresses; a failure of the whole file ends the
 * read early, while a bad entry costs only its own address.
 */
#include "menus/GameLinks.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/file_names.h"

namespace quendal {

GameLinks read_game_links(const std::filesystem::path& file) {
  GameLinks links;
  nlohmann::json j;
  try {
    std::string text, error;
    if (!engine::read_whole_file(file, 1u << 20, text, error)) throw std::runtime_error(error);
    j = nlohmann::json::parse(text);
    // Valid JSON such as [] parses without error; stopping here gives one warning instead of one
    // per key.
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
  } catch (const std::exception& e) {
    engine::Log::warn("menus", file.string() + ": " + e.what());
    return links;
  }
  auto read = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    // The type check comes first because get<std::string>() throws on a number or null, and this
    // runs outside the try.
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
  // Initialised once, even with several threads calling; later edits to the file go unseen until
  // the program restarts.
  static const GameLinks links = read_game_links(engine::content_path("settings.json"));
  return links;
}

}  // namespace quendal
