// SDL, loaded when the program first needs it. SDL brings some forty libraries with it
// (X11, Wayland, sound servers and what those load), and loading and linking them is most
// of a program's start: a run without a window never needs them. So the program is not
// linked to SDL; the SDL functions it calls are defined here and call into the library,
// which is opened the first time a subsystem is started (or a function that works without
// one is called).
//
// Every SDL function the program (or a test) calls is listed at the end of this file: a
// call of one missing here does not link ("undefined reference to SDL_..."): add it.
//
// The functions that need a started subsystem (the window, GL, events, sensors, pads) do
// what SDL itself does when that subsystem was never started while the library is not
// loaded: nothing, or a null or zero answer.
#include <SDL.h>

#include "engine/core/library_on_demand.h"

namespace {

engine::LibraryOnDemand sdl({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL");

void* function(const char* name, bool open) { return sdl.function(name, open); }

}  // namespace

// A function that opens the library; `otherwise` is returned when it cannot be opened.
#define SDL_OPENING(ret, name, params, args, otherwise)                                  \
  extern "C" ret SDLCALL name params {                                                   \
    static const auto real = reinterpret_cast<decltype(&::name)>(function(#name, true)); \
    if (!real) return otherwise;                                                         \
    return real args;                                                                    \
  }

// A function of a started subsystem: with the library not open, no subsystem was
// started, and SDL's own answer would be `otherwise`.
#define SDL_STARTED(ret, name, params, args, otherwise)                 \
  extern "C" ret SDLCALL name params {                                  \
    if (!sdl.is_open()) return otherwise;                              \
    static const auto real = reinterpret_cast<decltype(&::name)>(function(#name, false)); \
    if (!real) return otherwise;                                        \
    return real args;                                                   \
  }

SDL_OPENING(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
SDL_OPENING(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
SDL_OPENING(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
SDL_OPENING(void, SDL_Delay, (Uint32 ms), (ms), )
SDL_OPENING(int, SDL_PushEvent, (SDL_Event* event), (event), -1)
SDL_OPENING(int, SDL_ShowSimpleMessageBox, (Uint32 flags, const char* title, const char* message, SDL_Window* window),
            (flags, title, message, window), -1)

SDL_STARTED(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
SDL_STARTED(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
SDL_STARTED(const char*, SDL_GetError, (void), (), sdl.failure())
SDL_STARTED(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
SDL_STARTED(int, SDL_PollEvent, (SDL_Event* event), (event), 0)
SDL_STARTED(void, SDL_EnableScreenSaver, (void), (), )
SDL_STARTED(void, SDL_DisableScreenSaver, (void), (), )

SDL_STARTED(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
            (title, x, y, w, h, flags), nullptr)
SDL_STARTED(void, SDL_DestroyWindow, (SDL_Window* window), (window), )
SDL_STARTED(Uint32, SDL_GetWindowID, (SDL_Window* window), (window), 0)
SDL_STARTED(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id), nullptr)
SDL_STARTED(void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h), )
SDL_STARTED(void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h), )
SDL_STARTED(int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags), -1)
SDL_STARTED(int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window), -1)
SDL_STARTED(int, SDL_GetDisplayDPI, (int display, float* diagonal, float* across, float* down),
            (display, diagonal, across, down), -1)
SDL_STARTED(int, SDL_GetNumTouchDevices, (void), (), 0)

SDL_STARTED(int, SDL_GL_LoadLibrary, (const char* path), (path), -1)
SDL_STARTED(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
SDL_STARTED(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window* window), (window), nullptr)
SDL_STARTED(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
SDL_STARTED(int, SDL_GL_MakeCurrent, (SDL_Window* window, SDL_GLContext context), (window, context), -1)
SDL_STARTED(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr)
SDL_STARTED(SDL_Window*, SDL_GL_GetCurrentWindow, (void), (), nullptr)
SDL_STARTED(void, SDL_GL_GetDrawableSize, (SDL_Window* window, int* w, int* h), (window, w, h), )
SDL_STARTED(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
SDL_STARTED(void, SDL_GL_SwapWindow, (SDL_Window* window), (window), )

SDL_STARTED(int, SDL_NumSensors, (void), (), 0)
SDL_STARTED(SDL_SensorType, SDL_SensorGetDeviceType, (int index), (index), SDL_SENSOR_INVALID)
SDL_STARTED(SDL_Sensor*, SDL_SensorOpen, (int index), (index), nullptr)
SDL_STARTED(int, SDL_SensorGetData, (SDL_Sensor* sensor, float* data, int count), (sensor, data, count), -1)
SDL_STARTED(void, SDL_SensorClose, (SDL_Sensor* sensor), (sensor), )
SDL_STARTED(void, SDL_SensorUpdate, (void), (), )

SDL_STARTED(SDL_GameController*, SDL_GameControllerOpen, (int index), (index), nullptr)
SDL_STARTED(void, SDL_GameControllerClose, (SDL_GameController* pad), (pad), )
SDL_STARTED(const char*, SDL_GameControllerName, (SDL_GameController* pad), (pad), nullptr)
SDL_STARTED(int, SDL_GameControllerRumble,
            (SDL_GameController* pad, Uint16 low, Uint16 high, Uint32 ms), (pad, low, high, ms), -1)
SDL_STARTED(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController* pad), (pad), nullptr)
SDL_STARTED(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick* stick), (stick), -1)
