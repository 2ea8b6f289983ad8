#include "engine/audio/audio_voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine {

namespace {
// OpenAL needs a positive pitch; its resampler handles up to a few octaves each way.
constexpr float kMinPitch = 1.0f / 64.0f;
constexpr float kMaxPitch = 16.0f;
// Frames left unwritten just behind a ring's source, where the mixer may still look.
constexpr int64_t kRingGuard = 256;
}  // namespace

AudioVoice::AudioVoice(AudioSystem* system) : system_(system) {
  if (system_) {
    source_ = system_->new_source();
    system_->register_voice(this);
  }
}

AudioVoice::~AudioVoice() {
  if (system_) {
    end_stream();
    if (buffers_[0] && system_->make_current()) alDeleteBuffers(stream_buffers, buffers_.data());
    system_->delete_ring_buffer(ring_);
    system_->delete_source(source_);
    system_->unregister_voice(this);
  }
}

void AudioVoice::set_clip(ClipPtr clip) {
  stop();
  if (source_ && system_->make_current()) {
    end_stream();
    alSourcei(source_, AL_BUFFER, 0);
    clip_bound_ = false;
  }
  clip_ = std::move(clip);
  if (source_ && clip_ && !clip_->streamed()) {
    unsigned buffer = system_->buffer_for(clip_);
    if (buffer && system_->make_current()) {
      alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
      clip_bound_ = true;
    }
  }
}

void AudioVoice::set_loop(bool loop) {
  loop_ = loop;
  // A streamed voice loops by its stream running on; its source never loops its queue.
  if (source_ && !streamed_on_device() && system_->make_current())
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioVoice::set_gain(float gain) {
  gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  if (source_ && system_->make_current()) alSourcef(source_, AL_GAIN, gain_);
}

void AudioVoice::set_pitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  if (source_ && system_->make_current()) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::apply_params() {
  if (!source_ || !system_->make_current()) return;
  // A streamed voice loops by its stream running on: its source loops only a ring.
  const bool looping = streamed_on_device() ? ring_data_ != nullptr : loop_;
  alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  alSourcef(source_, AL_GAIN, gain_);
  alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::play() {
  if (!clip_ || clip_->empty()) return;
  if (streamed_on_device()) {
    if (state_ == State::paused && stream_) {
      ring_clock_ = system_->output_clock();  // no time passed for the source while paused
      if (system_->make_current()) alSourcePlay(source_);
      state_ = State::playing;
      return;
    }
    // Playing: start again. Stopped: from the start, or from set_time.
    double from = state_ == State::playing ? 0.0 : position_;
    position_ = 0.0;
    state_ = State::playing;
    start_stream(std::llround(from * clip_->sample_rate()));
    return;
  }
  if (source_) {
    if (!clip_bound_ || !system_->make_current()) return;
    apply_params();
    // Continues a paused source; restarts a playing or stopped one.
    alSourcePlay(source_);
    return;
  }
  // Playing: start again. Paused: go on. Stopped: from the start, or from set_time.
  if (state_ == State::playing) position_ = 0.0;
  state_ = State::playing;
}

void AudioVoice::pause() {
  if (streamed_on_device()) {
    if (state() != State::playing) return;
    if (system_->make_current()) alSourcePause(source_);
    state_ = State::paused;
    return;
  }
  if (source_) {
    if (system_->make_current() && state() == State::playing) alSourcePause(source_);
    return;
  }
  if (state_ == State::playing) state_ = State::paused;
}

void AudioVoice::stop() {
  if (streamed_on_device()) {
    end_stream();
    state_ = State::stopped;
    position_ = 0.0;
    return;
  }
  if (source_) {
    if (system_->make_current()) alSourceStop(source_);
    return;
  }
  state_ = State::stopped;
  position_ = 0.0;
}

AudioVoice::State AudioVoice::state() const {
  if (streamed_on_device()) {
    if (state_ != State::playing) return state_;
    if (!stream_) return State::stopped;  // the stream could not be opened
    // A stream that does not loop has ended once all of it is made and played.
    if (loop_ || made_frames_ < static_cast<int64_t>(clip_->frames()) || !system_->make_current())
      return State::playing;
    if (ring_data_) return ring_played() < made_frames_ ? State::playing : State::stopped;
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    return s == AL_PLAYING ? State::playing : State::stopped;
  }
  if (!source_) return state_;
  if (!system_->make_current()) return State::stopped;
  ALint s = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return State::playing;
  if (s == AL_PAUSED) return State::paused;
  return State::stopped;
}

double AudioVoice::stream_time() const {
  if (!stream_ || state() == State::stopped) return 0.0;
  int64_t played = ring_played();
  if (!ring_data_) {
    ALint offset = 0;
    if (system_->make_current()) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    played = played_frames_ + offset;
  }
  double t = static_cast<double>(played) / clip_->sample_rate();
  double len = static_cast<double>(clip_->frames()) / clip_->sample_rate();
  return loop_ && len > 0.0 ? std::fmod(t, len) : std::min(t, len);
}

float AudioVoice::time() const {
  if (streamed_on_device()) return static_cast<float>(stream_time());
  if (!source_) return static_cast<float>(position_);
  if (!system_->make_current()) return 0.0f;
  ALfloat t = 0.0f;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  return t;
}

void AudioVoice::set_time(float seconds) {
  float len = clip_ ? clip_->length() : 0.0f;
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, len) : 0.0f;
  if (streamed_on_device()) {
    State was = state();
    if (was == State::stopped) {
      position_ = seconds;
      return;
    }
    start_stream(std::llround(static_cast<double>(seconds) * clip_->sample_rate()));
    if (was == State::paused && system_->make_current()) alSourcePause(source_);
    return;
  }
  if (source_) {
    if (system_->make_current()) alSourcef(source_, AL_SEC_OFFSET, seconds);
    return;
  }
  position_ = seconds;
}

void AudioVoice::advance(double seconds) {
  if (source_ || state_ != State::playing || !(seconds > 0.0)) return;
  double len = clip_ ? static_cast<double>(clip_->frames()) / clip_->sample_rate() : 0.0;
  if (len <= 0.0) {
    stop();
    return;
  }
  position_ += seconds * pitch_;
  if (position_ >= len) {
    if (loop_) {
      position_ = std::fmod(position_, len);
    } else {
      state_ = State::stopped;
      position_ = 0.0;
    }
  }
}

// --- streaming ---------------------------------------------------------------------------

void AudioVoice::start_stream(int64_t frame) {
  end_stream();
  if (!system_->make_current()) return;
  stream_ = clip_->open_stream();
  if (!stream_) return;
  frame = std::clamp<int64_t>(frame, 0, static_cast<int64_t>(clip_->frames()));
  if (ring_ready()) {
    if (frame > 0) stream_->seek(frame);
    made_frames_ = played_frames_ = ring_origin_ = frame;
    fill_ring();
    apply_params();
    alSourcePlay(source_);
    return;
  }
  if (!buffers_[0]) {
    alGetError();
    alGenBuffers(stream_buffers, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
      buffers_.fill(0);
      stream_.reset();
      return;
    }
  }
  free_buffers_.assign(buffers_.begin(), buffers_.end());
  if (frame > 0) stream_->seek(frame);
  made_frames_ = played_frames_ = frame;
  while (queue_block()) {
  }
  apply_params();
  alSourcePlay(source_);
}

void AudioVoice::end_stream() {
  if (!source_ || (!stream_ && queued_.empty())) {
    stream_.reset();
    return;
  }
  if (system_->make_current()) {
    alSourceStop(source_);
    // A stopped source lets go of its whole queue at once.
    alSourcei(source_, AL_BUFFER, 0);
  }
  queued_.clear();
  free_buffers_.clear();
  stream_.reset();
  made_frames_ = played_frames_ = 0;
}

void AudioVoice::unqueue_played() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0 && !queued_.empty()) {
    ALuint id = 0;
    alSourceUnqueueBuffers(source_, 1, &id);
    // Buffers come back in the order they were queued.
    played_frames_ += static_cast<int64_t>(queued_.front().second);
    queued_.erase(queued_.begin());
    free_buffers_.push_back(id);
  }
}

bool AudioVoice::queue_block() {
  if (free_buffers_.empty() || !stream_) return false;
  size_t n = stream_block;
  if (!loop_) {
    int64_t left = static_cast<int64_t>(clip_->frames()) - made_frames_;
    if (left <= 0) return false;
    n = std::min<size_t>(n, static_cast<size_t>(left));
  }
  const int ch = clip_->channels();
  scratch_.resize(n * ch);
  scratch16_.resize(n * ch);
  stream_->render(scratch_.data(), n);
  for (size_t i = 0; i < scratch_.size(); ++i) scratch16_[i] = to_pcm16(scratch_[i]);
  ALuint id = free_buffers_.back();
  free_buffers_.pop_back();
  alBufferData(id, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch16_.data(),
               static_cast<ALsizei>(scratch16_.size() * sizeof(int16_t)), clip_->sample_rate());
  alSourceQueueBuffers(source_, 1, &id);
  queued_.emplace_back(id, n);
  made_frames_ += static_cast<int64_t>(n);
  return true;
}

void AudioVoice::feed() {
  if (!streamed_on_device() || !stream_ || state_ != State::playing || !system_->make_current()) return;
  if (ring_data_) {
    feed_ring();
    return;
  }
  unqueue_played();
  while (queue_block()) {
  }
  ALint s = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return;
  if (!queued_.empty()) {
    // The queue ran dry (a long frame) and the source stopped: go on from here.
    alSourcePlay(source_);
  } else {
    end_stream();
    state_ = State::stopped;
  }
}

// --- the ring ------------------------------------------------------------------------------
//
// The source loops one buffer of ring_frames frames. Frame f of the clip sits at
// (f - ring_origin_) modulo the ring; everything from played_frames_ to made_frames_ (at
// most a ring) is written and not yet heard, and the rest of the ring is free to write.

bool AudioVoice::ring_ready() {
  const int rate = clip_->sample_rate(), channels = clip_->channels();
  if (ring_ && (ring_rate_ != rate || ring_channels_ != channels)) {
    system_->delete_ring_buffer(ring_);
    ring_ = 0;
    ring_data_ = nullptr;
  }
  if (!ring_) {
    ring_ = system_->new_ring_buffer(channels, rate, ring_frames, &ring_data_);
    if (!ring_) return false;
    ring_rate_ = rate;
    ring_channels_ = channels;
    scratch_.assign(stream_block * static_cast<size_t>(channels), 0.0f);
  }
  return system_->make_current();
}

void AudioVoice::fill_ring() {
  for (size_t written = 0; written < ring_frames; written += stream_block) write_ring(stream_block);
  ring_offset_ = 0;
  ring_clock_ = system_->output_clock();
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(ring_));
  alSourcei(source_, AL_LOOPING, AL_TRUE);
}

// Writes the next `frames` frames of the stream into the ring. At the end of a clip that
// does not loop, the rest of the ring is silence (so the source, running on until the
// next feed stops it, plays nothing old).
void AudioVoice::write_ring(size_t frames) {
  size_t sound = frames;
  bool ends = false;
  if (!loop_) {
    const int64_t left = static_cast<int64_t>(clip_->frames()) - made_frames_;
    if (left <= 0) return;
    ends = left <= static_cast<int64_t>(frames);
    sound = std::min(frames, static_cast<size_t>(left));
  }
  stream_->render(scratch_.data(), sound);
  const size_t ch = static_cast<size_t>(ring_channels_);
  size_t at = static_cast<size_t>((made_frames_ - ring_origin_) % static_cast<int64_t>(ring_frames));
  const size_t silence = ends ? ring_frames - static_cast<size_t>(made_frames_ + static_cast<int64_t>(sound) - played_frames_) : 0;
  for (size_t i = 0; i < sound + silence; ++i, at = at + 1 == ring_frames ? 0 : at + 1)
    for (size_t c = 0; c < ch; ++c) ring_data_[at * ch + c] = i < sound ? to_pcm16(scratch_[i * ch + c]) : 0;
  system_->flush_ring_buffer(ring_, 0, ring_frames * ch * sizeof(int16_t));
  made_frames_ += static_cast<int64_t>(sound);
}

// Frames heard so far: what was counted at the last feed, and the source's way round the
// ring since.
int64_t AudioVoice::ring_played() const {
  ALint offset = 0;
  if (system_->make_current()) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  const auto ring = static_cast<int64_t>(ring_frames);
  return std::min(played_frames_ + (offset - ring_offset_ + ring) % ring, made_frames_);
}

void AudioVoice::feed_ring() {
  ALint offset = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  const auto ring = static_cast<int64_t>(ring_frames);
  int64_t moved = (offset - ring_offset_ + ring) % ring;
  // The offset only tells where in the ring the source is; the output's time since the
  // last feed tells how many times round it went.
  const double now = system_->output_clock();
  const double expected = (now - ring_clock_) * ring_rate_ * pitch_;
  ring_clock_ = now;
  moved += std::max<int64_t>(0, std::llround((expected - static_cast<double>(moved)) / static_cast<double>(ring))) * ring;
  if (moved > made_frames_ - played_frames_) {
    // Past what was written it played old sound (a stall longer than the ring, or the
    // silence after a clip's end): the ring starts again from where the stream has got to.
    played_frames_ = ring_origin_ = made_frames_;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (!loop_ && made_frames_ >= static_cast<int64_t>(clip_->frames())) {
      end_stream();
      state_ = State::stopped;
      return;
    }
    fill_ring();
    alSourcePlay(source_);
    return;
  }
  played_frames_ += moved;
  ring_offset_ = offset;
  // Blocks go where the source has been, a little way behind it.
  while (made_frames_ - played_frames_ + static_cast<int64_t>(stream_block + kRingGuard) <= ring &&
         (loop_ || made_frames_ < static_cast<int64_t>(clip_->frames())))
    write_ring(stream_block);
  if (!loop_ && played_frames_ >= static_cast<int64_t>(clip_->frames())) {
    end_stream();
    state_ = State::stopped;
  }
}

void AudioVoice::orphan() {
  if (!system_) return;
  state_ = state();
  position_ = state_ == State::stopped ? 0.0 : time();
  end_stream();
  if (buffers_[0] && system_->make_current()) alDeleteBuffers(stream_buffers, buffers_.data());
  buffers_.fill(0);
  system_->delete_ring_buffer(ring_);
  ring_ = 0;
  ring_data_ = nullptr;
  system_->delete_source(source_);
  source_ = 0;
  clip_bound_ = false;
  system_ = nullptr;
}

}  // namespace engine
