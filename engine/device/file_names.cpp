/*
 * Decides by inspecting the text alone whether a string may serve as a file name or a web address;
 * neither the disk nor the network is consulted.
 */
#include "engine/device/file_names.h"

#include <cctype>

namespace engine {
namespace {

bool has_control_or_space(std::string_view s, bool allow_space) {
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not taken for control
  // characters.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
    if (!allow_space && c == ' ') return true;
  }
  return false;
}

// Only `s` is lowered, so the prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  // Matches anywhere, so "a..b.png" is refused too.
  if (name.find("..") != std::string_view::npos) return false;
  if (name == ".") return false;
  return !has_control_or_space(name, true);
}

bool is_web_address(std::string_view url) {
  std::string_view rest;
  if (starts_with_nocase(url, "https://"))
    rest = url.substr(8);
  else if (starts_with_nocase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  return !has_control_or_space(url, false);
}

}  // namespace engine
