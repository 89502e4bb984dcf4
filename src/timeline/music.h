// Music stream: the show's one piece of music, whose play position is the timeline clock.
//
// Starts the sound layer with fixed settings, opens the track as a stream and plays it
// from the end of loading to the end of the show. With a fixed-step frame clock
// the play position follows the frame clock exactly.
#pragma once

#include <cstdio>

namespace driftmark {

struct SoundStream;

// The music's state, one record written by this module only (`musicState =
// MusicState();` after MusicClose starts afresh):
//  - musicStream: the open stream; written by MusicOpen and MusicClose, read by the
//    sequencer;
//  - soundStarted: true between a successful start of the sound layer and MusicClose;
//  - the position that follows the frame clock: followStartMs at frame time
//    followClockStart, and on from there. A fixed-step run's music always reads it
//    (stepped), so the run is frame-exact whatever the device does; MusicHold makes
//    any run read it for a while (held);
//  - the test-only clock trace (DRIFTMARK_MUSIC_TRACE) and whether this run began it.
struct MusicState {
    SoundStream* musicStream = nullptr;
    bool soundStarted = false;
    bool held = false;
    bool stepped = false;
    int followStartMs = 0;
    double followClockStart = 0;
    FILE* clockTrace = nullptr;
    bool traceStarted = false;
};
extern MusicState musicState;

// Where MusicOpen plays the music: heard, or silent with the position running on in
// real time (no device opened).
enum class MusicOutput { Sound, Silent };

// Starts the sound layer and opens the stream, waiting until it is ready; fatal when
// the layer cannot start or the file cannot be opened. Does nothing once started.
void MusicOpen(const char* path, MusicOutput output);

// Starts playback.
void MusicPlay();

// Stops and closes the stream and the sound layer; acts once per MusicOpen.
void MusicClose();

// The timeline clock: play time of musicStream in milliseconds (0 without a stream).
int MusicGetTime();

// The play time a frame of that frame time will read, while the music follows the
// frame clock (MusicGetTime otherwise): what lets a seek know a frame's row before it
// runs.
int MusicTimeAtFrame(float frameTime);

// Moves the stream's play position (0 restarts the music); nothing without a stream.
void MusicSetPosition(int milliseconds);

// Held music, for a run without a fixed step that plays frames ahead with drawing off
// or stands paused: the stream falls silent and its position follows the frame clock
// (from 0 at frameTime 0 with fromZero, else from where it stands), as a fixed-step run
// reads it; rewinds move it as usual. MusicPlayOn plays on from the position reached.
// Both do nothing in a fixed-step run, whose music always follows the frame clock.
void MusicHold(bool fromZero);
void MusicPlayOn();

}  // namespace driftmark
