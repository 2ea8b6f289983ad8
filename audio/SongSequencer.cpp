#include "audio/SongSequencer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <map>

namespace clips::songs {

namespace {

constexpr double kBar = 4.0;  // every song is in 4/4

using engine::synth::Instrument;
using engine::synth::Sequence;

Instrument sound_of(const Track& t) {
  Instrument i = kit::sound_named(t.sound);
  const Tweak& w = t.tweak;
  if (w.gain >= 0.0f) i.gain = w.gain;
  i.tune += w.tune;
  i.length *= w.length;
  if (w.pan >= -1.0f) i.pan = w.pan;
  if (w.attack >= 0.0f) i.env.attack = w.attack;
  if (w.release >= 0.0f) i.env.release = w.release;
  if (w.cutoff >= 0.0f) i.cutoff = w.cutoff;
  if (w.pulse_width >= 0.0f) i.pulse_width = w.pulse_width;
  return i;
}

const Section* section_by_key(const Song& song, char key) {
  for (const Section& s : song.sections)
    if (s.key == key) return &s;
  return nullptr;
}

size_t bars_of(const Section& s) { return kit::chord_line(s.chords).size(); }

// A small deterministic hash of a note's place, for the players' touch.
float wobble(uint64_t a, uint64_t b) {
  uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return static_cast<float>((x >> 40) * (1.0 / 16777216.0)) * 2.0f - 1.0f;  // -1 .. 1
}

// How a player leans on the beats of a 4/4 bar: the one strongest, the three next, the
// backbeats and off-beats lighter.
float accent(double beat_in_bar) {
  const double b = beat_in_bar - std::floor(beat_in_bar / kBar) * kBar;
  const double frac = b - std::floor(b);
  if (frac > 1e-6) return std::fabs(frac - 0.5) < 1e-6 ? 0.88f : 0.8f;  // eighths, sixteenths
  if (b < 1e-6) return 1.0f;
  return std::fabs(b - 2.0) < 1e-6 ? 0.95f : 0.9f;
}

// Writes one track's part of a section, starting at beat `at`; `again` counts the times
// the section came before.
void write_part(const Track& t, const Part& part, const Instrument& sound, const std::vector<kit::Chord>& chords,
                const kit::Scale& scale, unsigned again, double at, Sequence& seq) {
  if (t.play == Play::melody) {
    kit::MelodyStyle style;
    style.rhythms = t.rhythms;
    style.low = t.low;
    style.high = t.high;
    style.seed = t.seed + again * 7919u;
    // The tune's rests belong to the section's first time; when it comes again it sings
    // from its first bar.
    std::string plan = part.bars.front();
    if (again > 0) std::replace(plan.begin(), plan.end(), '_', 'C');
    kit::melody(seq, sound, chords, scale, style, plan, kBar, t.velocity, at);
    return;
  }
  for (size_t b = 0; b < chords.size(); ++b) {
    const std::string& steps = part.bars[b % part.bars.size()];
    const double bar = at + static_cast<double>(b) * kBar;
    switch (t.play) {
      case Play::drums: kit::drum_bar(seq, sound, steps, bar, kBar, t.velocity); break;
      case Play::bass: kit::bass_bar(seq, sound, steps, chords[b], bar, kBar, t.center, t.gate); break;
      case Play::chords:
      case Play::power_chords:
        kit::chord_bar(seq, sound, steps, chords[b], t.center, bar, kBar, t.gate, t.velocity, t.strum,
                       t.play == Play::power_chords);
        break;
      case Play::arpeggio:
        kit::arp_bar(seq, sound, steps, chords[b], t.center, bar, kBar, t.gate, t.velocity);
        break;
      case Play::melody: break;
    }
  }
}

}  // namespace

std::shared_ptr<engine::synth::Score> score_of(const Song& song, int rate) {
  double total_bars = 0;
  for (char key : song.order)
    if (const Section* s = section_by_key(song, key)) total_bars += static_cast<double>(bars_of(*s));
  const double beats = total_bars * kBar;

  auto score = std::make_shared<engine::synth::Score>(rate);
  std::map<std::string, size_t> index;
  std::vector<Instrument> sounds;
  for (const Track& t : song.tracks) {
    index[t.name] = score->tracks.size();
    engine::synth::ScoreTrack st{Sequence(rate, song.bpm, beats), t.gain, std::nullopt};
    st.notes.set_swing(song.swing, song.swing_step);
    if (t.echo_beats > 0.0) {
      engine::synth::EchoSettings e;
      e.seconds = t.echo_beats * 60.0 / song.bpm;
      e.feedback = t.echo_feedback;
      e.wet = t.echo_wet;
      st.echo = e;
    }
    score->tracks.push_back(std::move(st));
    sounds.push_back(sound_of(t));
  }
  if (score->tracks.empty()) return score;

  const kit::Scale scale{song.tonic, song.minor};
  double at = 0.0;  // beats from the song's start
  std::map<char, unsigned> heard;  // how often each section has come already
  for (char key : song.order) {
    const Section* s = section_by_key(song, key);
    if (!s) continue;
    // A section that comes again keeps its groove and chords but sings a new tune, as a
    // second verse does: the song only repeats as a whole when its order starts again.
    const unsigned again = heard[key]++;
    const std::vector<kit::Chord> chords = kit::chord_line(s->chords);
    const double section_beats = static_cast<double>(chords.size()) * kBar;
    const float level_end = s->level_end >= 0.0f ? s->level_end : s->level;
    for (const Part& part : s->parts) {
      auto it = index.find(part.track);
      if (it == index.end() || part.bars.empty()) continue;
      const Track& t = song.tracks[it->second];
      Sequence& seq = score->tracks[it->second].notes;
      const Instrument& sound = sounds[it->second];
      const size_t first_note = seq.event_count();
      write_part(t, part, sound, chords, scale, again, at, seq);
      // The section's dynamics and the players' touch on every note the part added.
      const auto track = static_cast<uint64_t>(it->second);
      const float feel = song.feel;
      seq.shape_since(first_note, [&](double beat, float& level, double& nudge) {
        const double along = std::clamp((beat - at) / section_beats, 0.0, 1.0);
        const float dynamics = s->level + (level_end - s->level) * static_cast<float>(along);
        const auto where = static_cast<uint64_t>(std::llround(beat * 96.0));
        const float touch = 1.0f + 0.12f * feel * wobble(track, where);
        level *= dynamics * (1.0f - feel * (1.0f - accent(beat - at))) * touch;
        // A few milliseconds early or late at these tempos.
        nudge += 0.012 * feel * wobble(track + 101, where);
      });
    }
    at += section_beats;
  }
  score->room = song.room;
  score->gain = song.gain;
  return score;
}
engine::ClipPtr play(const Song& song) {
  // The clip's length comes from the table alone; its score (every note of every track) is
  // written the first time a voice plays it, so a song that is only on the playlist costs
  // nothing.
  double bars = 0;
  for (char key : song.order)
    if (const Section* s = section_by_key(song, key)) bars += static_cast<double>(bars_of(*s));
  const double seconds = bars * kBar * (60.0 / song.bpm);  // as the score's tracks count it
  const auto frames = static_cast<size_t>(std::llround(seconds * kit::kMusicRate));
  struct Written {
    std::once_flag once;
    std::shared_ptr<const engine::synth::Score> score;
  };
  auto written = std::make_shared<Written>();
  return engine::make_stream_clip(frames, kit::kMusicRate, 2, song.name, [song, written] {
    std::call_once(written->once, [&] { written->score = score_of(song); });
    return engine::synth::open_score(written->score);
  });
}

std::vector<SectionTime> section_times(const Song& song) {
  std::vector<SectionTime> out;
  const double bar_seconds = kBar * 60.0 / song.bpm;
  double t = 0.0;
  for (char key : song.order) {
    const Section* s = section_by_key(song, key);
    if (!s) continue;
    double len = static_cast<double>(bars_of(*s)) * bar_seconds;
    out.push_back({s->name, t, len});
    t += len;
  }
  return out;
}

}  // namespace clips::songs
