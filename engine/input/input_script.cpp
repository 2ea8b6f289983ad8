/*
 * Turns the text of an input script into a sorted list of timed events. parse_input_script cuts
 * the text into lines, strips what follows a '#', and hands the words of each line to a
 * LineParser, which either fills one ScriptEvent or appends one error to the script's own list. A
 * bad line costs only itself, and parsing goes on below it. Each wait closes a section, and the
 * final sort goes by section before time. load_input_script puts the file read in front and
 * reports a failed read through the same error list.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/outside_text.h"
#include "engine/prefs/atomic_file.h"
#include "engine/text/float_chars.h"

namespace engine {
namespace {

// A word of the script quoted in an error: printable and short, whatever the file holds.
std::string quoted(std::string_view word) {
  std::string q = outside_text(word, 40);
  q.insert(q.begin(), '\'');
  q.push_back('\'');
  return q;
}

// The words are views into `line`, so the script text must outlive them. A carriage return counts
// as space, so files with CRLF line ends split the same way. The casts matter because isspace is
// undefined for negative char values, which bytes above 127 can be.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing blanks leave start at the end of the line; without this test they would add an
    // empty last word and upset the word counts.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> parse_number(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  double value = 0.0;
  // Infinities and NaN count as no number: a NaN time would break the strict ordering that the
  // sort in parse_input_script needs.
  if (!parse_double(word, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One coordinate: "0.8" (a fraction of the screen) or "812px" (pixels).
bool parse_coordinate(std::string_view word, float& value, bool& pixels) {
  // The length test keeps at least one character in front of the suffix, so "812px" passes on
  // "812" while a bare "px" goes whole to parse_number.
  pixels = word.size() > 2 && word.substr(word.size() - 2) == "px";
  auto number = parse_number(pixels ? word.substr(0, word.size() - 2) : word);
  if (!number) return false;
  value = static_cast<float>(*number);
  return true;
}

// Needs at least one word, since parse reads words[0] unchecked. Each failure returns at once, so
// a line adds at most one error; the event may then be half filled and must be dropped.
struct LineParser {
  std::vector<std::string_view> words;
  int line;
  std::vector<ScriptError>& errors;

  bool fail(std::string message) {
    errors.push_back({line, std::move(message)});
    return false;
  }
  bool expect_count(size_t n, std::string_view usage) {
    if (words.size() == n) return true;
    return fail("expected \"" + std::string(usage) + "\"");
  }
  bool finger(std::string_view word, int& out) {
    int value = -1;
    // from_chars stops at the first character it cannot use, so "3x" yields 3 with `end` short of
    // the word's end; that comparison is what rejects it. A number too large for int sets `ec`.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0 ||
        value > max_script_finger)
      return fail("finger must be a whole number from 0 to " +
                  std::to_string(max_script_finger) + ", not " + quoted(word));
    out = value;
    return true;
  }
  bool point(std::string_view x, std::string_view y, ScriptPoint& out) {
    if (!parse_coordinate(x, out.value.x, out.x_in_pixels))
      return fail("bad x coordinate " + quoted(x));
    if (!parse_coordinate(y, out.value.y, out.y_in_pixels))
      return fail("bad y coordinate " + quoted(y));
    return true;
  }

  bool parse(ScriptEvent& e) {
    e.line = line;
    auto time = parse_number(words[0]);
    if (!time) return fail("the line must start with a time in seconds, not " +
                           quoted(words[0]));
    if (*time < 0.0) return fail("time must not be negative");
    e.time = *time;
    if (words.size() < 2) return fail("missing verb after the time");
    std::string_view verb = words[1];
    using K = ScriptEvent::Kind;
    if (verb == "down" || verb == "move" || verb == "tap") {
      e.kind = verb == "down" ? K::touch_down : verb == "move" ? K::touch_move : K::touch_tap;
      std::string usage = "<seconds> " + std::string(verb) + " <finger> <x> <y>";
      // The count check must stay first: the && chain stops there on a short line, before words[2]
      // to words[4] are read.
      return expect_count(5, usage) && finger(words[2], e.finger) &&
             point(words[3], words[4], e.point);
    }
    if (verb == "up" || verb == "cancel") {
      e.kind = verb == "up" ? K::touch_up : K::touch_cancel;
      return expect_count(3, "<seconds> " + std::string(verb) + " <finger>") &&
             finger(words[2], e.finger);
    }
    if (verb == "key") {
      if (!expect_count(4, "<seconds> key down|up|tap <name>")) return false;
      if (words[2] == "down") e.kind = K::key_down;
      else if (words[2] == "up") e.kind = K::key_up;
      else if (words[2] == "tap") e.kind = K::key_tap;
      else return fail("key action must be down, up or tap, not " + quoted(words[2]));
      auto key = key_from_name(words[3]);
      if (!key) return fail("unknown key " + quoted(words[3]));
      e.key = *key;
      return true;
    }
    if (verb == "accel") {
      e.kind = K::accel;
      if (!expect_count(5, "<seconds> accel <x> <y> <z>")) return false;
      for (int i = 0; i < 3; ++i) {
        auto v = parse_number(words[static_cast<size_t>(2 + i)]);
        if (!v) return fail("bad acceleration " + quoted(words[static_cast<size_t>(2 + i)]));
        e.acceleration[i] = static_cast<float>(*v);
      }
      return true;
    }
    if (verb == "quit") {
      e.kind = K::quit;
      return expect_count(2, "<seconds> quit");
    }
    if (verb == "wait") {
      e.kind = K::wait_scene;
      if (!expect_count(3, "<seconds> wait <scene>")) return false;
      // Copied, not kept as a view: load_input_script's text is a local that is gone once the
      // events are returned.
      e.scene = std::string(words[2]);
      return true;
    }
    return fail("unknown verb " + quoted(verb));
  }
};

}  // namespace

glm::vec2 ScriptPoint::to_pixels(int screen_width, int screen_height) const {
  // On a screen 1024 wide, 0.5 becomes 512 while "812px" stays 812.
  return {x_in_pixels ? value.x : value.x * static_cast<float>(screen_width),
          y_in_pixels ? value.y : value.y * static_cast<float>(screen_height)};
}

std::string ScriptError::text() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

InputScript parse_input_script(std::string_view text) {
  InputScript script;
  int line_number = 0;
  int part = 0;
  double latest = 0.0;  // the latest time of the section's lines so far
  size_t pos = 0;
  // With <=, empty text or text after a final newline still gives one empty line, which is
  // skipped; pos then passes the size and ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    LineParser parser{split_words(line), line_number, script.errors};
    if (parser.words.empty()) continue;
    ScriptEvent event;
    event.part = part;
    // A malformed line changes neither part nor latest, so a broken wait opens no new section.
    if (parser.parse(event)) {
      if (event.kind == ScriptEvent::Kind::wait_scene) {
        // A wait comes where it is written: after every line above it in its section,
        // whatever time it gives ("0 wait Level2" below a line at 3 s waits from 3 s on).
        event.time = std::max(event.time, latest);
        // Stored before ++part, so the wait belongs to the section it ends.
        script.events.push_back(event);
        ++part;  // the lines below count anew
        latest = 0.0;
      } else {
        script.events.push_back(event);
        // The maximum, not the last time, because lines may stand out of order: 5 followed by 2
        // leaves 5.
        latest = std::max(latest, static_cast<double>(event.time));
      }
    }
  }
  // Stability keeps a wait behind earlier lines of equal time, so it ends its section.
  std::stable_sort(script.events.begin(), script.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.part != b.part ? a.part < b.part : a.time < b.time;
  });
  return script;
}

InputScript load_input_script(const std::filesystem::path& file) {
  std::string text, error;
  if (!read_whole_file(file, kMaxInputScriptBytes, text, error)) {
    InputScript script;
    script.errors.push_back({0, "cannot read " + outside_text(file.string()) + ": " + error});
    return script;
  }
  return parse_input_script(text);
}

}  // namespace engine
