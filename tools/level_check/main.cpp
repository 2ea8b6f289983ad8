// level_check: checks every level file of a folder (default: content/levels of the source
// tree) and that levels 1 to 30 are all there. Prints one line per fault; exit code 1 if any.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "race/level/LevelParser.h"

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1])
                                       : std::filesystem::path(QUENDAL_CONTENT_DIR) / "levels";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "%s: not a folder\n", dir.string().c_str());
    return 1;
  }
  static const std::regex pattern(R"(^Level([0-9]+)\.json$)");
  std::set<int> found;
  int faults = 0, files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) continue;
    ++files;
    found.insert(std::stoi(m[1].str()));
    levels::LevelResult r = levels::load_level_file(entry.path());
    for (const std::string& e : r.errors) std::printf("%s\n", e.c_str());
    faults += static_cast<int>(r.errors.size());
  }
  for (int n = 1; n <= levels::kLevelCount; ++n)
    if (!found.count(n)) {
      std::printf("Level%d.json: missing\n", n);
      ++faults;
    }
  std::printf("%d level files checked, %d faults\n", files, faults);
  return faults == 0 ? 0 : 1;
}
