/*
 * Keeps typed preference values in memory and carries them to and from one file. open() reads and
 * parses the file; one that is damaged or unreadable is moved aside, while whatever was recovered
 * stays in use. Lookups go through read(), which checks a value against the rule book but leaves
 * the stored one as it is. Setters change memory and mark it dirty, and save() writes the whole
 * map when that mark is set.
 */
#include "engine/prefs/pref_store.h"

#include <cmath>
#include <ctime>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/outside_text.h"
#include "engine/prefs/atomic_file.h"
#include "engine/prefs/pref_json.h"

namespace engine {

PrefStore::PrefStore(std::filesystem::path file) {
  open(std::move(file));
}

bool PrefStore::open(std::filesystem::path file) {
  // Reopening starts from nothing, so unsaved changes for the former file are dropped; the rules
  // stay in force.
  values_.clear();
  reported_.clear();
  dirty_ = false;
  untold_changes_ = false;
  recovered_ = false;
  last_save_error_.clear();
  file_ = std::move(file);
  // An empty path gives a store that lives in memory only, and save() then succeeds without
  // writing.
  if (file_.empty()) return true;

  remove_stale_temporaries(file_);
  std::string text, error;
  switch (read_small_file(file_, max_file_size, text, error)) {
    case ReadStatus::missing:
      // A missing file is an ordinary first start, not a recovery.
      return true;
    case ReadStatus::too_large:
      set_aside("larger than " + std::to_string(max_file_size >> 20) + " MiB");
      return false;
    case ReadStatus::not_regular:
      set_aside("not a regular file");
      return false;
    case ReadStatus::error:
      set_aside(error);
      return false;
    case ReadStatus::ok:
      break;
  }
  auto result = read_pref_json(text);
  // The values must be in place before set_aside, which counts them and writes them back.
  values_ = std::move(result.values);
  if (result.clean) return true;
  set_aside(result.problem);
  return false;
}

void PrefStore::set_aside(const std::string& problem) {
  namespace fs = std::filesystem;
  recovered_ = true;
  const auto dir = file_.parent_path();
  const auto base = file_.filename().string() + ".corrupt-" + std::to_string(std::time(nullptr));
  auto aside = dir / base;
  std::error_code ec;
  // A second bad file within the same second gets "-1" added, then "-2". symlink_status does not
  // follow links, so even a dangling link counts as a taken name and is not replaced by the
  // rename.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    aside = dir / (base + "-" + std::to_string(n));
  }
  fs::rename(file_, aside, ec);

  std::string line = file_.string() + " could not be read (" + problem + "); ";
  if (ec) {
    line += "could not move it aside (" + ec.message() + ")";
  } else {
    line += "kept it as " + aside.filename().string();
  }
  line += "; starting with " + std::to_string(values_.size()) + " recovered value(s)";
  Log::warn("prefs", line);

  // What was recovered now lives only in memory: write it back so the next start has it.
  // Not when the broken file is still in place, which would destroy it.
  if (!ec && !values_.empty()) {
    // save() does nothing unless the store is dirty, and recovered values alone do not make it so.
    dirty_ = true;
    save();
  }
}

void PrefStore::set_rules(PrefRuleBook rules) {
  rules_ = std::move(rules);
  // Keys already reported were judged by the old ranges, so each may be reported once more under
  // the new ones.
  reported_.clear();
}

std::optional<PrefValue> PrefStore::read(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (!rules_) return it->second;
  std::optional<PrefRule> rule = rules_(key);
  if (!rule) return it->second;
  // A double holds every 32-bit integer and every float exactly, so the comparison with the range
  // loses nothing.
  double v = std::visit([](auto x) { return static_cast<double>(x); }, it->second);
  if (std::isfinite(v) && v >= rule->min && v <= rule->max) return it->second;
  // One warning per key is enough, since the game may read the same key again and again.
  if (reported_.find(key) == reported_.end()) {
    reported_.emplace(key);
    auto text = [](const PrefValue& value) {
      std::ostringstream s;
      std::visit([&](auto x) { s << x; }, value);
      return s.str();
    };
    std::ostringstream line;
    line << printable_key(key) << " holds " << text(it->second) << ", outside " << rule->min
         << " to " << rule->max << "; ";
    if (rule->first_run)
      line << "using its first-run value " << text(*rule->first_run);
    else
      line << "reading it as missing";
    Log::warn("prefs", line.str());
  }
  // Without a first-run value this is empty, so has_key() says false and the getters give 0.
  return rule->first_run;
}

std::int32_t PrefStore::get_int(std::string_view key) const {
  std::optional<PrefValue> v = read(key);
  if (!v) return 0;
  if (const auto* i = std::get_if<std::int32_t>(&*v)) return *i;
  // A float where an integer is read ("OnlyOnce": 22.0): that number, toward zero, when
  // an integer can hold it.
  const double f = std::trunc(static_cast<double>(std::get<float>(*v)));
  // 22.9 has become 22 and -22.9 has become -22 by now; 3000000000.0 gives 0, because casting a
  // number the integer cannot hold is undefined. The negated test sends NaN to 0 as well.
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) return 0;
  return static_cast<std::int32_t>(f);
}

float PrefStore::get_float(std::string_view key) const {
  std::optional<PrefValue> v = read(key);
  if (!v) return 0.0f;
  if (const auto* f = std::get_if<float>(&*v)) return *f;
  // An integer where a float is read ("Accelerometer": 2): that number.
  return static_cast<float>(std::get<std::int32_t>(*v));
}

// Follows the rules too: a stored value out of range with no first-run value counts as absent.
bool PrefStore::has_key(std::string_view key) const { return read(key).has_value(); }

void PrefStore::set_int(std::string_view key, std::int32_t value) {
  set_value(key, value);
}

void PrefStore::set_float(std::string_view key, float value) {
  // JSON has no way to write NaN or infinity, so such a value could not be read back.
  if (!std::isfinite(value)) {
    Log::warn("prefs",
              "refused to store a value that is not a finite number under " + printable_key(key));
    return;
  }
  set_value(key, value);
}

void PrefStore::set_value(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Storing the same value again causes no new save. The type counts as well, so integer 2
    // replaced by float 2.0 is a change.
    if (!same_pref_value(it->second, value)) {
      it->second = value;
      dirty_ = untold_changes_ = true;
    }
    return;
  }
  // Only a new key needs this check: one already in the map passed it earlier or came from the
  // JSON reader, which demands valid UTF-8 itself.
  if (!is_valid_utf8(key)) {
    Log::warn("prefs", "refused a key that is not valid UTF-8: " + printable_key(key));
    return;
  }
  values_.emplace(std::string(key), value);
  dirty_ = untold_changes_ = true;
}

bool PrefStore::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  dirty_ = untold_changes_ = true;
  return true;
}

bool PrefStore::save() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  // On failure dirty_ stays set, so the next save() tries again with the whole map.
  if (!replace_file_atomically(file_, write_pref_json(values_), error)) {
    // Told (the log, and the player through on_save_failed) for a new cause and for every
    // change made since the last telling, which would be lost with the rest; trying the
    // same pending changes again for the same cause says nothing more.
    if (error != last_save_error_ || untold_changes_) {
      Log::warn("prefs", "could not save " + file_.string() + " (" + error + "); the changes are kept for the next save");
      last_save_error_ = error;
      untold_changes_ = false;
      if (on_save_failed) on_save_failed(error);
    }
    return false;
  }
  // A remembered error means an earlier save failed, so the log also tells when saving works
  // again.
  if (!last_save_error_.empty()) Log::info("prefs", "saved " + file_.string() + " again");
  dirty_ = false;
  untold_changes_ = false;
  last_save_error_.clear();
  return true;
}

// Lists what is stored without asking the rules, so it may include a key that has_key() denies.
std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& entry : values_) out.push_back(entry.first);
  return out;
}

void PrefStore::attach(Engine& engine) {
  engine.services.put<PrefStore>(this);
}

void PrefStore::detach(Engine& engine) {
  // Another store may have been attached since; only this one's own entry is removed.
  if (engine.services.get<PrefStore>() == this) engine.services.remove<PrefStore>();
}

std::string save_failure_reason(const std::string& error) {
  // Keeps what follows the last ": ", so "rename: Permission denied" becomes "Permission denied";
  // a text without one is used whole.
  const size_t cut = error.rfind(": ");
  return outside_text(cut == std::string::npos ? error : error.substr(cut + 2), 80);
}

}  // namespace engine
