// The clip synthesizer: oscillators at the right pitch without DC, click-free envelopes,
// loops that close without a seam, effects that wrap round a loop, determinism.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/fixtures/FileSizeLimit.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_oscillator.h"
#include "engine/audio/synth_sequence.h"
#include "engine/audio/wav_file.h"
#include "tests/audio/signal_measure.h"

using namespace engine;
using namespace engine::synth;

// A period is 44.1 samples, and 44100 samples hold 1000 whole periods, so no partial cycle tilts
// the mean. The pitch measure answers in whole lags: lag 44 reads 1002.3 Hz and lag 45 reads 980
// Hz, both within the 25 Hz allowed, while lag 43 at 1025.6 Hz fails.
TEST(SynthOscillator, EveryWaveHasItsPitchAndNoDc) {
  const Wave waves[] = {Wave::sine, Wave::triangle, Wave::saw, Wave::square, Wave::pulse};
  for (Wave w : waves) {
    Oscillator osc(0.1);
    Rng rng;
    std::vector<float> s(44100);
    for (auto& v : s) v = osc.next(w, 1000.0, 44100.0, rng);
    double mean = 0.0;
    for (float v : s) mean += v;
    mean /= s.size();
    double f = audio_test::fundamental_hz(s, 44100, 500.0, 2000.0);
    EXPECT_NEAR(f, 1000.0, 25.0) << "wave " << static_cast<int>(w);
    EXPECT_NEAR(mean, 0.0, 0.01) << "wave " << static_cast<int>(w);
    // Without DC a 25% pulse swings from -0.5 to +1.5.
    EXPECT_LT(audio_test::peak(s), w == Wave::pulse ? 1.6 : 1.1) << "wave " << static_cast<int>(w);
  }
}

// The argument counts turns, not radians. Running from -2 to 2 covers negative phases and several
// whole turns, so the wrapping is checked along with the table's accuracy.
TEST(SynthOscillator, TableSineMatchesTheRealOne) {
  for (double x = -2.0; x < 2.0; x += 0.0137) EXPECT_NEAR(sine01(x), std::sin(two_pi * x), 2e-6);
}

TEST(SynthEnvelope, AdsrShape) {
  Adsr env{0.01f, 0.1f, 0.5f, 0.2f};
  struct Case {
    double t, held;
    float level;
  };
  // With a 0.01 s attack, a 0.1 s decay to 0.5 and a 0.2 s release, t = 0.06 is halfway down the
  // decay: 1 - 0.5 * 0.5 = 0.75. A note held for 1 s is silent at 1.2, and a time before the note
  // gives 0.
  const Case cases[] = {
      {0.0, 1.0, 0.0f},  {0.005, 1.0, 0.5f}, {0.01, 1.0, 1.0f}, {0.06, 1.0, 0.75f},
      {0.5, 1.0, 0.5f},  {1.0, 1.0, 0.5f},   {1.2, 1.0, 0.0f},  {-1.0, 1.0, 0.0f},
      {0.005, 0.005, 0.5f},  // let go during the attack: the release starts from there
  };
  for (const Case& c : cases) EXPECT_NEAR(env.level(c.t, c.held), c.level, 1e-3) << "t " << c.t;
  // Halfway through the release only the bounds are checked, so the curve need not be a straight
  // line.
  EXPECT_LT(env.level(1.1, 1.0), 0.5f);
  EXPECT_GT(env.level(1.1, 1.0), 0.0f);
}

TEST(SynthNotes, NoteStartsAndEndsWithoutAStep) {
  Instrument lead;
  lead.wave = Wave::saw;
  lead.env = {0.005f, 0.05f, 0.8f, 0.05f};
  std::vector<float> s = render_note(lead, 220.0, 1.0f, 0.3, 44100, 1);
  // 0.3 s held plus the 0.05 s release makes 0.35 s; the bound of 0.34 s fails if the release is
  // dropped.
  ASSERT_GT(s.size(), 44100u * 0.34);
  EXPECT_LT(std::fabs(s.front()), 1e-3);
  EXPECT_LT(std::fabs(s.back()), 1e-3);
  for (Drum d : {Drum::kick, Drum::snare, Drum::hat, Drum::open_hat, Drum::clap, Drum::tom, Drum::crash,
                 Drum::shaker}) {
    Instrument drum;
    drum.drum = d;
    // Pitch and held time are both 0: a drum has to sound and end by its own recipe.
    std::vector<float> h = render_note(drum, 0, 1.0f, 0, 44100, 3);
    EXPECT_GT(audio_test::peak(h), 0.05) << "drum " << static_cast<int>(d) << " is heard";
    EXPECT_LT(std::fabs(h.back()), 1e-3) << "drum " << static_cast<int>(d) << " ends on silence";
  }
}

// A held tone across the end of a loop: with wrapping the end meets the start smoothly,
// cut off without it there is a step. The measure tells the two apart.
TEST(SynthSequence, LoopTailsWrapSoTheSeamIsSmooth) {
  Instrument pad;
  pad.wave = Wave::sine;
  pad.env = {0.02f, 0.1f, 0.8f, 0.5f};
  Sequence seq(32000, 120, 8);  // 4 s
  // At 120 beats a minute the note starts at 3 s and is held until 4.25 s; its 0.5 s release ends
  // at 4.75 s, so 0.75 s of sound passes the 4 s loop point.
  seq.note(pad, 6.0, 2.5, 69);  // runs past the end of the loop
  StereoBuffer looped = seq.render(true);
  EXPECT_EQ(looped.frames(), 128000u);
  StereoBuffer cut = seq.render(false);
  // Trimmed to the loop's length, the unwrapped render stops in the middle of the held note. It is
  // the control that shows the seam measure can fail.
  cut.resize(looped.frames());
  EXPECT_LT(audio_test::seam_jump_ratio(looped.left), 1.0);
  // The first 3200 frames are 0.1 s, a stretch where the wrapped note is still held.
  EXPECT_GT(audio_test::seam_jump_ratio(cut.left), 3.0) << "the measure sees a cut tail";
  EXPECT_GT(audio_test::peak(std::vector<float>(looped.left.begin(), looped.left.begin() + 3200)), 0.05)
      << "the tail sounds at the start of the loop";
}

TEST(SynthSequence, LengthTempoAndSwing) {
  Sequence seq(32000, 90, 12);
  // 12 beats at 90 a minute last 12 * 60 / 90 = 8 s.
  EXPECT_DOUBLE_EQ(seq.seconds(), 8.0);
  EXPECT_EQ(seq.frames(), 256000u);
  Instrument click;
  click.drum = Drum::hat;
  Sequence straight(32000, 120, 1), swung(32000, 120, 1);
  swung.set_swing(0.5);
  straight.drum(click, 0.5);
  swung.drum(click, 0.5);
  // A silent render returns its full length, 16000 frames here, which lies outside both expected
  // ranges and so fails.
  auto first_sound = [](const StereoBuffer& b) {
    for (size_t i = 0; i < b.frames(); ++i)
      if (std::fabs(b.left[i]) > 1e-4) return i;
    return b.frames();
  };
  // Half a beat at 120 a minute is 0.25 s, or 8000 frames. A swing of 0.5 delays it by half of
  // that again, to 12000. The 40 frames of slack leave room for the hat to rise past the
  // threshold.
  EXPECT_NEAR(static_cast<double>(first_sound(straight.render(true))), 8000.0, 40.0);
  EXPECT_NEAR(static_cast<double>(first_sound(swung.render(true))), 12000.0, 40.0) << "off-beats move late";
}

TEST(SynthEffects, LoopedEffectsRingIntoTheStart) {
  struct Case {
    const char* name;
    void (*apply)(StereoBuffer&, bool);
  };
  const Case cases[] = {
      {"reverb", [](StereoBuffer& b, bool loop) { reverb(b, ReverbSettings{}, loop, 1.0); }},
      {"echo",
       [](StereoBuffer& b, bool loop) {
         EchoSettings e;
         e.seconds = 0.1;
         echo(b, e, loop, 1.0);
       }},
  };
  for (const Case& c : cases) {
    for (bool loop : {true, false}) {
      StereoBuffer b(32000, 64000);
      // The echo comes 3200 frames after the click, at 66200: a loop folds it to frame 2200,
      // inside the head measured below, and a one-shot has to grow to hold it.
      b.left[63000] = b.right[63000] = 1.0f;  // a click 30 ms before the end
      c.apply(b, loop);
      std::vector<float> head(b.left.begin(), b.left.begin() + 16000);
      if (loop) {
        EXPECT_EQ(b.frames(), 64000u) << c.name << ": a loop keeps its length";
        EXPECT_GT(audio_test::rms(head), 1e-4) << c.name << ": the tail wraps to the start";
      } else {
        EXPECT_GT(b.frames(), 64000u) << c.name << ": a one-shot grows by its tail";
        EXPECT_EQ(audio_test::peak(head), 0.0) << c.name << ": nothing before the click";
      }
    }
  }
}

TEST(SynthBuffer, MasteringSetsLevelRemovesDcAndKeepsPeaksUnderTheCeiling) {
  StereoBuffer b(32000, 32000);
  for (size_t i = 0; i < b.frames(); ++i) {
    b.left[i] = 0.3f + 3.0f * std::sin(0.05f * i);
    b.right[i] = b.left[i];
  }
  // Once the offset is gone, a sine at 0.2 RMS peaks near 0.28, well under the ceiling, so the
  // level target can be met without limiting.
  b.master(0.2f, 0.9f);
  double mean = 0.0;
  for (float v : b.left) mean += v;
  EXPECT_NEAR(mean / b.frames(), 0.0, 0.01);
  EXPECT_LE(b.peak(), 0.9f);
  EXPECT_NEAR(b.rms(), 0.2f, 0.03f);
}

// The hat and the lead's noise bring in randomness, so each build must seed it alike. The samples
// are compared exactly, with no tolerance.
TEST(SynthDeterminism, SameRecipeSameSamples) {
  auto make = [] {
    Sequence s(32000, 128, 4);
    Instrument hat;
    hat.drum = Drum::hat;
    Instrument lead;
    lead.noise = 0.2f;
    for (int i = 0; i < 8; ++i) s.drum(hat, i * 0.5);
    s.note(lead, 0, 2, 64);
    StereoBuffer b = s.render(true);
    reverb(b, ReverbSettings{}, true);
    return b;
  };
  StereoBuffer a = make(), b = make();
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
}

TEST(WavFile, WritesAPlayableHeaderAndClampedSamples) {
  auto path = std::filesystem::temp_directory_path() / "quendal-wav-test.wav";
  // Six samples in two channels are three frames, 12 bytes of 16-bit data after the 44-byte
  // header.
  std::vector<float> s = {0.0f, 0.5f, -2.0f, 2.0f, NAN, -0.5f};
  ASSERT_TRUE(write_wav(path, s, 22050, 2));
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(bytes.size(), 44u + 12u);
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
  EXPECT_EQ(u32(4), 36u + 12u);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(40), 12u);
  // 0.5 * 32767 = 16383.5, which rounds up. Full scale is 32767 both ways, so the clamped minimum
  // is -32767, not -32768.
  EXPECT_EQ(i16(44 + 2), 16384);
  EXPECT_EQ(i16(44 + 4), -32767) << "out-of-range samples are clamped";
  EXPECT_EQ(i16(44 + 6), 32767);
  EXPECT_EQ(i16(44 + 8), 0) << "NaN is written as silence";
  EXPECT_FALSE(write_wav("/nonexistent-dir/x.wav", s, 22050, 2));
  std::filesystem::remove(path);
}

// A recording the process never closes (killed, or a disk that filled up) still says in
// its header how much sound it holds; a write the disk refuses is a failure with the
// system's reason, never a recording said to be whole.
TEST(WavFile, ARecordingSaysItsLengthAtEveryAppendAndFailsLoudly) {
  // The process id keeps test runs going on at the same time from sharing one file.
  auto path = std::filesystem::temp_directory_path() / ("quendal-wav-open-" + std::to_string(::getpid()) + ".wav");
  std::vector<float> block(2 * 441, 0.25f);
  {
    WavWriter w(path, 44100, 2);
    for (int i = 0; i < 10; ++i) w.append(block.data(), 441);
    // Reads the file through a second stream while the writer is still open, so it sees only what
    // has left the writer's buffers. A file shorter than a header counts as 0 and fails the check.
    auto header_says = [&] {
      std::ifstream f(path, std::ios::binary);
      std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
      return b.size() < 44 ? 0u : unsigned(b[40] | b[41] << 8 | b[42] << 16 | b[43] << 24);
    };
    EXPECT_EQ(header_says(), 10u * 441u * 4u) << "before any close";
    EXPECT_TRUE(w.close());
  }
  {
    // Room for the header and three blocks of 441 four-byte frames, so the fourth append is
    // refused. Declared before the writer, the limit is still in force when the writer is
    // destroyed.
    quendal::testing::FileSizeLimit full(44 + 4 * 441 * 3);
    WavWriter w(path, 44100, 2);
    for (int i = 0; i < 10; ++i) w.append(block.data(), 441);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.error(), "write: File too large");
    EXPECT_FALSE(w.close());
    // The seven refused blocks must not be counted, and the error must outlast the later appends.
    EXPECT_EQ(w.frames(), 3u * 441u) << "what the disk took";
  }
  // Read after the writer is gone. The three blocks also show that the second writer replaced the
  // ten written before.
  auto read = read_wav(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->samples.size(), 3u * 441u * 2u) << "the header matches what is there";
  std::filesystem::remove(path);
}
