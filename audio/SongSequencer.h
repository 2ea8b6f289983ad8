#pragma once
// The one sequencer every song goes through: it reads a song of the table and writes the
// notes of its sections, in their order, into a score that is played as a stream (the
// notes are rendered only while the song plays).
#include <memory>

#include "audio/SongTable.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/synth_score.h"

namespace clips::songs {

// The score of one pass through the song (every section in its order).
std::shared_ptr<engine::synth::Score> score_of(const Song& song, int rate = kit::kMusicRate);
// A streamed, looping clip of the song (its score is written when it first plays).
engine::ClipPtr play(const Song& song);

// Where each section of the order begins, in seconds, with its name: for measuring.
struct SectionTime {
  std::string name;
  double start, seconds;
};
std::vector<SectionTime> section_times(const Song& song);

}  // namespace clips::songs
