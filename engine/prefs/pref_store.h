#pragma once
// The preference store: everything the game remembers between runs. String keys map to a
// 32-bit signed integer or a 32-bit float; a key holds one value of one type, and setting
// the other type replaces it. Reading a missing key gives 0; a key of the other type (a
// file written by hand or by another program) reads as its number, a fraction cut off
// toward zero where an integer is read.
//
// Writes stay in memory until save(), which the writer issues itself. save() touches the
// disk only when something changed, and replaces the file atomically, so a crash at any
// moment leaves the old file or the new one, whole. A file that cannot be read is moved
// aside as "<name>.corrupt-<unix time>", one line goes to the log and the store starts on
// whatever could be recovered from it.
//
// Main thread only. Registered as a service: engine.services.get<engine::PrefStore>().
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_rules.h"
#include "engine/prefs/pref_value.h"

namespace engine {

class Engine;

class PrefStore {
 public:
  // Files above this size are not preference files we wrote: they are set aside unread.
  static constexpr std::size_t max_file_size = 4u << 20;

  // A store kept in memory only; save() has nowhere to write and just forgets the changes.
  PrefStore() = default;
  // Opens `file` (see open()).
  explicit PrefStore(std::filesystem::path file);
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  // Unsaved changes are dropped, as they would be if the program were killed.
  ~PrefStore() = default;

  // Drops the current contents and loads `file`. A missing file is an empty store. Returns
  // false when the file had to be set aside (its recovered values are then written back at
  // once, so they survive the next start). Leftover temporaries of a killed save are removed.
  bool open(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  // Reads go through the rules (see set_rules): a value outside its key's range reads as
  // the key's first-run value, or as a missing key when it has none.
  std::int32_t get_int(std::string_view key) const;
  float get_float(std::string_view key) const;
  bool has_key(std::string_view key) const;

  // The ranges of the stored numbers; each key found out of range is logged once.
  void set_rules(PrefRuleBook rules);

  // Keys must be valid UTF-8 and floats finite, or the file could not hold them: such a
  // write is refused with a log line and the store keeps its earlier value.
  void set_int(std::string_view key, std::int32_t value);
  void set_float(std::string_view key, float value);
  // For tests and development; the game never deletes keys. True when the key existed.
  bool delete_key(std::string_view key);

  // Makes every earlier write durable. True when the file now holds the store (including
  // when nothing had changed); false when writing failed, in which case the changes stay
  // pending and the next save tries again.
  bool save();
  bool has_unsaved_changes() const { return dirty_; }
  // The file could not be read as a whole and the store holds what was recovered from it,
  // key by key (since the last open()).
  bool recovered() const { return recovered_; }
  // Why the last save failed ("" after a good one).
  const std::string& last_save_error() const { return last_save_error_; }
  // Called when a save fails for a new cause, or fails with changes made since the last
  // call (a new result that is not kept either): the player is to be told, with the
  // system's reason ("No space left on device"). Retries of the same changes are quiet.
  std::function<void(const std::string& why)> on_save_failed;

  // Every key in sorted order (tests, tools).
  std::vector<std::string> keys() const;
  const PrefMap& values() const { return values_; }

  // Registers this store as the engine's preference service, or removes it again.
  void attach(Engine& engine);
  void detach(Engine& engine);

 private:
  void set_value(std::string_view key, PrefValue value);
  // The value a reader gets for `key`: the stored one, its replacement, or none.
  std::optional<PrefValue> read(std::string_view key) const;
  void set_aside(const std::string& problem);

  std::filesystem::path file_;
  PrefMap values_;
  PrefRuleBook rules_;
  mutable std::set<std::string, std::less<>> reported_;  // keys already logged as out of range
  bool dirty_ = false;
  bool recovered_ = false;
  std::string last_save_error_;  // a failing disk is reported once per cause and per change,
                                 // not at every retry
  bool untold_changes_ = false;  // changed since a failed save was last told
};

// The system's own words in a save error ("rename: No space left on device" gives "No
// space left on device"), made safe to show: the step that failed is for the log.
std::string save_failure_reason(const std::string& error);

}  // namespace engine
