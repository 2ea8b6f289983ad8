// SDL is opened when the program first starts one of its subsystems: a run without a
// window never loads it (nor the forty libraries it brings), and until then the functions
// of a subsystem answer as SDL does for one that was never started.
#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/fixtures/LoadedLibraries.h"

namespace {

bool sdl_is_loaded() { return quendal::testing::library_is_loaded("libSDL2"); }

}  // namespace

TEST(SdlOnDemand, NothingIsLoadedUntilASubsystemStartsThenSdlAnswersItself) {
  // What a headless run calls: no window, no GL, no events, the screen saver left alone.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(1), nullptr);
  SDL_Event event;
  EXPECT_EQ(SDL_PollEvent(&event), 0);
  SDL_DisableScreenSaver();
  SDL_EnableScreenSaver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(SDL_NumSensors(), 0);
  ASSERT_FALSE(sdl_is_loaded());

  // Starting a subsystem opens the library; from then on every call is SDL's own.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  EXPECT_TRUE(sdl_is_loaded());
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  SDL_Event sent{};
  sent.type = SDL_USEREVENT;
  sent.user.code = 42;
  ASSERT_EQ(SDL_PushEvent(&sent), 1);
  bool received = false;
  while (SDL_PollEvent(&event)) received = received || (event.type == SDL_USEREVENT && event.user.code == 42);
  EXPECT_TRUE(received);
  EXPECT_GT(SDL_GetPerformanceFrequency(), 1u);
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_Delay(2);
  EXPECT_GT(SDL_GetPerformanceCounter(), before);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}
