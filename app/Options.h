#pragma once
// The command line of the quendal program.
#include <optional>
#include <string>
#include <vector>

namespace quendal {

struct Options {
  bool help = false;
  bool headless = false;
  long frames = -1;  // -1: until the player quits
  std::string data_dir;
  std::string scene;  // start here instead of the boot scene
  int window_width = 1024, window_height = 768;
  bool fullscreen = false;
  bool vsync = true;
  int frame_cap = 0;  // frames per second; 0: none (vsync paces the loop)
  std::string input_file;
  std::string screenshot_file;
  double screenshot_at = 1.0;
  bool autoplay = false;
  int level = 0;  // with --autoplay: the level to drive
  bool one_hand = false;  // with --autoplay: both one-hand switches on, the brake alone used
  bool stats = false;  // print frame times, memory and load times at exit
  bool gles = false;   // draw through an OpenGL ES 3.0 context (the phone's renderer)
  std::string record_audio_file;  // the game's own mix, written as a WAV file
  std::string telemetry_file;     // the driven car's every physics step, as CSV
};

// Parses argv; on a bad option or value returns nothing and sets `error` to one line.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
const char* usage_text();

}  // namespace quendal
