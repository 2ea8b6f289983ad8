#pragma once
// The audio service. It opens the sound card when there is one; headless, or when there is
// none, it opens an OpenAL Soft loopback device and renders exactly `rate x frame duration`
// samples each frame, so sources advance in game time and a test can keep the mix in
// memory. Without OpenAL at all it runs in a null mode where voices still track playing
// state and position, so game logic behaves the same. It never fails and never blocks.
//
//   engine::Engine engine;
//   engine::AudioSystem audio;
//   audio.attach(engine);           // registers the service and the per-frame hook
//
// Either may go first at shutdown: players left behind keep their state by themselves,
// and a system outliving its engine leaves the dead engine alone.
//
// Everything runs on the main thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/master_limiter.h"

namespace engine {

class Engine;
class AudioVoice;
class WavWriter;

class AudioSystem {
 public:
  enum class Mode { device, loopback, null };

  struct Options {
    // Headless always renders through the loopback device (no sound card is touched).
    bool headless = true;
    // Forces a mode; when empty the system picks device, then loopback, then null.
    bool force_null = false;
    bool force_loopback = false;
    int loopback_rate = 44100;
    // Streamed voices write a buffer mapped for good where OpenAL can map one; off, they
    // queue small buffers as on a sound stack without mapping.
    bool map_buffers = true;
    // The mix's last stage: its make-up gain and the limiter that keeps its true peak
    // under the ceiling (on every output this system mixes itself).
    MasterLimiter::Settings master{};
  };

  AudioSystem();
  explicit AudioSystem(const Options& options);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  // Registers the service in the engine and hooks the per-frame mixing step.
  void attach(Engine& engine);
  void detach();

  Mode mode() const { return mode_; }
  const char* mode_name() const;
  // Output rate (the loopback rate; the device's own rate; 0 in null mode).
  int sample_rate() const { return sample_rate_; }
  static constexpr int output_channels = 2;

  // Listener gain over every voice.
  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }

  // The make-up gain before the master limiter, in dB. The limiter runs on every mix this
  // system renders itself (the loopback). A sound card mixes by itself: there the make-up
  // goes on as the listener's gain only where the device says its own output limiter is
  // on (OpenAL Soft's is, by default), and is left off where none would catch the peaks
  // (the browser's), so the sound is quieter there but never clips.
  void set_mix_gain_db(float db);
  const MasterLimiter* limiter() const { return limiter_.get(); }
  // Whether the sound card's own limiter is on, and the gain the listener plays at.
  bool device_limits() const { return device_limits_; }
  float output_gain() const;

  // The per-frame step for `seconds` of game time: the loopback device renders that much
  // output, voices without a device source advance their position.
  void advance(double seconds);

  // Capture of the loopback mix: interleaved stereo floats, appended while enabled.
  void set_capture(bool on) { capturing_ = on; }
  bool capturing() const { return capturing_; }
  const std::vector<float>& captured() const { return captured_; }
  std::vector<float> take_captured();
  void clear_captured() { captured_.clear(); }

  // Writes the loopback mix to a 16-bit WAV file as it is made, until stop_recording (or
  // the system goes). False, with a log line, when there is no loopback output or the
  // file cannot be written.
  bool record_to(const std::filesystem::path& path);
  // Closes the recording; false (and a log line) when the file is not whole.
  bool stop_recording();
  bool recording() const { return recording_ != nullptr; }

  // Deletes device buffers of clips that nobody holds any more.
  void free_unused_buffers();
  size_t buffer_count() const { return buffers_.size(); }
  size_t voice_count() const { return voices_.size(); }

  // --- used by AudioVoice -------------------------------------------------------------
  // Makes this system's context current; false when there is no device.
  bool make_current() const;
  // The device buffer holding the clip (uploaded on first use); 0 when there is none.
  unsigned buffer_for(const ClipPtr& clip);
  // A fresh source, or 0 (null mode, or the device is out of sources).
  unsigned new_source();
  void delete_source(unsigned source);
  // A buffer of `frames` 16-bit frames that stays writable through `*data` while a source
  // plays it, for streaming without asking the device for memory: 0 when the device
  // cannot do that (the voice queues buffers instead).
  unsigned new_ring_buffer(int channels, int rate, size_t frames, int16_t** data);
  void delete_ring_buffer(unsigned buffer);
  // Seconds of output so far: the loopback's mixed frames, a sound card's real time.
  double output_clock() const;
  // Hands what was written to [offset, offset + bytes) over to the mixer.
  void flush_ring_buffer(unsigned buffer, size_t offset, size_t bytes);
  void register_voice(AudioVoice* voice);
  void unregister_voice(AudioVoice* voice);
  // Whether streamed voices write mapped ring buffers (else they queue buffers).
  bool maps_buffers() const { return storage_fn_ != nullptr; }

 private:
  bool open_device();
  bool open_loopback(int rate);
  void configure_context();
  void close();
  void render(int64_t frames);
  void find_ring_functions();
  void warm_voice_updates();
  void end_warm_up();
  void feed_streams();

  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned id = 0;
  };

  Options options_;
  Mode mode_ = Mode::null;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  void* render_fn_ = nullptr;
  int sample_rate_ = 0;
  bool float_output_ = false;
  float master_volume_ = 1.0f;
  bool device_limits_ = false;
  double sample_carry_ = 0.0;
  // Buffer mapping (0 where the device has none).
  void* storage_fn_ = nullptr;
  void* map_fn_ = nullptr;
  void* unmap_fn_ = nullptr;
  void* flush_fn_ = nullptr;
  int64_t rendered_ = 0;  // loopback frames mixed so far
  // Silent sources playing from the start until the mixer has taken their updates.
  std::vector<unsigned> warm_sources_;
  unsigned warm_buffer_ = 0;
  double warm_since_ = 0.0;

  bool capturing_ = false;
  std::vector<float> captured_;
  std::vector<float> scratch_;
  std::vector<int16_t> scratch16_;
  std::unique_ptr<WavWriter> recording_;
  std::unique_ptr<MasterLimiter> limiter_;
  std::filesystem::path recording_path_;

  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::vector<AudioVoice*> voices_;

  Engine* engine_ = nullptr;
  std::weak_ptr<char> engine_alive_;
  std::shared_ptr<AudioSystem*> hook_token_;
};

}  // namespace engine
