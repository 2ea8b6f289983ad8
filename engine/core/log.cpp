/*
 * Filters, cleans and delivers log lines, to the sink if one is set and otherwise to standard
 * error. One mutex guards the level and the sink and is held during delivery, so lines from
 * several threads do not mix, and a sink must not call Log itself.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/outside_text.h"

namespace engine {
namespace {
std::mutex g_mutex;
LogLevel g_min = LogLevel::info;
constexpr std::size_t kLineLimit = 4000;
Log::Sink g_sink;
}  // namespace

void Log::write(LogLevel level, std::string_view category, std::string_view raw) {
  std::lock_guard lock(g_mutex);
  if (level < g_min) return;
  // Every line stays one printable line of bounded length, whatever text it quotes.
  std::string cleaned = outside_text(raw, kLineLimit);
  // Views a local string, so a sink that keeps the message must copy it.
  std::string_view message = cleaned;
  if (g_sink) {
    g_sink(level, category, message);
    return;
  }
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(category.size()), category.data(),
               static_cast<int>(message.size()), message.data());
}

void Log::set_min_level(LogLevel level) {
  std::lock_guard lock(g_mutex);
  g_min = level;
}

Log::Sink Log::set_sink(Sink sink) {
  std::lock_guard lock(g_mutex);
  auto old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

}  // namespace engine
