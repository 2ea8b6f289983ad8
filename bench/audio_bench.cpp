// Audio costs: the song renderer playing each song, making the short clips, mixing one frame through the loopback
// device with many voices, and the engine voice's per-frame update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/ClipRecipes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_voice.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"

namespace {

// The song renderer: one second of a song, made the way a playing voice makes it (blocks
// of a stream's queue). Real time is 1 s per iteration; the figure is the share of it.
void BM_SongStream(benchmark::State& state) {
  engine::ClipPtr song = clips::recipes::song(static_cast<int>(state.range(0)));
  auto stream = song->open_stream();
  std::vector<float> block(engine::AudioVoice::stream_block * 2);
  const size_t blocks = static_cast<size_t>(song->sample_rate()) / engine::AudioVoice::stream_block;
  for (auto _ : state) {
    for (size_t b = 0; b < blocks; ++b) stream->render(block.data(), engine::AudioVoice::stream_block);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_SongStream)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_MenuTrackStream(benchmark::State& state) {
  engine::ClipPtr song = clips::recipes::menu_track();
  auto stream = song->open_stream();
  std::vector<float> block(engine::AudioVoice::stream_block * 2);
  for (auto _ : state) {
    stream->render(block.data(), engine::AudioVoice::stream_block);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_MenuTrackStream)->Unit(benchmark::kMicrosecond);

// Making the short clips' 16-bit samples (what the first play of each costs).
void BM_MakeShortClips(benchmark::State& state) {
  for (auto _ : state) {
    for (auto make : {clips::recipes::race_intro, clips::recipes::finish_jingle, clips::recipes::click,
                      clips::recipes::camera_click, clips::recipes::rain})
      benchmark::DoNotOptimize(make()->pcm().data());
  }
}
BENCHMARK(BM_MakeShortClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 1/60 s game frame with N looping players (with their field sync) through the loopback mix.
void BM_FrameWithPlayers(benchmark::State& state) {
  engine::Engine e;
  engine::AudioSystem audio;
  audio.attach(e);
  std::vector<float> pcm(44100);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.3f * std::sin(0.06f * i);
  auto clip = engine::make_clip(std::move(pcm), 44100, 1);
  for (int i = 0; i < state.range(0); ++i) {
    auto& p = e.world.create("p").add<engine::SoundPlayer>();
    p.clip = clip;
    p.loop = true;
    p.volume = 0.1f;
    p.pitch = 0.5f + 0.05f * i;
    p.play();
  }
  for (auto _ : state) e.run_frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithPlayers)->Arg(0)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EngineVoiceUpdate(benchmark::State& state) {
  engine::AudioSystem audio;
  engine::EngineSoundVoice voice(&audio);
  float r = 0.0f;
  for (auto _ : state) {
    r = r > 1.0f ? 0.0f : r + 0.001f;
    voice.set_state(r, 0.7f, 3);
  }
}
BENCHMARK(BM_EngineVoiceUpdate);

}  // namespace

BENCHMARK_MAIN();
