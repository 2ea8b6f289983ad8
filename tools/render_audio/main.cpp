// Writes every clip of the game to WAV files, timing how long each takes to make, plus an
// engine-voice sweep and a short race-like mix rendered through the loopback device; or
// measures a race mix the game recorded (--record-audio).
//
//   render_audio [output folder]        (default /tmp/quendal_audio)
//   render_audio --measure race.wav
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/ClipRecipes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/audio/tyre_sound_voice.h"
#include "engine/audio/sound_player.h"
#include "engine/audio/wav_file.h"
#include "engine/core/engine.h"
#include "tools/render_audio/measure.h"
#include "vehicle/car_data.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--measure") return render_audio::measure(argv[2]);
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
    // Clips are made as they are played: writing one is what renders it.
    if (!clip || !engine::write_wav(out / item.file, *clip)) {
      std::fprintf(stderr, "could not write %s\n", item.file);
      return 1;
    }
    double ms = ms_since(t0);
    std::printf("%-12s %6.2f s  %d Hz x%d  %s, rendered in %7.1f ms\n", item.file, clip->length(),
                clip->sample_rate(), clip->channels(), clip->streamed() ? "streamed" : "16-bit", ms);
  }

  // Each car's engine pulling away: a second of idle, full throttle through first, second
  // and third (the revolutions fall at each shift), a lift at the top of third (the
  // overrun), then idle again. And the tyres over each ground at 15 m/s, then a hit.
  for (const vehicle::CarData& car : vehicle::car_data_list()) {
    engine::AudioSystem::Options o;
    o.force_loopback = true;
    engine::AudioSystem audio(o);
    audio.set_capture(true);
    engine::EngineSoundVoice::Settings settings;
    settings.character = car.engine_sound;
    settings.idle_rpm = car.idle_rpm;
    settings.redline_rpm = car.redline_rpm;
    engine::EngineSoundVoice voice(&audio, settings);
    const double dt = 1.0 / 60.0;
    int gear = 1;
    float rev = 0.0f;
    for (int f = 0; f < 10 * 60; ++f) {
      double t = f * dt;
      float throttle = t < 1.0 ? 0.0f : (t < 7.0 ? 1.0f : 0.0f);
      if (throttle > 0.0f) rev += static_cast<float>(dt) * (0.45f / static_cast<float>(gear));
      else rev = std::max(0.0f, rev - static_cast<float>(dt) * 0.25f);
      if (rev > 0.85f && gear < 3) {
        ++gear;
        rev = 0.5f;
      }
      rev = std::min(rev, 0.95f);
      voice.set_state(rev, throttle, t < 1.0 ? 0 : gear);
      voice.step(dt);
      audio.advance(dt);
    }
    const std::string file = "engine_" + car.style + ".wav";
    engine::write_wav(out / file, audio.captured(), audio.sample_rate(), 2);
    std::printf("%-12s %6.2f s  %s, %d cylinders, %.0f-%.0f rpm, through %s\n", file.c_str(),
                audio.captured().size() / 2.0 / audio.sample_rate(), car.name.c_str(), car.engine_sound.cylinders(),
                car.idle_rpm, car.redline_rpm, audio.mode_name());
  }
  {
    engine::AudioSystem::Options o;
    o.force_loopback = true;
    engine::AudioSystem audio(o);
    audio.set_capture(true);
    engine::TyreSoundVoice tyres(&audio);
    using G = engine::TyreSoundVoice::Ground;
    const double dt = 1.0 / 60.0;
    const G grounds[] = {G::smooth, G::smooth, G::ridged, G::rough, G::soft, G::wet};
    for (int f = 0; f < 12 * 60; ++f) {
      int part = std::min(5, f / 120);
      float slide = part == 1 ? 8.0f : 0.0f;  // the second stretch slides on the road
      tyres.set_state(15.0f, slide, grounds[part]);
      if (f == 12 * 60 - 40) tyres.impact(0.8f);
      audio.advance(dt);
    }
    engine::write_wav(out / "tyres.wav", audio.captured(), audio.sample_rate(), 2);
    std::printf("%-12s %6.2f s  road, sliding, kerb, grass, sand, water, a hit\n", "tyres.wav",
                audio.captured().size() / 2.0 / audio.sample_rate());
  }
  return 0;
}
