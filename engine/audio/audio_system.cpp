#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// The browser's OpenAL has no extensions header and no loopback device (the check for the
// extension finds none); the names the loopback code is written with:
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_SHORT_SOFT 0x1402
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#endif
#ifndef ALC_APIENTRY  // nor calling-convention names
#define ALC_APIENTRY
#endif
#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_voice.h"
#include "engine/audio/wav_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
// OpenAL Soft's buffer mapping (AL_SOFT(X)_map_buffer): storage that may be written while
// it plays, mapped once for good.
using MapFlags = unsigned int;  // ALbitfieldSOFT
using BufferStorageFn = void(AL_APIENTRY*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, MapFlags);
using MapBufferFn = void*(AL_APIENTRY*)(ALuint, ALsizei, ALsizei, MapFlags);
using UnmapBufferFn = void(AL_APIENTRY*)(ALuint);
using FlushMappedFn = void(AL_APIENTRY*)(ALuint, ALsizei, ALsizei);
constexpr MapFlags kMapWrite = 0x02;       // AL_MAP_WRITE_BIT_SOFT
constexpr MapFlags kMapPersistent = 0x04;  // AL_MAP_PERSISTENT_BIT_SOFT

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// The longest stretch one frame step renders: a stalled frame must not make the next one
// render minutes of sound.
constexpr double kMaxStepSeconds = 2.0;
// Loopback mixing goes in chunks shorter than a stream block, and every streaming voice
// is fed before each chunk, so no queue ever runs dry inside one.
constexpr int64_t kChunkFrames = 1024;
// OpenAL Soft hands each change of a playing source to its mixer in a container it makes
// the first time more sources change at once than ever before. That many silent sources
// changed together at the start make them all then, so a race's sounds starting one by
// one reuse them.
constexpr int kWarmSources = 48;

}  // namespace

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

AudioSystem::AudioSystem(const Options& options) : options_(options) {
  bool opened = false;
  if (!options_.force_null) {
    if (!options_.headless && !options_.force_loopback) opened = open_device();
    if (!opened) opened = open_loopback(options_.loopback_rate);
  }
  if (!opened) {
    mode_ = Mode::null;
    sample_rate_ = 0;
  }
  Log::info("audio", std::string("output: ") + mode_name() +
                         (sample_rate_ ? " at " + std::to_string(sample_rate_) + " Hz" : ""));
}

AudioSystem::~AudioSystem() {
  stop_recording();
  detach();
  close();
}

const char* AudioSystem::mode_name() const {
  switch (mode_) {
    case Mode::device: return "sound device";
    case Mode::loopback: return "loopback";
    case Mode::null: return "null";
  }
  return "null";
}

bool AudioSystem::open_device() {
  ALCdevice* d = alcOpenDevice(nullptr);
  if (!d) return false;
  ALCcontext* c = alcCreateContext(d, nullptr);
  if (!c) {
    alcCloseDevice(d);
    return false;
  }
  device_ = d;
  context_ = c;
  mode_ = Mode::device;
  ALCint rate = 0;
  alcGetIntegerv(d, ALC_FREQUENCY, 1, &rate);
  device_limits_ = output_limits_peaks(d);
  sample_rate_ = rate > 0 ? rate : 44100;
  configure_context();
  return true;
}

bool AudioSystem::open_loopback(int rate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open_fn = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported_fn =
      reinterpret_cast<FormatSupportedFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render_fn = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open_fn || !supported_fn || !render_fn) return false;
  ALCdevice* d = open_fn(nullptr);
  if (!d) return false;
  rate = std::clamp(rate, 8000, 192000);
  float_output_ = supported_fn(d, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
  if (!float_output_ && supported_fn(d, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
    alcCloseDevice(d);
    return false;
  }
  // Plain stereo with no limiter of the library's and no HRTF: the mix's limiter is our own
  // (MasterLimiter, after the render), the same wherever the game runs.
  std::vector<ALCint> attrs = {ALC_FREQUENCY, rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT, float_output_ ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT};
#ifdef ALC_OUTPUT_LIMITER_SOFT
  attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
#endif
#ifdef ALC_HRTF_SOFT
  attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
#endif
  attrs.push_back(0);
  ALCcontext* c = alcCreateContext(d, attrs.data());
  if (!c) {
    alcCloseDevice(d);
    return false;
  }
  device_ = d;
  context_ = c;
  render_fn_ = reinterpret_cast<void*>(render_fn);
  mode_ = Mode::loopback;
  sample_rate_ = rate;
  limiter_ = std::make_unique<MasterLimiter>(rate, output_channels, options_.master);
  configure_context();
  return true;
}

void AudioSystem::configure_context() {
  make_current();
  find_ring_functions();
  warm_voice_updates();
  // Game sounds are not placed in space: no distance attenuation.
  alDistanceModel(AL_NONE);
  alListenerf(AL_GAIN, output_gain());
  alGetError();
}

void AudioSystem::warm_voice_updates() {
  const int16_t silence[64] = {};
  alGetError();
  alGenBuffers(1, &warm_buffer_);
  if (alGetError() != AL_NO_ERROR) {
    warm_buffer_ = 0;
    return;
  }
  alBufferData(warm_buffer_, AL_FORMAT_MONO16, silence, sizeof silence, 8000);
  for (int i = 0; i < kWarmSources; ++i) {
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(id, AL_BUFFER, static_cast<ALint>(warm_buffer_));
    alSourcei(id, AL_LOOPING, AL_TRUE);
    alSourcef(id, AL_GAIN, 0.0f);
    alSourcePlay(id);
    warm_sources_.push_back(id);
  }
  // A change to each while all are playing: one container each, all at once.
  for (unsigned id : warm_sources_) alSourcef(id, AL_PITCH, 1.0f);
  alGetError();
  warm_since_ = output_clock();
}

void AudioSystem::end_warm_up() {
  if (warm_sources_.empty() && !warm_buffer_) return;
  if (make_current()) {
    for (unsigned id : warm_sources_) {
      ALuint s = id;
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
      alDeleteSources(1, &s);
    }
    if (warm_buffer_) alDeleteBuffers(1, &warm_buffer_);
    alGetError();
  }
  warm_sources_.clear();
  warm_buffer_ = 0;
}

void AudioSystem::find_ring_functions() {
  storage_fn_ = map_fn_ = unmap_fn_ = flush_fn_ = nullptr;
  if (!options_.map_buffers) return;
  if (!alIsExtensionPresent("AL_SOFT_map_buffer") && !alIsExtensionPresent("AL_SOFTX_map_buffer")) return;
  storage_fn_ = alGetProcAddress("alBufferStorageSOFT");
  map_fn_ = alGetProcAddress("alMapBufferSOFT");
  unmap_fn_ = alGetProcAddress("alUnmapBufferSOFT");
  flush_fn_ = alGetProcAddress("alFlushMappedBufferSOFT");
  if (!storage_fn_ || !map_fn_ || !unmap_fn_) storage_fn_ = map_fn_ = unmap_fn_ = flush_fn_ = nullptr;
}

unsigned AudioSystem::new_ring_buffer(int channels, int rate, size_t frames, int16_t** data) {
  *data = nullptr;
  if (!storage_fn_ || !make_current()) return 0;
  const auto bytes = static_cast<ALsizei>(frames * static_cast<size_t>(channels) * sizeof(int16_t));
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR || id == 0) return 0;
  std::vector<int16_t> silence(frames * static_cast<size_t>(channels), 0);
  reinterpret_cast<BufferStorageFn>(storage_fn_)(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                                                 silence.data(), bytes, rate, kMapWrite | kMapPersistent);
  void* mapped = alGetError() == AL_NO_ERROR
                     ? reinterpret_cast<MapBufferFn>(map_fn_)(id, 0, bytes, kMapWrite | kMapPersistent)
                     : nullptr;
  if (!mapped || alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    alGetError();
    return 0;
  }
  *data = static_cast<int16_t*>(mapped);
  return id;
}

void AudioSystem::delete_ring_buffer(unsigned buffer) {
  if (buffer == 0 || !make_current()) return;
  ALuint id = buffer;
  reinterpret_cast<UnmapBufferFn>(unmap_fn_)(id);
  alDeleteBuffers(1, &id);
  alGetError();
}

void AudioSystem::flush_ring_buffer(unsigned buffer, size_t offset, size_t bytes) {
  if (!flush_fn_ || bytes == 0) return;
  reinterpret_cast<FlushMappedFn>(flush_fn_)(buffer, static_cast<ALsizei>(offset), static_cast<ALsizei>(bytes));
  alGetError();
}

void AudioSystem::close() {
  // Voices that outlive the system carry on by themselves.
  for (AudioVoice* v : std::vector<AudioVoice*>(voices_)) v->orphan();
  voices_.clear();
  end_warm_up();
  if (context_) {
    make_current();
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
    if (alcGetCurrentContext() == ctx(context_)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
  }
  buffers_.clear();
  if (device_) alcCloseDevice(dev(device_));
  context_ = nullptr;
  device_ = nullptr;
  mode_ = Mode::null;
}

void AudioSystem::attach(Engine& engine) {
  detach();
  engine_ = &engine;
  engine.services.put<AudioSystem>(this);
  hook_token_ = std::make_shared<AudioSystem*>(this);
  std::weak_ptr<AudioSystem*> token = hook_token_;
  Engine* e = &engine;
  // Held only by the engine's hook lists: when it expires the engine is gone, and
  // detach must not touch it.
  auto engine_alive = std::make_shared<char>(0);
  engine_alive_ = engine_alive;
  // After the GUI pass: everything this frame asked to play is in, mix the frame.
  engine.hooks.gui_end.push_back([token, e, engine_alive] {
    if (auto t = token.lock(); t && *t) (*t)->advance(e->clock.delta_time());
  });
  engine.asset_freers.push_back([token, engine_alive] {
    if (auto t = token.lock(); t && *t) (*t)->free_unused_buffers();
  });
}

void AudioSystem::detach() {
  if (!engine_) return;
  if (!engine_alive_.expired() && engine_->services.get<AudioSystem>() == this)
    engine_->services.remove<AudioSystem>();
  if (hook_token_) *hook_token_ = nullptr;
  hook_token_.reset();
  engine_ = nullptr;
}

void AudioSystem::set_master_volume(float volume) {
  master_volume_ = std::max(0.0f, volume);
  if (make_current()) alListenerf(AL_GAIN, output_gain());
}

float AudioSystem::output_gain() const {
  if (mode_ != Mode::device || !device_limits_) return master_volume_;
  return master_volume_ * std::pow(10.0f, options_.master.gain_db / 20.0f);
}

void AudioSystem::set_mix_gain_db(float db) {
  options_.master.gain_db = db;
  if (limiter_) limiter_->set_gain_db(db);
  if (mode_ == Mode::device && make_current()) alListenerf(AL_GAIN, output_gain());
}

bool AudioSystem::make_current() const {
  if (!context_) return false;
  if (alcGetCurrentContext() != ctx(context_)) alcMakeContextCurrent(ctx(context_));
  return true;
}

void AudioSystem::advance(double seconds) {
  if (!(seconds > 0.0)) return;
  seconds = std::min(seconds, kMaxStepSeconds);
  for (AudioVoice* v : voices_)
    if (!v->on_device()) v->advance(seconds);
  if (mode_ == Mode::device) {
    feed_streams();
    // The sound card's mixer has had a few of its periods to take the warm-up's changes.
    if (!warm_sources_.empty() && output_clock() - warm_since_ > 0.25) end_warm_up();
  }
  if (mode_ != Mode::loopback) return;
  sample_carry_ += seconds * sample_rate_;
  auto frames = static_cast<int64_t>(std::floor(sample_carry_));
  sample_carry_ -= static_cast<double>(frames);
  render(frames);
  if (frames > 0) end_warm_up();  // the loopback has mixed once: the changes are taken
}

void AudioSystem::render(int64_t frames) {
  if (frames <= 0 || !render_fn_ || !make_current()) return;
  auto fn = reinterpret_cast<RenderFn>(render_fn_);
  while (frames > 0) {
    int64_t n = std::min(frames, kChunkFrames);
    feed_streams();
    scratch_.resize(static_cast<size_t>(n) * output_channels);
    if (float_output_) {
      fn(dev(device_), scratch_.data(), static_cast<ALCsizei>(n));
    } else {
      scratch16_.resize(scratch_.size());
      fn(dev(device_), scratch16_.data(), static_cast<ALCsizei>(n));
      for (size_t i = 0; i < scratch16_.size(); ++i) scratch_[i] = scratch16_[i] / 32768.0f;
    }
    if (limiter_) limiter_->process(scratch_.data(), static_cast<size_t>(n));
    if (capturing_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
    if (recording_) {
      recording_->append(scratch_.data(), static_cast<size_t>(n));
      if (!recording_->ok()) stop_recording();  // says why; the file holds what came before
    }
    rendered_ += n;
    frames -= n;
  }
}

void AudioSystem::feed_streams() {
  for (AudioVoice* v : voices_)
    if (v->streaming()) v->feed();
}

double AudioSystem::output_clock() const {
  if (mode_ == Mode::loopback) return sample_rate_ ? static_cast<double>(rendered_) / sample_rate_ : 0.0;
  // A sound card plays in real time, whatever the game's clock says.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool AudioSystem::record_to(const std::filesystem::path& path) {
  stop_recording();
  if (mode_ != Mode::loopback) {
    Log::warn("audio", "recording needs the loopback output; nothing is recorded");
    return false;
  }
  auto writer = std::make_unique<WavWriter>(path, sample_rate_, output_channels);
  if (!writer->ok()) {
    Log::warn("audio", "cannot write " + path.string() + " (" + writer->error() + ")");
    return false;
  }
  recording_ = std::move(writer);
  recording_path_ = path;
  Log::info("audio", "recording the mix to " + path.string());
  return true;
}

bool AudioSystem::stop_recording() {
  if (!recording_) return true;
  const bool ok = recording_->close();
  if (ok)
    Log::info("audio", "recording written: " + recording_path_.string() + " (" +
                           std::to_string(recording_->frames()) + " frames)");
  else
    Log::warn("audio", "recording " + recording_path_.string() + " is not whole (" + recording_->error() + ")");
  recording_.reset();
  return ok;
}

std::vector<float> AudioSystem::take_captured() {
  std::vector<float> out;
  out.swap(captured_);
  return out;
}

unsigned AudioSystem::buffer_for(const ClipPtr& clip) {
  if (!clip || clip->empty() || !make_current()) return 0;
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.id;
    // The address was reused by a new clip: the old buffer is unused by now.
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR || id == 0) return 0;
  // Made here, the first time a device needs it (a lazy clip in a run nobody hears is
  // never made at all).
  const auto& pcm = clip->pcm();
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sample_rate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, id};
  return id;
}

void AudioSystem::free_unused_buffers() {
  if (!make_current()) return;
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

unsigned AudioSystem::new_source() {
  if (!make_current()) return 0;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Heard as is, centred on the listener.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
  return id;
}

void AudioSystem::delete_source(unsigned source) {
  if (source == 0 || !make_current()) return;
  ALuint id = source;
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  alDeleteSources(1, &id);
}

void AudioSystem::register_voice(AudioVoice* voice) { voices_.push_back(voice); }

void AudioSystem::unregister_voice(AudioVoice* voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace engine
