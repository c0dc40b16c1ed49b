// The page plays the songs itself (an <audio> element, started by the Play
// click the browser asks for), so the run on the page has no song control:
// it is always given none and never calls these.

#include <cstdlib>

#include "playback/song_control.h"

namespace qv::playback {

void SongControl::StopSong() {
    std::abort();
}
void SongControl::StartMusic() {
    std::abort();
}

}  // namespace qv::playback
