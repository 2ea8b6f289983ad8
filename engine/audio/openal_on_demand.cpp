// OpenAL, loaded when the program first opens a sound output (a device or the loopback
// mixer). A run without sound (headless, not recording) never loads it, nor the sound
// server libraries it brings; see core/library_on_demand.h.
//
// Every OpenAL function the program calls is listed here: a call of one missing here does
// not link ("undefined reference to al..."): add it. Before the library is open no
// device and no context can exist, and each function answers as OpenAL does without a
// current context (or for no device).
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/library_on_demand.h"

namespace {

engine::LibraryOnDemand openal({"libopenal.so.1", "libopenal.so"}, "OpenAL");

}  // namespace

// A function that opens the library; `otherwise` is returned when it cannot be opened.
#define AL_OPENING(ret, name, params, args, otherwise)                                            \
  extern "C" ret AL_APIENTRY name params {                                                        \
    static const auto real = reinterpret_cast<decltype(&::name)>(openal.function(#name, true));   \
    if (!real) return otherwise;                                                                  \
    return real args;                                                                             \
  }

// A function that needs a device or a context: with the library not open there is none.
#define AL_OPENED(ret, name, params, args, otherwise)                                             \
  extern "C" ret AL_APIENTRY name params {                                                        \
    if (!openal.is_open()) return otherwise;                                                      \
    static const auto real = reinterpret_cast<decltype(&::name)>(openal.function(#name, false));  \
    if (!real) return otherwise;                                                                  \
    return real args;                                                                             \
  }

AL_OPENING(ALCdevice*, alcOpenDevice, (const ALCchar* name), (name), nullptr)
AL_OPENING(ALCboolean, alcIsExtensionPresent, (ALCdevice* device, const ALCchar* name), (device, name), ALC_FALSE)
AL_OPENING(void*, alcGetProcAddress, (ALCdevice* device, const ALCchar* name), (device, name), nullptr)

AL_OPENED(ALCboolean, alcCloseDevice, (ALCdevice* device), (device), ALC_FALSE)
AL_OPENED(ALCcontext*, alcCreateContext, (ALCdevice* device, const ALCint* attributes), (device, attributes), nullptr)
AL_OPENED(void, alcDestroyContext, (ALCcontext* context), (context), )
AL_OPENED(ALCcontext*, alcGetCurrentContext, (void), (), nullptr)
AL_OPENED(ALCboolean, alcMakeContextCurrent, (ALCcontext* context), (context), context ? ALC_FALSE : ALC_TRUE)
AL_OPENED(void, alcGetIntegerv, (ALCdevice* device, ALCenum what, ALCsizei size, ALCint* values),
          (device, what, size, values), )

AL_OPENED(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
AL_OPENED(void*, alGetProcAddress, (const ALchar* name), (name), nullptr)
AL_OPENED(ALboolean, alIsExtensionPresent, (const ALchar* name), (name), AL_FALSE)
AL_OPENED(void, alDistanceModel, (ALenum model), (model), )
AL_OPENED(void, alListenerf, (ALenum what, ALfloat value), (what, value), )
AL_OPENED(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), )
AL_OPENED(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), )
AL_OPENED(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei rate),
          (buffer, format, data, size, rate), )
AL_OPENED(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), )
AL_OPENED(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), )
AL_OPENED(void, alSourcef, (ALuint source, ALenum what, ALfloat value), (source, what, value), )
AL_OPENED(void, alSource3f, (ALuint source, ALenum what, ALfloat x, ALfloat y, ALfloat z), (source, what, x, y, z), )
AL_OPENED(void, alSourcei, (ALuint source, ALenum what, ALint value), (source, what, value), )
AL_OPENED(void, alGetSourcef, (ALuint source, ALenum what, ALfloat* value), (source, what, value), )
AL_OPENED(void, alGetSourcei, (ALuint source, ALenum what, ALint* value), (source, what, value), )
AL_OPENED(void, alSourcePlay, (ALuint source), (source), )
AL_OPENED(void, alSourcePause, (ALuint source), (source), )
AL_OPENED(void, alSourceStop, (ALuint source), (source), )
AL_OPENED(void, alSourceQueueBuffers, (ALuint source, ALsizei n, const ALuint* buffers), (source, n, buffers), )
AL_OPENED(void, alSourceUnqueueBuffers, (ALuint source, ALsizei n, ALuint* buffers), (source, n, buffers), )
