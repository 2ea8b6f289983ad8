#include "engine/audio/audio_output.h"

#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

namespace engine {

bool output_limits_peaks(ALCdevice* device) {
#ifdef ALC_OUTPUT_LIMITER_SOFT
  // OpenAL Soft's limiter, on by default where the device names the extension.
  if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE) {
    ALCint limiter = ALC_FALSE;
    alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    return limiter == ALC_TRUE;
  }
#endif
  (void)device;
  return false;
}

}  // namespace engine
