#pragma once
// The languages the system asks for, most wanted first, as two-letter codes with the
// region where one is given ("de", "pt-BR"). On a desktop they come from the
// environment: LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG ("C" and "POSIX" ask
// for none). A platform that knows better (a browser page's languages) says so here.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::vector<std::string> system_languages();
// Takes the platform's own list in place of the environment's ("de-DE,en-US").
void set_platform_languages(std::string_view comma_separated);

// The first of `wanted` that one of `available` serves: the code itself ("pt-BR"), else
// its language alone ("de-AT" -> "de"); `fallback` when none is served.
std::string pick_language(const std::vector<std::string>& wanted, const std::vector<std::string>& available,
                          const std::string& fallback);

}  // namespace engine
