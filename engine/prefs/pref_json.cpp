#include "engine/prefs/pref_json.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/text/float_chars.h"
#include <optional>
#include <set>
#include <vector>

namespace engine {

bool same_pref_value(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* ia = std::get_if<std::int32_t>(&a)) return *ia == std::get<std::int32_t>(b);
  float fa = std::get<float>(a);
  float fb = std::get<float>(b);
  return std::memcmp(&fa, &fb, sizeof fa) == 0;
}

// ---- writing ---------------------------------------------------------------------------

std::string format_pref_float(float value) {
  std::string text = shortest_float_text(value);
  // "2", "-0" and "16777216" would read back as integers.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

std::string quote_json_string(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string write_pref_json(const PrefMap& values) {
  if (values.empty()) return "{}\n";
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ",\n";
    first = false;
    out += "  ";
    out += quote_json_string(key);
    out += ": ";
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*i);
    } else {
      out += format_pref_float(std::get<float>(value));
    }
  }
  out += "\n}\n";
  return out;
}

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int tail;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    if (in(c, 0xC2, 0xDF)) {
      tail = 1;
    } else if (c == 0xE0) {
      tail = 2, lo = 0xA0;
    } else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF)) {
      tail = 2;
    } else if (c == 0xED) {
      tail = 2, hi = 0x9F;
    } else if (c == 0xF0) {
      tail = 3, lo = 0x90;
    } else if (in(c, 0xF1, 0xF3)) {
      tail = 3;
    } else if (c == 0xF4) {
      tail = 3, hi = 0x8F;
    } else {
      return false;
    }
    if (end - p <= tail) return false;
    if (!in(p[1], lo, hi)) return false;
    for (int i = 2; i <= tail; ++i) {
      if (!in(p[i], 0x80, 0xBF)) return false;
    }
    p += tail + 1;
  }
  return true;
}

// ---- reading ---------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

}  // namespace

std::string printable_key(std::string_view key) {
  constexpr std::size_t limit = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < key.size() && i < limit; ++i) {
    char c = key[i];
    out += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? c : '?';
  }
  if (key.size() > limit) out += "...";
  out += '"';
  return out;
}

namespace {

std::string key_list(const std::vector<std::string>& keys) {
  constexpr std::size_t shown = 3;
  std::string out;
  for (std::size_t i = 0; i < keys.size() && i < shown; ++i) {
    if (i) out += ", ";
    out += printable_key(keys[i]);
  }
  if (keys.size() > shown) out += ", ...";
  return out;
}

// Streams the file through nlohmann's SAX reader, so no document tree is built (deep
// nesting costs nothing) and every number arrives with the text it was written as.
class PrefReader final : public nlohmann::json_sax<Json> {
 public:
  explicit PrefReader(std::string_view text) : text_(text) {}

  PrefMap values;
  std::vector<std::string> bad_keys;
  std::set<std::string> duplicate_keys;
  std::optional<std::size_t> error_at;  // byte offset of a syntax error
  bool not_object = false;
  bool finished = false;  // the top-level object was closed
  bool dropped_cut_number = false;

  bool null() override { return take(std::nullopt); }
  bool boolean(bool) override { return take(std::nullopt); }
  bool number_integer(number_integer_t v) override {
    number_text_ = std::to_string(v);
    if (v < INT32_MIN || v > INT32_MAX) return take(std::nullopt, true);
    return take(PrefValue(static_cast<std::int32_t>(v)), true);
  }
  bool number_unsigned(number_unsigned_t v) override {
    number_text_ = std::to_string(v);
    if (v > static_cast<number_unsigned_t>(INT32_MAX)) return take(std::nullopt, true);
    return take(PrefValue(static_cast<std::int32_t>(v)), true);
  }
  bool number_float(number_float_t, const string_t& text) override {
    // An integer too long for 64 bits also arrives here; it is still an integer, and out
    // of range. Floats are parsed from their text, straight to single precision.
    number_text_ = text;
    if (text.find_first_of(".eE") == std::string::npos) return take(std::nullopt, true);
    float f = 0.0f;
    if (!parse_float(text, f)) return take(std::nullopt, true);
    return take(PrefValue(f), true);
  }
  bool string(string_t&) override { return take(std::nullopt); }
  bool binary(binary_t&) override { return take(std::nullopt); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return open_nested();
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      not_object = true;
      return false;  // nothing to recover from a top-level array
    }
    return open_nested();
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    if (depth_ == 1) {
      key_ = k;
      last_was_number_ = false;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    error_at = position;
    // The reader hands over a number as soon as its digits stop, so a file cut inside
    // "1.25" delivers 1.2, and "12x45" delivers 12. A number with nothing but blanks
    // between it and the fault is not trusted; one followed by a comma was complete.
    if (!finished && last_was_number_ && depth_ == 1 && number_touches_fault(position)) {
      auto it = values.find(key_);
      if (it != values.end()) {
        values.erase(it);
        dropped_cut_number = true;
      }
    }
    return false;
  }

 private:
  bool take(std::optional<PrefValue> value, bool is_number = false) {
    if (depth_ == 0) {
      not_object = true;
      return false;
    }
    if (depth_ > 1) return true;  // inside a nested value: its key is already marked bad
    last_was_number_ = is_number;
    if (!seen_.insert(key_).second) {
      // A second appearance: neither copy can be trusted.
      values.erase(key_);
      duplicate_keys.insert(key_);
      return true;
    }
    if (value) {
      values.emplace(key_, *value);
    } else {
      bad_keys.push_back(key_);
    }
    return true;
  }

  bool open_nested() {
    if (depth_ == 1) take(std::nullopt);
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 0) finished = true;
    last_was_number_ = false;
    return true;
  }

  bool number_touches_fault(std::size_t position) const {
    // `position` counts the bytes read, the faulty one included (one past the end at EOF).
    std::string_view before = text_.substr(0, position == 0 ? 0 : position - 1);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!before.empty() && blank(before.back())) before.remove_suffix(1);
    return before.ends_with(number_text_);
  }

  std::string_view text_;
  std::string number_text_;
  int depth_ = 0;
  std::string key_;
  std::set<std::string> seen_;
  bool last_was_number_ = false;
};

}  // namespace

PrefReadResult read_pref_json(std::string_view text) {
  PrefReader reader(text);
  // strict: text after the closing brace is a fault too. Faults arrive through
  // parse_error; the catch is for anything the library might still throw on odd input.
  try {
    Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                    true);
  } catch (const std::exception&) {
    if (!reader.error_at) reader.error_at = 0;
  }

  PrefReadResult result;
  result.values = std::move(reader.values);
  std::vector<std::string> problems;
  if (reader.not_object) {
    result.values.clear();
    problems.push_back("not a JSON object");
  } else if (reader.error_at) {
    if (text.empty()) {
      problems.push_back("empty");
    } else if (reader.finished) {
      problems.push_back("text after the object at byte " + std::to_string(*reader.error_at));
    } else {
      problems.push_back("not valid JSON at byte " + std::to_string(*reader.error_at));
    }
  }
  if (reader.dropped_cut_number) problems.push_back("the number before the fault was dropped");
  if (!reader.bad_keys.empty() && !reader.not_object) {
    problems.push_back(std::to_string(reader.bad_keys.size()) +
                       " value(s) of a wrong type or out of range (" + key_list(reader.bad_keys) +
                       ")");
  }
  if (!reader.duplicate_keys.empty() && !reader.not_object) {
    problems.push_back("duplicate key(s) " +
                       key_list({reader.duplicate_keys.begin(), reader.duplicate_keys.end()}));
  }
  if (!problems.empty()) {
    result.clean = false;
    for (std::size_t i = 0; i < problems.size(); ++i) {
      if (i) result.problem += "; ";
      result.problem += problems[i];
    }
  }
  return result;
}

}  // namespace engine
