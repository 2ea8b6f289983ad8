/*
 * Turns one entry of a JSON settings file into a checked web address, with every failure ending in
 * a warning and an empty string, so callers need only test for empty.
 */
#include "social/StoreSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/prefs/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/file_names.h"

namespace quendal::social {

std::string read_store_page_address(const std::filesystem::path& settings_file) {
  nlohmann::json settings;
  try {
    std::string text, error;
    // Thrown only to reach the catch below, which also takes the parser's exceptions, so
    // unreadable and malformed files share one warning.
    if (!engine::read_whole_file(settings_file, 1u << 20, text, error)) throw std::runtime_error(error);
    settings = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    engine::Log::warn("social", settings_file.string() + ": " + e.what());
    return {};
  }
  // A top level that is not an object, such as an array, counts as a missing entry.
  auto it = settings.is_object() ? settings.find("store_page") : settings.end();
  if (it == settings.end() || !it->is_string()) {
    engine::Log::warn("social", settings_file.string() + ": no \"store_page\" address");
    return {};
  }
  std::string address = it->get<std::string>();
  // The address ends up in the system browser and in texts the player sends to friends.
  if (!engine::is_web_address(address)) {
    engine::Log::warn("social",
                      settings_file.string() + ": \"store_page\" is not an http(s) address");
    return {};
  }
  return address;
}

const std::string& store_page_address() {
  // Initialised once, even with several threads calling; an empty result is kept too, so a failed
  // read is neither retried nor logged again.
  static const std::string address = read_store_page_address(engine::content_path("settings.json"));
  return address;
}

}  // namespace quendal::social
