// quendal in a page: the same game as the program, with the page's address as its command
// line (web/shell/pre.js turns "?autoplay&level=2" into "--autoplay --level 2"). The
// browser calls the frame from its animation frames; nothing here blocks, and main()
// returns at once, leaving the game to the browser's loop.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "app/WebState.h"
#include "engine/core/paths.h"
#include "engine/text/system_language.h"

extern "C" {
void quendal_exit(int code);  // the page hears the game has ended
void quendal_page_languages(char* out, int size);  // "de-DE,en-US"
}

namespace {

struct Page {
  quendal::Game* game = nullptr;
  bool headless = false;
};

// Headless, game time runs as fast as the page allows: frames until a slice of the wall
// clock has passed, then the page gets its turn (its console, the tests that drive it).
constexpr double kHeadlessSliceSeconds = 0.030;

void end(Page& page) {
  emscripten_cancel_main_loop();
  const int code = page.game->finish();
  page.game->finish_for_exit();
  std::fflush(nullptr);
  quendal_exit(code);
}

void frame(void* argument) {
  Page& page = *static_cast<Page*>(argument);
  if (!page.headless) {
    if (!page.game->loop_frame()) end(page);
    return;
  }
  const auto begin = std::chrono::steady_clock::now();
  do {
    if (!page.game->loop_frame()) return end(page);
  } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() < kHeadlessSliceSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = quendal::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "quendal: %s\n", error.c_str());
    quendal_exit(2);
    return 2;
  }
  if (options->help) {
    std::fputs(quendal::usage_text(), stdout);
    quendal_exit(0);
    return 0;
  }
  // The page's languages, as the browser lists them, choose the game's at the first visit.
  char languages[256] = {};
  quendal_page_languages(languages, sizeof languages);
  engine::set_platform_languages(languages);
  // The fonts travel in the page's data file.
  setenv("QUENDAL_FONT_DIR", "/fonts", 0);
  // The page's files: what it stored at earlier visits is put back here before main runs.
  engine::set_data_dir(options->data_dir.empty() ? "/quendal" : options->data_dir);
  static Page page;
  page.game = new quendal::Game(*options);  // lives as long as the page
  page.headless = !page.game->windowed();
  quendal::web::watch(*page.game);
  emscripten_set_main_loop_arg(frame, &page, 0, false);
  // Headless there is nothing to show: no waiting for the display's refresh.
  if (page.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}
