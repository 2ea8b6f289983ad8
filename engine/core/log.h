#pragma once
// Logging with a category and a level. Lines go to standard error as
// "category: message" so tests and players can read them; a test can capture them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { debug, info, warn, error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view category, std::string_view message)>;

  static void write(LogLevel level, std::string_view category, std::string_view message);
  static void info(std::string_view category, std::string_view message) {
    write(LogLevel::info, category, message);
  }
  static void warn(std::string_view category, std::string_view message) {
    write(LogLevel::warn, category, message);
  }
  static void error(std::string_view category, std::string_view message) {
    write(LogLevel::error, category, message);
  }
  static void debug(std::string_view category, std::string_view message) {
    write(LogLevel::debug, category, message);
  }

  // Lines below this level are dropped (debug is off by default).
  static void set_min_level(LogLevel level);
  // Replaces the standard-error sink (an empty sink restores it). Returns the old one.
  static Sink set_sink(Sink sink);
};

}  // namespace engine
