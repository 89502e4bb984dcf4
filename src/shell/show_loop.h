// Loop mode (--loop), for a screen left running at a party or in a gallery: when the
// show ends it starts again from its first frame, the music from its start with it,
// until a key, a click or a stop signal ends it the usual way. The dialog and the
// loading are not repeated: every resource stays loaded, so a loop costs nothing new.
//
// DRIFTMARK_LOOP_STATS=PATH appends one line per finished loop, for the soak test and
// the loop benchmark: what the process holds (resident memory, open descriptors,
// threads), the live GL objects, and hashes of the loop's first frames and of all of
// its frames.
#pragma once

#include <cstdint>

namespace driftmark {

// After a frame that ended the show: true when it starts again instead (--loop); the
// next frame is then the first of the next loop.
bool RestartShowLoop();

// After a shown frame is drawn, before it is presented: notes it for the loop's stats.
void NoteShownFrame();

// Frames of the loops before this one (0 in the first loop): the message loop counts
// test input frames over the whole run.
int64_t FramesBeforeThisLoop();

}  // namespace driftmark
