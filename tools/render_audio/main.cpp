// Writes every clip of the game to WAV files, timing how long each takes to make, plus an
// engine-voice sweep and a short race-like mix rendered through the loopback device.
//
//   render_audio [output folder]        (default /tmp/quendal_audio)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/ClipRecipes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/audio/sound_player.h"
#include "engine/audio/wav_file.h"
#include "engine/core/engine.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "/tmp/quendal_audio";
  std::filesystem::create_directories(out);

  struct Item {
    const char* file;
    std::function<engine::ClipPtr()> make;
  };
  std::vector<Item> items = {
      {"song1.wav", [] { return clips::recipes::song(1); }},
      {"song2.wav", [] { return clips::recipes::song(2); }},
      {"song3.wav", [] { return clips::recipes::song(3); }},
      {"song4.wav", [] { return clips::recipes::song(4); }},
      {"song5.wav", [] { return clips::recipes::song(5); }},
      {"menu.wav", [] { return clips::recipes::menu_track(); }},
      {"intro.wav", [] { return clips::recipes::race_intro(); }},
      {"jingle.wav", [] { return clips::recipes::finish_jingle(); }},
      {"click.wav", [] { return clips::recipes::click(); }},
      {"camera.wav", [] { return clips::recipes::camera_click(); }},
      {"rain.wav", [] { return clips::recipes::rain(); }},
  };
  for (const Item& item : items) {
    auto t0 = std::chrono::steady_clock::now();
    engine::ClipPtr clip = item.make();
    double ms = ms_since(t0);
    if (!clip || !engine::write_wav(out / item.file, *clip)) {
      std::fprintf(stderr, "could not write %s\n", item.file);
      return 1;
    }
    std::printf("%-12s %6.2f s  %d Hz x%d  made in %7.1f ms\n", item.file, clip->length(),
                clip->sample_rate(), clip->channels(), ms);
  }

  // The engine voice sweeping from idle to the redline and back in third gear, then idling.
  {
    engine::AudioSystem::Options o;
    o.force_loopback = true;
    engine::AudioSystem audio(o);
    audio.set_capture(true);
    engine::EngineSoundVoice voice(&audio);
    const double dt = 1.0 / 60.0;
    for (int f = 0; f < 6 * 60; ++f) {
      double t = f * dt;
      float rev = t < 3.0 ? float(t / 3.0) : float(1.0 - (t - 3.0) / 3.0);
      voice.set_state(rev, t < 3.0 ? 1.0f : 0.2f, 3);
      audio.advance(dt);
    }
    engine::write_wav(out / "engine_sweep.wav", audio.captured(), audio.sample_rate(), 2);
    std::printf("%-12s %6.2f s  through %s\n", "engine_sweep.wav",
                audio.captured().size() / 2.0 / audio.sample_rate(), audio.mode_name());
  }
  return 0;
}
