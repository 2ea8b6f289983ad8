#pragma once
// The text form of the preference file: one JSON object, keys sorted, integers as JSON
// integers and floats as JSON numbers that always carry a fraction or an exponent, so the
// type of every key survives a save and a load, and every float reads back bit for bit.
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace engine {

// The whole file for these values, ending in a newline.
std::string write_pref_json(const PrefMap& values);

struct PrefReadResult {
  PrefMap values;       // every value that could be trusted
  bool clean = true;    // the text was exactly a file we would write: nothing was dropped
  std::string problem;  // when not clean: one line saying what was wrong, for the log
};

// Reads a preference file. Never throws and never fails outright: a broken file gives the
// values that could be recovered and a description of what was wrong. Recovery rules:
// - values of a bad type (string, bool, null, array, object) or out of range for a 32-bit
//   int or float are dropped, the other keys are kept;
// - a key that appears twice is dropped altogether (neither copy can be trusted);
// - text that stops being JSON keeps the values read before the fault, except a number
//   right before it, which may have been cut short;
// - anything but an object at the top gives nothing.
PrefReadResult read_pref_json(std::string_view text);

// Shortest text that reads back as exactly this float, with ".0" added when it would
// otherwise look like an integer. Expects a finite value.
std::string format_pref_float(float value);

// The key as a JSON string literal, quotes included. Expects valid UTF-8.
std::string quote_json_string(std::string_view text);

// A key quoted for a log line: printable ASCII only (anything else shows as '?'), cut
// short, so nothing read from a file can forge or garble log output.
std::string printable_key(std::string_view key);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), the same rule
// the JSON reader applies, so any key we accept can be read back.
bool is_valid_utf8(std::string_view text);

}  // namespace engine
