// The songs of the game. Each is a table: tracks, sections (intro, verses, choruses, a
// break) with the chords of each bar and the bar patterns of each track, and the order of
// the sections, long enough that a race hears a song for a minute and a half before it
// comes round again. The pattern letters are explained in MusicKit.h; the sequencer that
// plays them is SongSequencer.
#include "audio/SongBook.h"

#include "audio/ClipRecipes.h"
#include "audio/SongSequencer.h"

#include <initializer_list>
#include <tuple>

namespace clips::songs {

namespace {

// Bar patterns the songs share, sixteen steps to the bar.
const std::string kFour = "x...x...x...x...";
// Hits on steps 4 and 12, counting from 0, which are the second and fourth of the four beats
// marked by kFour.
const std::string kBack = "....x.......x...";
const std::string kSixteenths = "xoxoxoxoxoxoxoxo";
const std::string kEighths = "x.x.x.x.x.x.x.x.";
// Steps 2, 6, 10 and 14, each halfway between two hits of kFour.
const std::string kOffbeats = "..x...x...x...x.";
// One hit held through all sixteen steps, so a chord lasts the whole bar times its track's gate;
// kOnce hits at the same place but holds for a single step.
const std::string kHold = "x---------------";
const std::string kOnce = "x...............";
// Silent for half a bar, then hits at steps 8, 10 and 12 to 15: the spacing halves toward the bar
// line, which drives into the next section.
const std::string kRoll = "........x.x.xxxx";

// A track's bars cycle through its list: `bar` on the first of every `bars` bars (a crash
// on each phrase's downbeat) ...
std::vector<std::string> first_of_every(int bars, const std::string& bar) {
  // The other entries stay empty strings and are there to keep the cycle `bars` long: 4 gives
  // {bar, "", "", ""}, which in an eight-bar section lands on bars 1 and 5. `bars` must be at
  // least 1, since front() needs an element.
  std::vector<std::string> out(static_cast<size_t>(bars));
  out.front() = bar;
  return out;
}
// ... or on the last of them (a roll or fill into the next phrase).
std::vector<std::string> last_of_every(int bars, const std::string& bar) {
  // With 8 the pattern sits in the eighth entry. The fill meets the end of a section when the
  // section's bar count is a multiple of `bars`, so a change to a chord line's length calls for a
  // look at these numbers too.
  std::vector<std::string> out(static_cast<size_t>(bars));
  out.back() = bar;
  return out;
}

// ... or a pattern played through a phrase of `bars` bars with a fill in its last bar.
std::vector<std::string> with_fill(int bars, const std::string& bar, const std::string& fill) {
  // Unlike the two helpers above, every entry starts as a copy of `bar`; with_fill(8, funk, fill)
  // is seven bars of funk and then the fill, which replaces the pattern in that bar and is not
  // laid over it.
  std::vector<std::string> out(static_cast<size_t>(bars), bar);
  out.back() = fill;
  return out;
}

// The band's dynamics: each named section's level from its first bar to its last.
void dynamics(Song& s, std::initializer_list<std::tuple<char, float, float>> levels) {
  // Works on sections that already exist, so a song calls it after assigning s.sections; a later
  // assignment would discard the levels. A key that matches no section changes nothing, and a
  // section that is not named keeps the level it had.
  for (const auto& [key, from, to] : levels)
    for (Section& section : s.sections)
      if (section.key == key) {
        // The levels belong to the section and not to its place in the order, so a verse that
        // comes round three times has the same rise each time.
        section.level = from;
        section.level_end = to;
      }
}

// `tweak` alters the named instrument, while `velocity` is a separate setting of the track. The
// tweaks are written with designated initializers, which must follow the order in which Tweak
// declares its fields.
Track drum(const std::string& name, const std::string& sound, Tweak tweak = {}, float velocity = 1.0f) {
  Track t{name, Play::drums, sound, tweak};
  t.velocity = velocity;
  return t;
}

// The track's name is fixed, so the section tables refer to it as "bass". The center of -12 equals
// the default octave shift of bass_bar, and there is no gain parameter: a song that wants another
// gain sets it on the finished track.
Track bass(const std::string& sound, float gate) {
  Track t{"bass", Play::bass, sound};
  t.center = -12;
  t.gate = gate;
  return t;
}

// By the rule of chord_bar a hit lasts its steps times the gate: above 1 it rings on past its
// steps, below 1 it leaves a gap.
Track chords(const std::string& name, const std::string& sound, int center, float gate, float velocity,
             double strum = 0.0, Tweak tweak = {}) {
  Track t{name, Play::chords, sound, tweak};
  t.center = center;
  t.gate = gate;
  t.velocity = velocity;
  t.strum = strum;
  return t;
}

// `gain` is the track's own and is distinct from the gain inside `tweak`; an arpeggio can set
// both, as the one in Song5 does with 0.7 and 0.12.
Track arpeggio(const std::string& sound, int center, float gate, float velocity, float gain, Tweak tweak = {}) {
  Track t{"arp", Play::arpeggio, sound, tweak};
  t.center = center;
  t.gate = gate;
  t.velocity = velocity;
  t.gain = gain;
  return t;
}

// The rhythms are matched to plan letters by position, the first to A and the second to B, so a
// plan in the section tables must not use a letter beyond the list. `low` and `high` are MIDI
// notes. The seed selects the tune, so a new value rewrites the melody even when the rhythms stay
// the same.
Track lead(const std::string& sound, std::vector<std::vector<std::pair<double, double>>> rhythms, int low,
           int high, unsigned seed, float velocity = 1.0f, Tweak tweak = {}) {
  Track t{"lead", Play::melody, sound, tweak};
  t.rhythms = std::move(rhythms);
  t.low = low;
  t.high = high;
  t.seed = seed;
  t.velocity = velocity;
  return t;
}

// Takes the track by value and hands it back, so it can wrap a builder inside a track list. The
// delay is in beats and follows the tempo: 0.75 beat at 124 BPM is 0.75 x 60 / 124, about 0.36 s.
Track with_echo(Track t, double beats, float feedback, float wet) {
  t.echo_beats = beats;
  t.echo_feedback = feedback;
  t.echo_wet = wet;
  return t;
}

// Sets two fields and leaves the rest of the reverb at its defaults.
engine::synth::ReverbSettings room(float size, float wet) {
  engine::synth::ReverbSettings r;
  r.room = size;
  r.wet = wet;
  return r;
}

// "Night drive": A minor, 124 BPM, straight synth-pop with a pulsing octave bass.
Song night_drive() {
  // The chorus closes on two bars of E major, whose G sharp lies outside A natural minor and pulls
  // back to the Am that opens the verse and the intro.
  Song s;
  s.name = "Song1";
  s.bpm = 124;
  // MIDI 57 is an A, the anchor of the scale the melody draws on; it has to agree with the key of
  // the chord lines below.
  s.tonic = 57;
  s.minor = true;
  s.tracks = {drum("kick", "kick"),
              drum("clap", "clap"),
              drum("hat", "hat", {}, 0.8f),
              drum("open_hat", "open_hat", {}, 0.8f),
              drum("crash", "crash", {}, 0.9f),
              drum("snare", "snare", {}, 0.8f),
              bass("saw_bass", 0.85f),
              chords("pads", "pad", 64, 1.0f, 0.9f),
              with_echo(arpeggio("pluck", 69, 0.7f, 0.9f, 0.8f), 0.75, 0.4f, 0.35f),
              with_echo(lead("saw_lead", {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}},
                                          {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1.5}, {3.5, 0.5}}},
                             64, 81, 101),
                        0.75, 0.3f, 0.25f)};
  // The octave jumps fall on steps 4 and 12, together with the clap of kBack.
  const std::string bass_line = "R.R.O.R.R.R.O.R.";
  // The digit 4 reaches up into the next octave at the turn of each figure. The break spells out
  // the same figure itself, so an edit here does not reach it.
  const std::string arp = "0124210401242104";
  // Each entry gives a key, a name, one chord per bar and the patterns by track name. The key ties
  // the section to `order` and to dynamics(). A lead plan has one letter per four bars, so "_A"
  // keeps the lead silent for the first half of the eight-bar verse.
  s.sections = {
      {'I', "intro", "Am F C G",
       {{"kick", {kFour}}, {"clap", {kBack}}, {"hat", {kSixteenths}}, {"crash", first_of_every(4, kOnce)},
        {"bass", {bass_line}}, {"pads", {kHold}}, {"arp", {arp}}}},
      {'A', "verse", "Am F C G Am F C G",
       {{"kick", {kFour}}, {"clap", {kBack}}, {"hat", {kSixteenths}}, {"open_hat", {kOffbeats}},
        {"bass", {bass_line}}, {"pads", {kHold}}, {"arp", {arp}}, {"lead", {"_A"}},
        {"snare", last_of_every(8, kRoll)}}},
      {'B', "chorus", "F G Am Am F G E E",
       {{"kick", {kFour}}, {"clap", {kBack}}, {"hat", {kSixteenths}}, {"open_hat", {kOffbeats}},
        {"crash", first_of_every(4, kOnce)}, {"bass", {bass_line}}, {"pads", {kHold}}, {"arp", {arp}},
        {"lead", {"AB"}}, {"snare", last_of_every(8, kRoll)}}},
      {'C', "break", "F G Am Am",
       {{"kick", {"x.......x......."}}, {"hat", {kEighths}}, {"pads", {kHold}}, {"arp", {"0124210401242104"}}, {"bass", {"R...............", "R...............", "R...............", "R.......R.R.O.R."}},
        {"snare", last_of_every(4, kRoll)}}},
  };
  // 4 + 8 + 8 + 8 + 4 + 8 + 8 + 8 = 56 bars; at four beats a bar and 124 BPM that is about 108
  // seconds before the song repeats.
  s.order = "IABACBAB";
  s.room = room(0.7f, 0.22f);
  s.swing = 0.12;
  // Sixteen steps over four beats make one step 0.25 beat.
  s.swing_step = 0.25;
  // The break drops to 0.4 and climbs to 0.75, so the chorus that follows it in the order enters
  // at full level with a clear lift.
  dynamics(s, {{'I', 0.45f, 0.8f}, {'A', 0.7f, 0.78f}, {'B', 1.0f, 1.0f}, {'C', 0.4f, 0.75f}});
  // Each song has its own gain because the songs are meant to sit at one loudness. Changing
  // tracks, patterns or dynamics shifts that loudness, so this number has to be set again with
  // them.
  s.gain = 0.52f;
  return s;
}

// "Sunny coast": D major, 104 BPM, swung funk with electric piano stabs and a bell tune.
Song sunny_coast() {
  Song s;
  s.name = "Song2";
  s.bpm = 104;
  s.swing = 0.22;
  s.tonic = 50;
  // The keys have a gate of 1.6, so their one-step stabs ring into the rest that follows, and the
  // last argument of 0.01 is a slight strum.
  s.tracks = {drum("kick", "kick", {.tune = -1.0f}),
              drum("snare", "snare", {.tune = 2.0f}),
              drum("shaker", "shaker", {}, 0.7f),
              drum("hat", "hat", {}, 0.6f),
              drum("crash", "crash", {}, 0.8f),
              bass("round_bass", 0.7f),
              chords("keys", "electric_piano", 66, 1.6f, 0.9f, 0.01),
              chords("pads", "pad", 59, 1.0f, 0.8f, 0.0, {.gain = 0.07f}),
              with_echo(lead("bell", {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 1.5}, {3, 1}},
                                      {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 2}}},
                             69, 86, 202, 1.0f, {.gain = 0.2f}),
                        0.5, 0.3f, 0.3f)};
  // Two entries alternate bar by bar; the third kick moves from step 9 to step 10.
  const std::vector<std::string> kicks = {"x.....x..x......", "x.....x...x....."};
  // Full hits on steps 4 and 12 keep the backbeat, with soft ones at 7, 14 and 15 around them. The
  // fills in the verse, chorus and break keep the first eight steps of this pattern, so they
  // depart from the groove in the second half of the bar.
  const std::string funk = "....x..o....x.oo";
  // The '3' and '5' follow the chord of the bar, so one line serves major and minor chords alike.
  const std::string line = "R..R..5.O..R.3.5";
  const std::string stabs = "..x...o...o.o...";
  // In the break the bass plays a sparse figure for three bars and returns to the full line in the
  // fourth, under the snare's roll, to lead into the chorus.
  s.sections = {
      {'I', "intro", "D Bm G A",
       {{"kick", kicks}, {"snare", {funk}}, {"shaker", {kSixteenths}}, {"crash", first_of_every(4, kOnce)},
        {"bass", {line}}, {"keys", {stabs}}, {"pads", {kHold}}}},
      {'A', "verse", "D Bm G A D Bm Em A",
       {{"kick", kicks}, {"snare", with_fill(8, funk, "....x..o.ox.xxox")}, {"shaker", {kSixteenths}}, {"hat", {kEighths}},
        {"bass", {line}}, {"keys", {stabs}}, {"pads", {kHold}}, {"lead", {"_A"}}}},
      {'B', "chorus", "G A Bm A7 G A D D",
       {{"kick", kicks}, {"snare", with_fill(8, funk, "....x..o..x.x.xx")}, {"shaker", {kSixteenths}}, {"hat", {kEighths}},
        {"crash", first_of_every(4, kOnce)}, {"bass", {line}}, {"keys", {stabs}}, {"pads", {kHold}},
        {"lead", {"AB"}}}},
      {'C', "break", "Em A Bm A7",
       {{"kick", {"x.......x......."}}, {"shaker", {kSixteenths}}, {"keys", {"x---------o-----"}}, {"pads", {kHold}},
        {"bass", {"R.......5.......", "R.......5.......", "R.......5.......", "R..R..5.O..R.3.5"}},
        {"snare", last_of_every(4, "....x..o..x.xxxx")}}},
  };
  // 56 bars again, which at 104 BPM take about 129 seconds.
  s.order = "IABACBAB";
  s.room = room(0.6f, 0.2f);
  dynamics(s, {{'I', 0.5f, 0.75f}, {'A', 0.72f, 0.8f}, {'B', 1.0f, 1.0f}, {'C', 0.42f, 0.7f}});
  s.gain = 0.587f;
  return s;
}

// "Ridge runner": E minor, 150 BPM, driving rock with power chords and a square lead.
Song ridge_runner() {
  Song s;
  s.name = "Song3";
  s.bpm = 150;
  s.tonic = 52;
  s.minor = true;
  // Built by hand because none of the helpers above makes a power_chords track, which plays root,
  // fifth and octave in place of a voicing.
  Track gtr{"guitar", Play::power_chords, "power_guitar"};
  gtr.gate = 0.9f;
  gtr.gain = 1.4f;
  s.tracks = {drum("kick", "kick"),
              drum("snare", "snare", {.gain = 0.7f}),
              drum("hat", "hat", {}, 0.9f),
              drum("crash", "crash", {}, 0.9f),
              drum("tom", "tom", {}, 0.9f),
              bass("saw_bass", 0.8f),
              gtr,
              with_echo(lead("square_lead", {{{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                                             {{0, 2}, {2, 1}, {3, 1}}},
                             64, 83, 303),
                        0.75, 0.25f, 0.2f)};
  // Index 5 is the bass, after kick, snare, hat, crash and tom. A track inserted before it would
  // move this gain to another instrument.
  s.tracks[5].gain = 0.75f;
  const std::string rock = "x.....x.x.x.....";
  // A stroke on every second step with accents at 0, 6 and 10, which groups the bar's eight
  // strokes as 3 + 2 + 3.
  const std::string riff = "x.o.o.x.o.x.o.o.";
  // A step is the bar divided by the pattern's length, so the eight letters of "RRRRRRRR" are half
  // a beat each. Tom digits are tuned by (digit - 5) x 2 semitones: "9.7.5.3." falls through +8,
  // +4, 0 and -4, and the break's long fill goes from +8 down to -6.
  s.sections = {
      {'I', "intro", "Em C G D",
       {{"kick", {kFour}}, {"snare", {kBack}}, {"hat", {kSixteenths}}, {"crash", first_of_every(2, kOnce)},
        {"bass", {"R...R...R...R..."}}, {"guitar", {"x---x---x---x-x-"}},
        {"tom", last_of_every(4, "........9.7.5.3.")}}},
      {'A', "verse", "Em C G D Em C G D",
       {{"kick", {rock}}, {"snare", {kBack, kBack, kBack, kBack, kBack, kBack, kBack, "....x.......xxxx"}},
        {"hat", {kEighths}}, {"crash", first_of_every(4, kOnce)}, {"bass", {"RRRRRRRR"}}, {"guitar", {riff}},
        {"tom", last_of_every(8, "........9.7.5.3.")}, {"lead", {"_A"}}}},
      {'B', "chorus", "C D Em Em C D B B",
       {{"kick", {rock}}, {"snare", {kBack, kBack, kBack, kBack, kBack, kBack, kBack, "....x.......xxxx"}},
        {"hat", {kEighths}}, {"crash", first_of_every(4, kOnce)}, {"bass", {"RRRRRRRR"}}, {"guitar", {riff}},
        {"lead", {"AB"}}}},
      {'C', "break", "Em C G D Em C B B",
       {{"kick", {"x.......x......."}}, {"snare", {"........x......."}}, {"hat", {"x...x...x...x..."}},
        {"bass", {"R.......R......."}}, {"guitar", {"x-------x-------"}},
        {"tom", last_of_every(8, "9.8.7.6.5.4.3.2.")}}},
  };
  // The break has eight bars here, so the order gives 60 bars; at 150 BPM that is 96 seconds, the
  // shortest of the race songs. Dropping a section would take it under the minute and a half.
  s.order = "IABABCAB";
  s.room = room(0.5f, 0.15f);
  s.feel = 0.4f;
  dynamics(s, {{'I', 0.55f, 0.85f}, {'A', 0.75f, 0.82f}, {'B', 1.0f, 1.0f}, {'C', 0.4f, 0.8f}});
  s.gain = 0.506f;
  return s;
}

// "Harbour lights": F major, 88 BPM, laid-back seventh chords, soft drums and a bell tune.
Song harbour_lights() {
  Song s;
  s.name = "Song4";
  s.bpm = 88;
  s.tonic = 53;
  s.tracks = {drum("kick", "kick", {.gain = 0.7f, .length = 0.8f}),
              drum("snare", "snare", {.gain = 0.35f, .tune = 5.0f, .length = 0.5f}),
              drum("shaker", "shaker", {}, 0.6f),
              drum("hat", "hat", {}, 0.5f),
              bass("round_bass", 0.9f),
              chords("keys", "electric_piano", 65, 1.0f, 0.9f, 0.03),
              chords("pads", "pad", 58, 1.0f, 0.7f),
              with_echo(lead("bell", {{{0, 1.5}, {1.5, 0.5}, {2, 2}}, {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1}, {3, 1}}},
                             67, 84, 404, 1.2f),
                        1.0, 0.35f, 0.3f)};
  // Indices 0 to 3 are the four drum tracks, which have to stay first in the list. This track gain
  // is separate from the tweak gains given to the kick and snare above.
  s.tracks[0].gain = s.tracks[1].gain = s.tracks[2].gain = s.tracks[3].gain = 0.8f;
  const std::string kick = "x.......x.x.....";
  const std::string shake = "xoooxoooxoooxooo";
  const std::string line = "R.....5.R...3.5.";
  // The first chord is held for six steps, then come four rests, and the softer one is held for
  // five steps from step 10.
  const std::string comp = "x-----....o----.";
  // The chorus swaps the lead's plan to "BA". Its chords repeat after four bars, so the change of
  // letter is what keeps the second phrase from repeating the first.
  s.sections = {
      {'I', "intro", "Fmaj7 Dm7 Bbmaj7 C7",
       {{"kick", {kick}}, {"shaker", {shake}}, {"bass", {line}}, {"keys", {comp}}, {"pads", {kHold}}}},
      {'A', "verse", "Fmaj7 Dm7 Bbmaj7 C7 Fmaj7 Am7 Bbmaj7 C7",
       {{"kick", {kick}}, {"snare", with_fill(8, kBack, "....x.....x.x.xx")}, {"shaker", {shake}}, {"hat", {kOffbeats}}, {"bass", {line}},
        {"keys", {comp}}, {"pads", {kHold}}, {"lead", {"AB"}}}},
      {'B', "chorus", "Gm7 Am7 Bbmaj7 C7 Gm7 Am7 Bbmaj7 C7",
       {{"kick", {kick}}, {"snare", with_fill(8, kBack, "....x...x.x.xxxx")}, {"shaker", {shake}}, {"hat", {kOffbeats}}, {"bass", {line}},
        {"keys", {comp}}, {"pads", {kHold}}, {"lead", {"BA"}}}},
      {'C', "break", "Bbmaj7 Am7 Gm7 C7",
       {{"kick", {"x.......x......."}}, {"shaker", {shake}}, {"keys", {"x---------------"}}, {"pads", {kHold}}, {"bass", {"R...............", "R...............", "R...............", "R.....5.R...3.5."}}}},
  };
  // 40 bars, which at 88 BPM take about 109 seconds; the slow tempo allows a shorter order than
  // the other race songs have.
  s.order = "IABCAB";
  s.room = room(0.85f, 0.3f);
  s.swing = 0.3;
  s.swing_step = 0.25;
  s.feel = 0.6f;
  dynamics(s, {{'I', 0.5f, 0.72f}, {'A', 0.75f, 0.82f}, {'B', 0.95f, 1.0f}, {'C', 0.45f, 0.7f}});
  s.gain = 0.632f;
  return s;
}

// "Turbo sunset": G minor, 116 BPM, organ chords, a pulse arpeggio and a saw lead.
Song turbo_sunset() {
  Song s;
  s.name = "Song5";
  s.bpm = 116;
  s.tonic = 55;
  s.minor = true;
  s.tracks = {drum("kick", "kick"),
              drum("snare", "snare", {}, 0.8f),
              drum("clap", "clap", {}, 0.6f),
              drum("hat", "hat", {}, 0.6f),
              drum("crash", "crash", {}, 0.8f),
              drum("tom", "tom", {}, 0.8f),
              bass("saw_bass", 0.8f),
              chords("organ", "organ", 62, 0.9f, 0.9f),
              with_echo(arpeggio("pluck", 74, 0.6f, 0.9f, 0.7f, {.gain = 0.12f, .pulse_width = 0.18f}), 0.75, 0.35f, 0.3f),
              with_echo(lead("saw_lead", {{{0, 1}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
                                          {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
                                          {{0, 3}, {3, 0.5}, {3.5, 0.5}}},
                             62, 79, 505),
                        0.75, 0.3f, 0.25f)};
  // Index 7 is the organ; chords() takes no track gain, so it is set here and depends on the order
  // of the list.
  s.tracks[7].gain = 0.9f;
  const std::string kick = "x..x..x...x..x..";
  // The soft hits fall on steps 2, 6, 10 and 14, the places of kOffbeats.
  const std::string hats = "xxoxxxoxxxoxxxox";
  const std::string line = "R..RR..R5..RR.O.";
  const std::string organ = "x-------o-------";
  // Six toms in a row on the last six steps, tuned from +2 down to -8 semitones in steps of two.
  const std::string fill = "..........654321";
  // Verse and chorus both open with plan letter A, which shares the rhythm and seed, but the
  // chords under it differ, so the chorus is not a plain copy of the verse tune. The break hands
  // the bass back to `line` in its last bar.
  s.sections = {
      {'I', "intro", "Gm Eb Bb F",
       {{"kick", {kick}}, {"snare", {kBack}}, {"clap", {kBack}}, {"hat", {hats}}, {"crash", first_of_every(4, kOnce)},
        {"bass", {line}}, {"organ", {organ}}, {"tom", last_of_every(4, fill)}}},
      {'A', "verse", "Gm Eb Bb F Gm Eb Bb F",
       {{"kick", {kick}}, {"snare", {kBack}}, {"clap", {kBack}}, {"hat", {hats}}, {"bass", {line}},
        {"organ", {organ}}, {"arp", {"0123012301230123"}}, {"lead", {"AB"}},
        {"tom", last_of_every(8, fill)}}},
      {'B', "chorus", "Cm Eb F D Cm Eb D D7",
       {{"kick", {kick}}, {"snare", {kBack}}, {"clap", {kBack}}, {"hat", {hats}}, {"crash", first_of_every(4, kOnce)},
        {"bass", {line}}, {"organ", {organ}}, {"arp", {"0123012301230123"}}, {"lead", {"AC"}},
        {"tom", last_of_every(8, fill)}}},
      {'C', "break", "Eb F Gm Gm",
       {{"kick", {"x.......x......."}}, {"hat", {kEighths}}, {"organ", {kHold}}, {"arp", {"0123012301230123"}}, {"bass", {"R...............", "R...............", "R...............", line}},
        {"snare", last_of_every(4, kRoll)}}},
  };
  // 48 bars, about 99 seconds at 116 BPM.
  s.order = "IABACAB";
  s.room = room(0.65f, 0.22f);
  s.swing = 0.1;
  s.swing_step = 0.25;
  dynamics(s, {{'I', 0.5f, 0.8f}, {'A', 0.72f, 0.8f}, {'B', 1.0f, 1.0f}, {'C', 0.4f, 0.75f}});
  s.gain = 0.531f;
  return s;
}

// The menu: C major, 96 BPM, gentle plucked arpeggios over a pad, quieter than a race. It
// wanders for over two minutes before it comes round again (a player may sit in the menus
// for long): an intro, a verse and a chorus, a bridge on new chords, a breakdown to the pad
// and the arpeggio, a second verse and chorus of their own, and an outro that falls away.
Song menu() {
  Song s;
  s.name = "MenuTrack";
  s.bpm = 96;
  s.tonic = 48;
  s.swing = 0.18;
  s.tracks = {drum("kick", "kick", {.gain = 0.6f}),
              drum("snare", "snare", {.gain = 0.25f, .tune = 4.0f, .length = 0.6f}),
              drum("shaker", "shaker", {}, 0.6f),
              drum("hat", "hat", {}, 0.45f),
              drum("tom", "tom", {.gain = 0.35f}, 0.7f),
              bass("round_bass", 0.9f),
              chords("pads", "pad", 62, 1.0f, 0.8f),
              chords("keys", "electric_piano", 64, 1.0f, 0.7f, 0.02, {.gain = 0.12f}),
              with_echo(arpeggio("pluck", 67, 1.2f, 0.9f, 1.0f), 0.75, 0.4f, 0.35f),
              with_echo(lead("bell", {{{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}}, {{0, 2}, {2, 1}, {3, 1}},
                                      {{0, 1}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}}},
                             72, 88, 606, 0.9f),
                        1.0, 0.3f, 0.3f)};
  // Kick, snare and shaker by position; the hat and tom at 3 and 4 are left at the default track
  // gain.
  s.tracks[0].gain = s.tracks[1].gain = s.tracks[2].gain = 0.8f;
  const std::string kick = "x.......x.......";
  const std::string shake = "x.o.x.o.x.o.x.o.";
  const std::string line = "R.....R.5...R...";
  // A note on every second step. With the arpeggio's gate of 1.2 each lasts a little over one
  // step, so a short gap remains before the next.
  const std::string arp = "0.1.2.1.3.2.1.2.";
  const std::string fill = "........7.6.5.4.";
  // Empty entries hold a place in the cycle: the intro's shaker list is four long so that its
  // pattern starts in bar 3, and the break's bass list skips every other bar. The bridge repeats
  // plan letter C, but its last two chords change from Em Am to F G, so the second phrase is not
  // an exact repeat.
  s.sections = {
      {'I', "intro", "C Am F G",
       {{"pads", {kHold}}, {"arp", {arp}}, {"shaker", {"", "", shake, shake}}}},
      {'A', "verse", "C Am F G C Am F Gsus4",
       {{"kick", {kick}}, {"snare", {kBack}}, {"shaker", {shake}}, {"bass", {line}}, {"pads", {kHold}},
        {"arp", {arp}}, {"lead", {"AB"}}, {"tom", last_of_every(8, fill)}}},
      {'B', "chorus", "F G C Am F G C C",
       {{"kick", {kick}}, {"snare", {kBack}}, {"shaker", {shake}}, {"hat", {kOffbeats}}, {"bass", {line}},
        {"pads", {kHold}}, {"arp", {arp}}, {"lead", {"BA"}}, {"tom", last_of_every(8, fill)}}},
      {'C', "bridge", "Dm G Em Am Dm G F G",
       {{"kick", {"x..............."}}, {"shaker", {shake}}, {"bass", {"R.....5.R...3.5."}}, {"pads", {kHold}},
        {"keys", {"x-----....o----."}}, {"lead", {"CC"}}, {"tom", last_of_every(8, "..........6.4.2.")}}},
      {'D', "break", "Am F C G",
       {{"pads", {kHold}}, {"arp", {"0.2.4.2.1.3.2.1."}}, {"bass", {"R...............", "", "R...............", ""}}}},
      {'E', "verse", "C Em F G C Em Dm G",
       {{"kick", {"x.......x.x....."}}, {"snare", {kBack}}, {"shaker", {shake}}, {"hat", {kEighths}},
        {"bass", {"R..R..5.R...3..."}}, {"pads", {kHold}}, {"arp", {"0.1.2.4.3.2.1.2."}}, {"lead", {"CA"}},
        {"tom", last_of_every(8, fill)}}},
      {'F', "chorus", "F G Em Am F G C C",
       {{"kick", {kick}}, {"snare", {kBack}}, {"shaker", {shake}}, {"hat", {kOffbeats}}, {"bass", {line}},
        {"pads", {kHold}}, {"keys", {"..x...x...x...x."}}, {"arp", {arp}}, {"lead", {"BC"}}}},
      {'O', "outro", "F G C C",
       {{"pads", {kHold}}, {"arp", {arp}}, {"bass", {"R...............", "R...............", "R...............", ""}}}},
  };
  // Every section is played once, 52 bars or 130 seconds at 96 BPM. The second verse and chorus
  // have keys of their own, E and F, so they can differ from A and B in chords, patterns and
  // level.
  s.order = "IABCDEFO";
  s.room = room(0.8f, 0.3f);
  // The level builds to the second chorus at 1.0, and the outro then fades to 0.35, below the 0.55
  // at which the intro starts when the track loops.
  dynamics(s, {{'I', 0.55f, 0.75f}, {'A', 0.78f, 0.82f}, {'B', 0.92f, 0.95f}, {'C', 0.7f, 0.8f},
               {'D', 0.5f, 0.68f}, {'E', 0.82f, 0.88f}, {'F', 1.0f, 1.0f}, {'O', 0.8f, 0.35f}});
  s.gain = 0.34f;
  return s;
}

}  // namespace

// The book is built on the first call and kept for the life of the program, so the returned
// reference stays valid. The builders read the pattern strings at the top, which must already be
// constructed: do not call this from the initializer of a global in another source file.
const std::vector<Song>& song_book() {
  // The order is relied on below: the menu track is entry 0, so race song n is entry n.
  static const std::vector<Song> book = {menu(), night_drive(), sunny_coast(), ridge_runner(), harbour_lights(),
                                         turbo_sunset()};
  return book;
}

}  // namespace clips::songs

namespace clips::recipes {

// Numbers outside 1 to 5 give a null clip before the book is touched. A further song needs both a
// new entry at the end of the book and a higher limit here.
engine::ClipPtr song(int n) {
  if (n < 1 || n > 5) return nullptr;
  return songs::play(songs::song_book()[static_cast<size_t>(n)]);
}

engine::ClipPtr menu_track() { return songs::play(songs::song_book()[0]); }

}  // namespace clips::recipes
