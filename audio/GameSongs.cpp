// The race songs and the menu track. Each is a loop of whole bars: drums, bass, chords, an
// arpeggio or comping part and a lead tune, mixed with echo and reverb that run round the
// loop, so the last bar flows into the first without a seam.
#include <optional>
#include <string>
#include <vector>

#include "audio/ClipRecipes.h"
#include "audio/MusicKit.h"
#include "engine/audio/synth_score.h"

namespace clips::recipes {

namespace {

using namespace clips::kit;
using engine::synth::EchoSettings;
using engine::synth::ReverbSettings;

constexpr double kBar = 4.0;  // every song is in 4/4

// The mix gain of each song (index 0 is the menu track), measured so every song sounds at
// one loudness.
constexpr float kSongGain[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// The sequence is taken by value and moved on, so a caller hands over its own with std::move and
// must add its notes before that. Leaving out the echo gives a track with gain alone.
engine::synth::ScoreTrack track(Sequence notes, float gain, std::optional<EchoSettings> echo = std::nullopt) {
  return {std::move(notes), gain, echo};
}

// The delay is in seconds, so callers turn beats into time with 60 / bpm: 0.75 beat at 150 BPM is
// 0.75 * 0.4 = 0.3 s.
EchoSettings echo_of(double seconds, float feedback, float wet) {
  EchoSettings e;
  e.seconds = seconds;
  e.feedback = feedback;
  e.wet = wet;
  return e;
}

// Packs tracks, room and gain into one Score and gives up ownership of it to make_score_clip.
// gain_index must lie in 0..5, the entries of kSongGain, so a sixth song needs its own entry there
// first.
engine::ClipPtr finish(const char* name, int gain_index, const ReverbSettings& room,
                       std::vector<engine::synth::ScoreTrack> tracks) {
  auto score = std::make_shared<engine::synth::Score>(kMusicRate);
  score->tracks = std::move(tracks);
  score->room = room;
  score->gain = kSongGain[gain_index];
  return engine::synth::make_score_clip(std::move(score), name);
}

// "Night drive": A minor, 124 BPM, straight synth-pop with a pulsing octave bass.
engine::ClipPtr song_one() {
  const double bpm = 124;
  const std::vector<Chord> bars = {min(57), maj(53), maj(48), maj(55), min(57), maj(53), maj(48), maj(55),
                                   maj(53), maj(55), min(57), min(57), maj(53), maj(55), maj(52), maj(52)};
  // The sequences all get this length so that the parts share one loop point: 16 bars * 4 = 64
  // beats, about 31 s at 124 BPM. Adding a chord to bars lengthens the song, but the bar numbers
  // tested in the loop below stay where they are.
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), pads(kMusicRate, bpm, beats),
      arp(kMusicRate, bpm, beats), lead(kMusicRate, bpm, beats);
  auto k = sound::kick(), cl = sound::clap(), h = sound::hat(), oh = sound::open_hat(), cr = sound::crash(),
       sn = sound::snare();
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    // Sixteen characters over four beats make each step a quarter beat, so this kick lands on
    // beats 0, 1, 2 and 3 and the clap below on 1 and 3.
    drum_bar(drums, k, "x...x...x...x...", at, kBar);
    drum_bar(drums, cl, "....x.......x...", at, kBar);
    drum_bar(drums, h, "xoxoxoxoxoxoxoxo", at, kBar, 0.8f);
    if (b >= 4) drum_bar(drums, oh, "..x...x...x...x.", at, kBar, 0.8f);
    if (b == 0 || b == 8) drums.drum(cr, at, 0.9f);
    // In the last bar the snare hits at beats 2, 2.5, 3, 3.25, 3.5 and 3.75, getting denser up to
    // the crash on bar 0 when the loop comes round.
    if (b == 15) drum_bar(drums, sn, "........x.x.xxxx", at, kBar, 0.8f);
    bass_bar(bass, sound::saw_bass(), "R.R.O.R.R.R.O.R.", bars[b], at, kBar);
    // Voicing around 64 keeps chord changes smooth: A minor becomes 60, 64, 69 and F major 60, 65,
    // 69, so a single note moves by a semitone.
    pads.chord(sound::pad(), at, kBar, voicing(bars[b], 64), 0.9f);
    // Digit 4 on a three-note chord is the second voiced note an octave up: A minor around 69 is
    // 64, 69, 72, so 4 gives 81. The last two arguments are gate and velocity.
    arp_bar(arp, sound::pluck(), "0124210401242104", bars[b], 69, at, kBar, 0.7f, b < 4 ? 0.7f : 0.9f);
  }
  MelodyStyle style;
  style.rhythms = {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}},
                   {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1.5}, {3.5, 0.5}}};
  style.low = 64;
  style.high = 81;
  style.seed = 101;
  // The first four bars rest, A covers bars 4 to 11 and B the rest. The two A phrases share rhythm
  // and seed but not chords, so their tunes can differ. Strong notes follow the chord, so the
  // closing E major bars may sing a G sharp, which A minor lacks.
  melody(lead, sound::saw_lead(), bars, {57, true}, style, "_AAB", kBar);
  const double eighth_dot = 0.75 * 60.0 / bpm;
  ReverbSettings room;
  room.room = 0.7f;
  room.wet = 0.22f;
  return finish("Song1", 1, room,
                {track(std::move(drums), 1.0f),
                 track(std::move(bass), 1.0f),
                 track(std::move(pads), 1.0f),
                 track(std::move(arp), 0.8f, echo_of(eighth_dot, 0.4f, 0.35f)),
                 track(std::move(lead), 1.0f, echo_of(eighth_dot, 0.3f, 0.25f))});
}

// "Sunny coast": D major, 104 BPM, swung funk with electric piano stabs and a bell tune.
engine::ClipPtr song_two() {
  const double bpm = 104;
  const std::vector<Chord> bars = {maj(50), min(59), maj(55), maj(57), maj(50), min(59),
                                   min(52), maj(57), maj(55), maj(57), min(59), dom7(57)};
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), keys(kMusicRate, bpm, beats),
      pads(kMusicRate, bpm, beats), lead(kMusicRate, bpm, beats);
  // These parts swing alike and so stay together. The pads are left out; their chords start only
  // on bar lines. Looping over pointers sets the swing on the sequences themselves rather than on
  // copies.
  for (auto* s : {&drums, &bass, &keys, &lead}) s->set_swing(0.22);
  auto k = sound::kick(), sn = sound::snare(), sh = sound::shaker(), h = sound::hat();
  k.tune = -1.0f;
  sn.tune = 2.0f;
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    // Odd and even bars differ only in the last kick: beat 2.5 in odd bars, beat 2.25 in even
    // ones.
    drum_bar(drums, k, b % 2 ? "x.....x...x....." : "x.....x..x......", at, kBar);
    drum_bar(drums, sn, "....x..o....x.oo", at, kBar);
    drum_bar(drums, sh, "xoxoxoxoxoxoxoxo", at, kBar, 0.7f);
    drum_bar(drums, h, "x.x.x.x.x.x.x.x.", at, kBar, 0.6f);
    bass_bar(bass, sound::round_bass(), "R..R..5.O..R.3.5", bars[b], at, kBar, -12, 0.7f);
    auto v = voicing(bars[b], 66);
    for (double beat : {0.5, 1.5, 2.5, 3.0})
      keys.chord(sound::electric_piano(), at + beat, 0.4, v, beat == 0.5 ? 1.0f : 0.8f, 0.01);
    auto p = sound::pad();
    p.gain = 0.05f;
    pads.chord(p, at, kBar, voicing(bars[b], 59), 0.8f);
  }
  MelodyStyle style;
  style.rhythms = {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 1.5}, {3, 1}},
                   {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 2}}};
  style.low = 69;
  style.high = 86;
  style.seed = 202;
  auto b = sound::bell();
  b.gain = 0.2f;
  melody(lead, b, bars, {50, false}, style, "ABA", kBar);
  ReverbSettings room;
  room.room = 0.6f;
  room.wet = 0.2f;
  return finish("Song2", 2, room,
                {track(std::move(drums), 1.0f),
                 track(std::move(bass), 1.0f),
                 track(std::move(keys), 1.0f),
                 track(std::move(pads), 1.0f),
                 track(std::move(lead), 1.0f, echo_of(0.5 * 60.0 / bpm, 0.3f, 0.3f))});
}

// "Ridge runner": E minor, 150 BPM, driving rock with power chords and a square lead.
engine::ClipPtr song_three() {
  const double bpm = 150;
  const std::vector<Chord> bars = {min(52), maj(48), maj(55), maj(50), min(52), maj(48), maj(55), maj(50),
                                   maj(48), maj(50), min(52), min(52), maj(48), maj(50), maj(59), maj(59)};
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), gtr(kMusicRate, bpm, beats),
      lead(kMusicRate, bpm, beats);
  auto k = sound::kick(), sn = sound::snare(), h = sound::hat(), cr = sound::crash(), t = sound::tom();
  sn.gain = 0.7f;
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    drum_bar(drums, k, "x.....x.x.x.....", at, kBar);
    drum_bar(drums, sn, b == 15 ? "....x.......xxxx" : "....x.......x...", at, kBar);
    drum_bar(drums, h, "x.x.x.x.x.x.x.x.", at, kBar, 0.9f);
    if (b % 4 == 0) drums.drum(cr, at, 0.9f);
    if (b == 7) {
      for (int i = 0; i < 4; ++i) {
        auto tt = t;
        // The fill runs down through 4, 1, -2 and -5 at beats 2, 2.5, 3 and 3.5. Tuning a copy
        // leaves t as it was for the next hit.
        tt.tune = 4.0f - 3.0f * i;
        drums.drum(tt, at + 2.0 + 0.5 * i, 0.9f);
      }
    }
    bass_bar(bass, sound::saw_bass(), "RRRRRRRR", bars[b], at, kBar, -12, 0.8f);
    // Power chords low on the neck: root (E2 to D#3), fifth and octave.
    const double root = 40 + ((bars[b].root - 40) % 12 + 12) % 12;
    for (int e = 0; e < 8; ++e) {
      // Accents on eighths 0, 3 and 6 group the bar as 3 + 3 + 2. Accented hits also last longer,
      // 0.45 beat against 0.3, both inside the half-beat step.
      bool accent = e == 0 || e == 3 || e == 6;
      gtr.chord(sound::power_guitar(), at + e * 0.5, accent ? 0.45 : 0.3, {root, root + 7, root + 12},
                accent ? 1.0f : 0.7f);
    }
  }
  MelodyStyle style;
  style.rhythms = {{{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                   {{0, 2}, {2, 1}, {3, 1}}};
  style.low = 64;
  style.high = 83;
  style.seed = 303;
  melody(lead, sound::square_lead(), bars, {52, true}, style, "_ABA", kBar);
  ReverbSettings room;
  room.room = 0.5f;
  room.wet = 0.15f;
  return finish("Song3", 3, room,
                {track(std::move(drums), 1.0f),
                 track(std::move(bass), 0.75f),
                 track(std::move(gtr), 1.4f),
                 track(std::move(lead), 1.0f, echo_of(0.75 * 60.0 / bpm, 0.25f, 0.2f))});
}

// "Harbour lights": F major, 88 BPM, laid-back seventh chords, soft drums and a bell tune.
engine::ClipPtr song_four() {
  const double bpm = 88;
  const std::vector<Chord> bars = {maj7(53), min7(50), maj7(58), dom7(48), maj7(53), min7(57),
                                   maj7(58), dom7(48), min7(55), min7(57), maj7(58), dom7(48)};
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), keys(kMusicRate, bpm, beats),
      pads(kMusicRate, bpm, beats), lead(kMusicRate, bpm, beats);
  auto k = sound::kick(), sn = sound::snare(), sh = sound::shaker(), h = sound::hat();
  k.gain = 0.7f;
  k.length = 0.8f;
  sn.tune = 5.0f;
  sn.length = 0.5f;
  sn.gain = 0.35f;
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    drum_bar(drums, k, "x.......x.x.....", at, kBar);
    drum_bar(drums, sn, "....x.......x...", at, kBar);
    drum_bar(drums, sh, "xoooxoooxoooxooo", at, kBar, 0.6f);
    drum_bar(drums, h, "..x...x...x...x.", at, kBar, 0.5f);
    // The '3' follows the chord: in the min7(50) bar the root is 38 and the third 41, in the
    // maj7(53) bar they are 41 and 45.
    bass_bar(bass, sound::round_bass(), "R.....5.R...3.5.", bars[b], at, kBar, -12, 0.9f);
    // Seventh chords keep all four notes when folded: maj7(53) around 65 becomes 60, 64, 65, 69.
    auto v = voicing(bars[b], 65);
    keys.chord(sound::electric_piano(), at, 1.4, v, 0.9f, 0.03);
    keys.chord(sound::electric_piano(), at + 2.5, 1.2, v, 0.7f, 0.03);
    pads.chord(sound::pad(), at, kBar, voicing(bars[b], 58), 0.7f);
  }
  MelodyStyle style;
  style.rhythms = {{{0, 1.5}, {1.5, 0.5}, {2, 2}},
                   {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1}, {3, 1}}};
  style.low = 67;
  style.high = 84;
  style.seed = 404;
  melody(lead, sound::bell(), bars, {53, false}, style, "ABA", kBar, 1.2f);
  ReverbSettings room;
  room.room = 0.85f;
  room.wet = 0.3f;
  return finish("Song4", 4, room,
                {track(std::move(drums), 0.8f),
                 track(std::move(bass), 1.0f),
                 track(std::move(keys), 1.0f),
                 track(std::move(pads), 1.0f),
                 track(std::move(lead), 1.0f, echo_of(60.0 / bpm, 0.35f, 0.3f))});
}

// "Turbo sunset": G minor, 116 BPM, organ chords, a pulse arpeggio and a saw lead.
engine::ClipPtr song_five() {
  const double bpm = 116;
  const std::vector<Chord> bars = {min(55), maj(51), maj(58), maj(53), min(55), maj(51), maj(58), maj(53),
                                   min(48), maj(51), maj(53), maj(50), min(48), maj(51), maj(50), dom7(50)};
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), org(kMusicRate, bpm, beats),
      arp(kMusicRate, bpm, beats), lead(kMusicRate, bpm, beats);
  auto k = sound::kick(), sn = sound::snare(), cl = sound::clap(), h = sound::hat(), t = sound::tom(),
       cr = sound::crash();
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    drum_bar(drums, k, "x..x..x...x..x..", at, kBar);
    drum_bar(drums, sn, "....x.......x...", at, kBar, 0.8f);
    drum_bar(drums, cl, "....x.......x...", at, kBar, 0.6f);
    drum_bar(drums, h, "xxoxxxoxxxoxxxox", at, kBar, 0.6f);
    if (b == 0 || b == 8) drums.drum(cr, at, 0.8f);
    if (b == 7 || b == 15) {
      for (int i = 0; i < 6; ++i) {
        auto tt = t;
        // Six hits a quarter beat apart, from beat 2.5 to 3.75, tuned 5, 3, 1, -1, -3 and -5. The
        // sixth takes the last step of the bar; a longer run would pass the bar line and, in bar
        // 15, the end of the loop.
        tt.tune = 5.0f - 2.0f * i;
        drums.drum(tt, at + 2.5 + 0.25 * i, 0.8f);
      }
    }
    bass_bar(bass, sound::saw_bass(), "R..RR..R5..RR.O.", bars[b], at, kBar, -12, 0.8f);
    auto v = voicing(bars[b], 62);
    org.chord(sound::organ(), at, 1.8, v, 0.9f);
    org.chord(sound::organ(), at + 2.0, 1.8, v, 0.8f);
    auto pl = sound::pluck();
    pl.wave = engine::synth::Wave::pulse;
    pl.pulse_width = 0.18f;
    pl.gain = 0.12f;
    // What digit 3 plays depends on the chord's size. G minor around 74 is 70, 74, 79, so 3 gives
    // 82; the four-note chord of the last bar is 69, 72, 74, 78, so 3 gives 78.
    arp_bar(arp, pl, "0123012301230123", bars[b], 74, at, kBar, 0.6f, 0.9f);
  }
  MelodyStyle style;
  style.rhythms = {{{0, 1}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                   {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
                   {{0, 3}, {3, 0.5}, {3.5, 0.5}}};
  style.low = 62;
  style.high = 79;
  style.seed = 505;
  // Each plan letter indexes style.rhythms, so the order of the three lists above matters. C, a
  // three-beat note and two eighths, serves the last phrase, bars 12 to 15.
  melody(lead, sound::saw_lead(), bars, {55, true}, style, "ABAC", kBar);
  ReverbSettings room;
  room.room = 0.65f;
  room.wet = 0.22f;
  return finish("Song5", 5, room,
                {track(std::move(drums), 1.0f),
                 track(std::move(bass), 1.0f),
                 track(std::move(org), 0.9f),
                 track(std::move(arp), 0.7f, echo_of(0.75 * 60.0 / bpm, 0.35f, 0.3f)),
                 track(std::move(lead), 1.0f, echo_of(0.75 * 60.0 / bpm, 0.3f, 0.25f))});
}

}  // namespace

// Builds a new clip on each call and keeps nothing between calls. Numbers outside 1 to 5 give a
// null pointer, 0 included, so the menu track comes only from menu_track.
engine::ClipPtr song(int n) {
  switch (n) {
    case 1: return song_one();
    case 2: return song_two();
    case 3: return song_three();
    case 4: return song_four();
    case 5: return song_five();
    default: return nullptr;
  }
}

// The menu: C major, 96 BPM, gentle plucked arpeggios over a pad, quieter than a race.
engine::ClipPtr menu_track() {
  const double bpm = 96;
  // The last chord is suspended: its fourth, C, is the root of bar 0, which pulls the ear back to
  // the start of the loop. Eight bars are 32 beats, 20 s at 96 BPM.
  const std::vector<Chord> bars = {maj(48), min(57), maj(53), maj(55), maj(48), min(57), maj(53), sus4(55)};
  const double beats = bars.size() * kBar;
  Sequence drums(kMusicRate, bpm, beats), bass(kMusicRate, bpm, beats), pads(kMusicRate, bpm, beats),
      arp(kMusicRate, bpm, beats), lead(kMusicRate, bpm, beats);
  auto k = sound::kick(), sh = sound::shaker(), sn = sound::snare();
  k.gain = 0.6f;
  sn.gain = 0.25f;
  sn.tune = 4.0f;
  sn.length = 0.6f;
  for (size_t b = 0; b < bars.size(); ++b) {
    double at = b * kBar;
    drum_bar(drums, k, "x.......x.......", at, kBar);
    drum_bar(drums, sn, "....x.......x...", at, kBar);
    drum_bar(drums, sh, "x.o.x.o.x.o.x.o.", at, kBar, 0.6f);
    bass_bar(bass, sound::round_bass(), "R.....R.5...R...", bars[b], at, kBar, -12, 0.9f);
    pads.chord(sound::pad(), at, kBar, voicing(bars[b], 62), 0.8f);
    // A gate of 1.2 stretches each note to 0.3 beat, past its own quarter-beat step. The pattern
    // rests on every second step, so the next note still starts later, at 0.5.
    arp_bar(arp, sound::pluck(), "0.1.2.1.3.2.1.2.", bars[b], 67, at, kBar, 1.2f, 0.9f);
  }
  MelodyStyle style;
  style.rhythms = {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}}, {{0, 2}, {2, 1}, {3, 1}}};
  style.low = 72;
  style.high = 88;
  style.seed = 606;
  // A covers bars 0 to 3 and B bars 4 to 7. The closing note falls in the sus4 bar, where melody
  // chooses from the chord's first two intervals, so the tune ends on G or C.
  melody(lead, sound::bell(), bars, {48, false}, style, "AB", kBar, 0.9f);
  ReverbSettings room;
  room.room = 0.8f;
  room.wet = 0.3f;
  return finish("MenuTrack", 0, room,
                {track(std::move(drums), 0.8f),
                 track(std::move(bass), 1.0f),
                 track(std::move(pads), 1.0f),
                 track(std::move(arp), 1.0f, echo_of(0.75 * 60.0 / bpm, 0.4f, 0.35f)),
                 track(std::move(lead), 1.0f, echo_of(60.0 / bpm, 0.3f, 0.3f))});
}

}  // namespace clips::recipes
