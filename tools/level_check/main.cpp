// level_check: checks every level file of a folder (default: content/levels of the source
// tree) and that levels 1 to 30 are all there. Prints one line per fault; exit code 1 if any.
// Besides what the game's reader checks, it shapes each course's ground as the game does
// and checks what needs it: the road lies above the ground everywhere, and no crest or
// ground hides a hazard on the road until a car at the speed the road invites cannot stop.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "race/level/CourseSafety.h"
#include "race/level/LevelParser.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"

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
  // In name order, so the report reads the same on every machine.
  std::vector<std::filesystem::path> files_in_dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files_in_dir.push_back(entry.path());
  std::sort(files_in_dir.begin(), files_in_dir.end());
  for (const std::filesystem::path& file : files_in_dir) {
    std::string name = file.filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) continue;
    ++files;
    // A number too long for an int is no level of ours; the file is still checked.
    int number = 0;
    const std::string digits = m[1].str();
    auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (fault == std::errc() && end == digits.data() + digits.size()) found.insert(number);
    levels::LevelResult r = levels::load_level_file(file);
    for (const std::string& e : r.errors) std::printf("%s\n", e.c_str());
    faults += static_cast<int>(r.errors.size());
    if (!r.ok()) continue;
    const levels::RoadPath path(r.level->road, r.level->bridges);
    const levels::TerrainGrid grid = levels::build_terrain(*r.level, path);
    std::vector<levels::CourseFault> shaped = levels::ground_over_road_faults(path, grid);
    for (levels::CourseFault& f : levels::hidden_hazard_faults(*r.level, path, grid)) shaped.push_back(std::move(f));
    for (const levels::CourseFault& f : shaped) {
      std::printf("%s: %s: %s\n", name.c_str(), f.field.c_str(), f.what.c_str());
      ++faults;
    }
  }
  for (int n = 1; n <= levels::kLevelCount; ++n)
    if (!found.count(n)) {
      std::printf("Level%d.json: missing\n", n);
      ++faults;
    }
  std::printf("%d level files checked, %d faults\n", files, faults);
  return faults == 0 ? 0 : 1;
}
