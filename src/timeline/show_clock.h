// Show clock: the time the show stands at, and the moves a viewer makes on it: pause,
// step, seek ahead to a time or to a row, and the start of each row seen so far.
//
// A run without a fixed step holds its clock while frames are played ahead or the show
// stands paused: the frame clock steps at kSteppedFps and the music falls silent and
// follows it (timeline/music). Both run freely again once the show plays on, from the
// time reached. A fixed-step run always has that clock, so holding changes nothing in it.
// Seeking only goes ahead: the frames up to the target are played in full, and the caller
// decides what they look like (drawing off) and what to do about a time behind.
#pragma once

namespace driftmark {

// Step of the frames a run without a fixed step plays ahead or steps while paused.
constexpr int kSteppedFps = 60;

// The show begins (its first frame is next), paused or not. fixedFps > 0 is the run's
// fixed step. With fromSeconds > 0 the show is played from time 0 up to there on the
// stepped clock, as a fixed-step run at kSteppedFps has it.
void StartShowClock(int fixedFps, double fromSeconds, bool paused);

// The show begins at a row (an index, > 0): played from time 0 as with fromSeconds,
// until the first frame of that row, which is the first one shown. Unlike a seek to a
// row while the show plays, the frame that enters the row is known before it runs.
void StartShowClockAtRow(int fixedFps, int row, bool paused);

// Back to the state before StartShowClock, for a show that plays again.
void RestartShowClock();

// The current frame's time in seconds (exact for a fixed step), and the current row.
double ShowSeconds();
int ShowRow();

// Pausing holds the clock; resuming lets it run, unless a seek is still under way.
void PauseShow();
void ResumeShow();
bool ShowPaused();

// Seeks ahead: frames are played until the first one at or after seconds. False, and
// nothing changes, when that time lies behind the next frame.
bool SeekShow(double seconds);
// Seeks ahead until row is the current row. False, and nothing changes, when row is
// past the last one.
bool SeekShowToRow(int row);
// True while a seek is under way (its frames are not the ones to show), and its target:
// a row (>= 0), or else a time in seconds.
bool ShowSeeking();
int ShowSeekTargetRow();
double ShowSeekTargetSeconds();
// Before a frame while seeking: true when that frame is the seek's target. The seek is
// over then; the target frame still runs on the stepped clock, so it has the target's
// time, and the clock runs freely again after it (EndShowFrame).
bool ShowSeekDone();

// Time (s) at which row first became current in this run; 0 for a row not yet reached.
double RowStartSeconds(int row);

// After each frame: notes where rows begin and, after a seek's target frame was shown,
// lets the clock run freely again.
void EndShowFrame(bool shown);

}  // namespace driftmark
