// Measures a recorded race mix (--record-audio): finds the race's start by the opening
// clip, which song plays after it, and prints the loudness of the opening and of every
// section the song played, the quietest moment around the launch at "GO", and how long
// the song ran before it repeated.
#include "tools/render_audio/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/GameClips.h"
#include "audio/SongBook.h"
#include "audio/SongSequencer.h"
#include "engine/audio/wav_file.h"

namespace render_audio {

namespace {

// The race shows "GO" this long after its scene starts.
constexpr double kGo = 4.5;

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

std::vector<float> mono(const std::vector<float>& interleaved, int channels) {
  std::vector<float> out(interleaved.size() / static_cast<size_t>(channels));
  for (size_t i = 0; i < out.size(); ++i) {
    float s = 0.0f;
    for (int c = 0; c < channels; ++c) s += interleaved[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
    out[i] = s / static_cast<float>(channels);
  }
  return out;
}

// Averages blocks of `n` samples: a cheap look at the low end, for finding things.
std::vector<float> decimate(const std::vector<float>& s, size_t n) {
  std::vector<float> out(s.size() / n);
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) sum += s[i * n + k];
    out[i] = static_cast<float>(sum / static_cast<double>(n));
  }
  return out;
}

// Normalized correlation of `pattern` with `s` at `at`.
double correlation(const std::vector<float>& s, size_t at, const std::vector<float>& pattern) {
  if (at + pattern.size() > s.size()) return 0.0;
  double dot = 0.0, a = 0.0, b = 0.0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    dot += double(s[at + i]) * pattern[i];
    a += double(s[at + i]) * s[at + i];
    b += double(pattern[i]) * pattern[i];
  }
  return a > 0.0 && b > 0.0 ? dot / std::sqrt(a * b) : 0.0;
}

// Where `pattern` fits `s` best between `from` and `to`, with the fit.
std::pair<size_t, double> best_fit(const std::vector<float>& s, const std::vector<float>& pattern, size_t from,
                                   size_t to) {
  std::pair<size_t, double> best{from, -1.0};
  for (size_t at = from; at < to && at + pattern.size() <= s.size(); ++at) {
    double c = correlation(s, at, pattern);
    if (c > best.second) best = {at, c};
  }
  return best;
}

double rms(const std::vector<float>& s, double from, double to, int rate) {
  size_t a = static_cast<size_t>(std::max(0.0, from) * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
  if (b <= a) return 0.0;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

// A clip as the mix would hold it: mono at the recording's rate (nearest sample).
std::vector<float> at_rate(const engine::ClipPtr& clip, double seconds, int rate) {
  auto frames = static_cast<size_t>(seconds * clip->sample_rate());
  std::vector<float> m = mono(clip->render(frames), clip->channels());
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = m[std::min(m.size() - 1, static_cast<size_t>(double(i) * clip->sample_rate() / rate))];
  return out;
}

}  // namespace

int measure(const std::filesystem::path& file) {
  auto wav = engine::read_wav(file);
  if (!wav) {
    std::fprintf(stderr, "%s: not a 16-bit WAV file\n", file.string().c_str());
    return 1;
  }
  const int rate = wav->rate;
  const std::vector<float> s = mono(wav->samples, wav->channels);
  const double length = double(s.size()) / rate;
  std::printf("%s: %.1f s at %d Hz\n", file.string().c_str(), length, rate);

  // The race's start: where the opening clip's first two seconds fit the mix best
  // (found at 1 kHz, then to the sample).
  const size_t k = static_cast<size_t>(rate / 1000);
  const std::vector<float> coarse = decimate(s, k);
  const std::vector<float> intro = at_rate(clips::RaceIntro(), 2.0, rate);
  const std::vector<float> intro_coarse = decimate(intro, k);
  auto [at_coarse, fit_coarse] = best_fit(coarse, intro_coarse, 0, coarse.size());
  auto [start, fit] = best_fit(s, intro, at_coarse * k > k ? at_coarse * k - k : 0, at_coarse * k + k);
  const double t0 = double(start) / rate;
  std::printf("race start (opening clip found, fit %.2f): %.2f s into the recording\n", fit, t0);
  const double go = t0 + kGo;

  // Which song: the one whose first five seconds fit the mix after "GO" best.
  int song = 0;
  double song_fit = -1.0;
  const size_t go_coarse = static_cast<size_t>(go * rate / static_cast<double>(k));
  for (int n = 1; n <= 5; ++n) {
    std::vector<float> head = decimate(at_rate(clips::Song(n), 5.0, rate), k);
    auto [where, c] = best_fit(coarse, head, go_coarse > 100 ? go_coarse - 100 : 0, go_coarse + 200);
    (void)where;
    if (c > song_fit) song = n, song_fit = c;
  }
  const auto& spec = clips::songs::song_book()[static_cast<size_t>(song)];
  std::printf("song: %s (fit %.2f), %.1f s per pass\n", spec.name.c_str(), song_fit, clips::Song(song)->length());

  // Loudness: the opening, then every section of the song as it played.
  std::printf("\n%-10s %8s %8s %10s\n", "part", "from s", "to s", "dBFS rms");
  std::printf("%-10s %8.1f %8.1f %10.1f\n", "opening", t0, go, db(rms(s, t0 + 0.2, go - 0.1, rate)));
  const double pass = clips::Song(song)->length();
  for (int round = 0; go + round * pass < length; ++round)
    for (const auto& sec : clips::songs::section_times(spec)) {
      double a = go + round * pass + sec.start, b = std::min(a + sec.seconds, length);
      if (a >= length) break;
      std::printf("%-10s %8.1f %8.1f %10.1f%s\n", sec.name.c_str(), a, b, db(rms(s, a, b, rate)),
                  round > 0 && sec.start == 0.0 ? "   (again from the top)" : "");
    }

  // The launch (the pedals open a second after "GO"): the quietest quarter second from
  // half a second before "GO" to two seconds after.
  double quietest = 1.0, when = go;
  for (double t = go - 0.5; t < go + 2.0; t += 0.01) {
    double r = rms(s, t, t + 0.25, rate);
    if (r < quietest) quietest = r, when = t;
  }
  std::printf("\nlaunch: quietest 0.25 s from GO-0.5 to GO+2 s: %.1f dBFS at GO%+.2f s (song around it %.1f dBFS)\n",
              db(quietest), when - go, db(rms(s, go, go + 10.0, rate)));

  // The repeat: where twenty seconds of the song fit again, sought from twenty seconds on.
  // A bar or a section comes back too, but only the whole piece coming round again puts
  // every part of it back at the same distance: the stretches (two at least) must agree.
  // (Sought at 200 Hz, then to the millisecond.)
  const size_t ks = static_cast<size_t>(rate / 200);
  const std::vector<float> slow = decimate(s, ks);
  const double slow_rate = double(rate) / double(ks), coarse_rate = double(rate) / double(k);
  std::vector<double> lags, fits;
  for (double into : {10.0, 35.0, 60.0}) {
    const size_t from = static_cast<size_t>((go + into) * slow_rate), window = static_cast<size_t>(20 * slow_rate);
    if (from + 2 * window >= slow.size()) break;
    std::vector<float> piece(slow.begin() + static_cast<long>(from), slow.begin() + static_cast<long>(from + window));
    // Every place the low end fits well is a candidate; the millisecond look, which hears
    // the tune as well as the groove, picks among them.
    std::vector<size_t> candidates;
    std::vector<double> fit_at(slow.size(), 0.0);
    for (size_t at = from + window; at + window <= slow.size(); ++at) fit_at[at] = correlation(slow, at, piece);
    for (size_t at = from + window + 1; at + window + 1 <= slow.size(); ++at)
      if (fit_at[at] > 0.6 && fit_at[at] >= fit_at[at - 1] && fit_at[at] >= fit_at[at + 1]) candidates.push_back(at);
    const size_t step = ks / k;  // coarse samples per slow sample
    const size_t from_ms = from * step;
    std::vector<float> fine(coarse.begin() + static_cast<long>(from_ms),
                            coarse.begin() + static_cast<long>(std::min(coarse.size(), from_ms + 5 * static_cast<size_t>(coarse_rate))));
    std::pair<size_t, double> best{0, -1.0};
    for (size_t c : candidates) {
      auto f = best_fit(coarse, fine, c * step > 2 * step ? c * step - 2 * step : 0, c * step + 2 * step);
      // At the full rate the tune and the cymbals count too: a verse that comes back with
      // its groove but a new tune fits less than the whole song coming round.
      const size_t at_full = f.first * k, from_full = from_ms * k;
      std::vector<float> full(s.begin() + static_cast<long>(from_full),
                              s.begin() + static_cast<long>(std::min(s.size(), from_full + static_cast<size_t>(rate) * 2)));
      auto g = best_fit(s, full, at_full > 2 * k ? at_full - 2 * k : 0, at_full + 2 * k);
      if (g.second > best.second) best = {g.first / k, g.second};
    }
    if (best.second < 0.0) break;
    lags.push_back((double(best.first) - double(from_ms)) / coarse_rate);
    fits.push_back(best.second);
    std::printf("repeat: %4.0f s into the song, the best fit again is %.3f s later (fit %.2f, of %zu candidates)\n",
                into, lags.back(), best.second, candidates.size());
  }
  // The distance most stretches agree on (a stretch too late in the recording to see the
  // song come round finds only a verse); the best fit among equals.
  size_t top = 0;
  int agree = 0;
  for (size_t i = 0; i < lags.size(); ++i) {
    int votes = 0;
    for (double l : lags) votes += std::fabs(l - lags[i]) < 0.1;
    if (votes > agree || (votes == agree && fits[i] > fits[top])) top = i, agree = votes;
  }
  if (agree >= 2)
    std::printf("repeat: the song comes round again after %.3f s (one pass is %.3f s)\n", lags[top], pass);
  else
    std::printf("repeat: no repeat of the whole song within the recording (one pass is %.3f s)\n", pass);
  return 0;
}

}  // namespace render_audio
