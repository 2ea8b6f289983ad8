#pragma once
// A piece of music as tracks of notes, and the stream that plays it: the notes of each
// block are rendered as the block is made (identical notes once, as a sampler would), the
// tracks' echoes and the room run on from block to block, and the mix is levelled and
// rounded off at its ceiling. Nothing longer than the notes sounding now is ever in
// memory, however long the piece. Past the end the piece starts again, with the tails of
// its last notes and the room still ringing, so the repeat has no seam.
//
//   auto score = std::make_shared<Score>(32000);
//   score->tracks.push_back({drums_sequence, 1.0f});
//   ClipPtr song = make_score_clip(score, "Song1");   // a streamed, looping clip
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_sequence.h"

namespace engine::synth {

struct ScoreTrack {
  Sequence notes;
  float gain = 1.0f;
  std::optional<EchoSettings> echo;
};

struct Score {
  explicit Score(int sample_rate = 32000) : rate(sample_rate) {}
  int rate;
  std::vector<ScoreTrack> tracks;  // all as long as the first
  std::optional<ReverbSettings> room;
  float gain = 1.0f;       // the whole mix, set so the piece sounds at its loudness
  float ceiling = 0.95f;   // peaks are rounded off below this
  // One pass through the piece, in frames.
  size_t frames() const { return tracks.empty() ? 0 : tracks.front().notes.frames(); }
};

// A stream of the score from its start.
std::unique_ptr<AudioStream> open_score(std::shared_ptr<const Score> score);
// A streamed stereo clip of the score, one pass long.
ClipPtr make_score_clip(std::shared_ptr<const Score> score, std::string name);

}  // namespace engine::synth
