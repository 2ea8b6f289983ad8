#include "engine/text/system_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

std::vector<std::string>& platform_list() {
  static std::vector<std::string> list;
  return list;
}
bool& platform_set() {
  static bool set = false;
  return set;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and empty -> "".
std::string code_of(std::string_view locale) {
  locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::string code;
  bool region = false;
  for (char c : locale) {
    if (c == '_' || c == '-') {
      if (region) break;
      region = true;
      code += '-';
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    code += static_cast<char>(region ? std::toupper(static_cast<unsigned char>(c))
                                     : std::tolower(static_cast<unsigned char>(c)));
  }
  if (!code.empty() && code.back() == '-') code.pop_back();
  return code;
}

void split_into(std::string_view list, char separator, std::vector<std::string>& out) {
  while (!list.empty()) {
    size_t cut = list.find(separator);
    std::string code = code_of(list.substr(0, cut));
    if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    if (cut == std::string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
}

}  // namespace

void set_platform_languages(std::string_view comma_separated) {
  platform_list().clear();
  split_into(comma_separated, ',', platform_list());
  platform_set() = true;
}

std::vector<std::string> system_languages() {
  if (platform_set()) return platform_list();
  std::vector<std::string> out;
  auto env = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  // The locale in force: the first of LC_ALL, LC_MESSAGES, LANG that is set.
  std::string_view locale = env("LC_ALL");
  if (locale.empty()) locale = env("LC_MESSAGES");
  if (locale.empty()) locale = env("LANG");
  // LANGUAGE's list counts only where a locale other than C is in force, as gettext has it.
  if (!code_of(locale).empty()) split_into(env("LANGUAGE"), ':', out);
  split_into(locale, ':', out);
  return out;
}

std::string pick_language(const std::vector<std::string>& wanted, const std::vector<std::string>& available,
                          const std::string& fallback) {
  auto has = [&](const std::string& code) {
    return std::find(available.begin(), available.end(), code) != available.end();
  };
  for (const std::string& w : wanted) {
    if (has(w)) return w;
    const std::string language = w.substr(0, w.find('-'));
    if (has(language)) return language;
    // A region the tables do not have goes to the language's table with a region
    // ("pt-PT" to "pt-BR" when that is the only Portuguese).
    for (const std::string& a : available)
      if (a.substr(0, a.find('-')) == language) return a;
  }
  return fallback;
}

}  // namespace engine
