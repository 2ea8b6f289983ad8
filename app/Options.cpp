/*
 * Turns the command line into an Options value in one pass over the arguments, then checks the
 * combinations that can be judged only once every option has been read, since options come in any
 * order. An option with a value fetches it through a helper that also moves the loop's index, and
 * numbers go through the two strict readers at the top. The first problem found puts one line in
 * the error string and ends the parse with no Options at all. An option given twice keeps its last
 * value.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "shell/SceneNames.h"

namespace quendal {
namespace {

// The whole string must be the number: "12x" reads as 12 but stops at the x, so it is refused, as
// are an empty string, a leading space or plus sign, and a number too large for long.
bool to_long(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// std::stod throws on text without a number and on overflow, which the catch turns into false. It
// does accept "inf" and "nan", so the finite test is needed: a nan would slip through a caller's
// "< 0" check.
bool to_double(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace

// The exit codes listed at the end repeat those of app/ExitCodes.h by hand, so the two change
// together.
const char* usage_text() {
  return R"(usage: quendal [options]

  --help                 show this text
  --headless             no window, no sound device; fixed 1/60 s frames
  --frames N             run N frames, then exit
  --data-dir DIR         where prefs.json and screenshots live
                         (default $XDG_DATA_HOME/quendal or ~/.local/share/quendal)
  --scene NAME           start in scene NAME instead of the boot scene
  --window WxH           window size in pixels (default 1024x768)
  --fullscreen           fullscreen window
  --no-vsync             do not wait for the display's refresh
  --frame-cap FPS        at most FPS frames per second
  --input FILE           play the timed input events of FILE
  --screenshot FILE      save the frame drawn at --at seconds to FILE, then exit
  --at SECONDS           game time of the screenshot (default 1)
  --autoplay             let the autopilot drive (with --level N: that level)
  --level N              the level to drive with --autoplay
  --one-hand             with --autoplay: drive with the car accelerating by itself and
                         the steering assist (both switched on in the preferences, as
                         the Access page does), the autopilot's finger on the brake alone
  --stats                at exit print frames, median, 99th percentile and longest
                         frame time, frames over 50 ms, peak memory, start to first
                         frame and scene load times, one a line
  --gles                 draw through an OpenGL ES 3.0 context, as on a phone
  --record-audio FILE    write the game's own mix to FILE (16-bit WAV), in game
                         time; a window then plays no sound of its own
  --telemetry FILE       write every physics step of the driven car to FILE (CSV:
                         time, place, heading, speed, controls, gear, revs and each
                         wheel's ground; see docs/telemetry.md)

SIGTERM, SIGINT and SIGHUP end the game as quitting does: progress is saved and files
are closed. Exit codes: 0 done, 1 a demo drive or screenshot failed, 2 a bad command
line, 3 another Quendal runs on the data folder, 4 the data folder cannot be used,
5 no window could be opened (no display or no OpenGL 3.3; --headless needs none).
)";
}

// The arguments must come without the program's name, which would be refused as an unknown option.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // Moves the caller's index onto the value, so the loop does not read it again as an option. The
  // next argument is taken whatever it looks like: "--scene --stats" names a scene "--stats".
  auto value = [&](size_t& i, const std::string& name) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto bad = [&](const std::string& name, const std::string& v, const char* what) {
    error = "bad value for " + name + ": \"" + v + "\" (" + what + ")";
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option elsewhere on the line still gives an error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--one-hand") {
      o.one_hand = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--frames") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      // Game::loop_frame reads a negative count as no limit, so none can be typed; 0 ends the loop
      // before its first frame.
      if (!to_long(*v, o.frames) || o.frames < 0) return bad(a, *v, "a whole number >= 0");
    } else if (a == "--frame-cap") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      long cap;
      // The range is tested on the long, before the cast to int, and only if the parse succeeded,
      // as cap has no value otherwise.
      if (!to_long(*v, cap) || cap < 1 || cap > 1000) return bad(a, *v, "1 to 1000");
      o.frame_cap = static_cast<int>(cap);
    } else if (a == "--level") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      long n;
      // Game::start_autoplay takes level 0 to mean "choose from the stored progress", so 0 is
      // refused here.
      if (!to_long(*v, n) || n < 1 || n > 1000) return bad(a, *v, "a level number");
      o.level = static_cast<int>(n);
    } else if (a == "--at") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      if (!to_double(*v, o.screenshot_at) || o.screenshot_at < 0)
        return bad(a, *v, "seconds >= 0");
    } else if (a == "--window") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      auto x = v->find('x');
      long w, h;
      // "1280x720" splits at index 4 into "1280" and "720"; "x720" fails on its empty width and
      // "1280x720x2" on the "720x2" left over.
      if (x == std::string::npos || !to_long(v->substr(0, x), w) ||
          !to_long(v->substr(x + 1), h) || w < 160 || h < 120 || w > 16384 || h > 16384)
        return bad(a, *v, "WIDTHxHEIGHT, for example 1280x720");
      o.window_width = static_cast<int>(w);
      o.window_height = static_cast<int>(h);
    } else if (a == "--data-dir" || a == "--scene" || a == "--input" || a == "--screenshot" ||
               a == "--record-audio" || a == "--telemetry") {
      auto* v = value(i, a);
      if (!v) return std::nullopt;
      // Game takes an empty string in these fields as the option not being given.
      if (v->empty()) return bad(a, *v, "empty");
      if (a == "--data-dir") o.data_dir = *v;
      if (a == "--scene") o.scene = *v;
      if (a == "--input") o.input_file = *v;
      if (a == "--screenshot") o.screenshot_file = *v;
      if (a == "--record-audio") o.record_audio_file = *v;
      if (a == "--telemetry") o.telemetry_file = *v;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // The autopilot drives races; level 1 is the tutorial, which has pages to read.
  if (o.autoplay && o.level != 0 && (o.level < 2 || o.level > scenes::kLevelCount)) {
    error = "--autoplay drives the race levels 2 to " + std::to_string(scenes::kLevelCount);
    return std::nullopt;
  }
  if (o.one_hand && !o.autoplay) {
    error = "--one-hand is a way for --autoplay to drive: use the Access page to play so";
    return std::nullopt;
  }
  // Game::frame captures only when there is a window, so a headless run would never save the
  // picture.
  if (o.screenshot_file.size() && o.headless) {
    error = "--screenshot needs a window: it cannot be used with --headless";
    return std::nullopt;
  }
  return o;
}

}  // namespace quendal
