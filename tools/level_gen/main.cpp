// level_gen: writes the game's courses as level files, with a line of progress while each
// course is laid out and a one-line summary of every course written.
//   level_gen [output folder] [level numbers...]
// Without numbers it writes levels 1 to 30; without a folder, content/levels of the source tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "race/level/LevelParser.h"
#include "race/level/LevelWriter.h"
#include "tools/level_gen/CourseGenerator.h"

int main(int argc, char** argv) {
  std::filesystem::path out = std::filesystem::path(QUENDAL_CONTENT_DIR) / "levels";
  std::vector<int> numbers;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
      numbers.push_back(std::atoi(a.c_str()));
    else
      out = a;
  }
  if (numbers.empty())
    for (int n = 1; n <= levels::kLevelCount; ++n) numbers.push_back(n);
  std::filesystem::create_directories(out);
  int faults = 0;
  size_t done = 0;
  for (int n : numbers) {
    auto started = std::chrono::steady_clock::now();
    std::fprintf(stderr, "[%zu/%zu] laying out Level%d...\n", ++done, numbers.size(), n);
    levels::Level level = levels::generate_course(n);
    std::string text = levels::write_level(level);
    std::string name = "Level" + std::to_string(n) + ".json";
    // Everything written must read back clean.
    levels::LevelResult check = levels::parse_level(text, name);
    if (!check.ok()) {
      std::fprintf(stderr, "%s\n", check.summary().c_str());
      ++faults;
    }
    std::ofstream(out / name, std::ios::binary) << text;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s (%.0f ms)%s\n", levels::summary_line(level, levels::summarize(level)).c_str(), ms,
                check.ok() ? "" : " FAULTY");
    std::fflush(stdout);
  }
  std::printf("%zu courses written to %s, %d with faults\n", numbers.size(), out.string().c_str(), faults);
  return faults == 0 ? 0 : 1;
}
