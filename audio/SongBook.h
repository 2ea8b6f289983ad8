#pragma once
// The game's songs, as data: the menu track and the five race songs.
#include <vector>

#include "audio/SongTable.h"

namespace clips::songs {

// Index 0 is the menu track; 1 to 5 are the race songs in playlist order.
const std::vector<Song>& song_book();

}  // namespace clips::songs
