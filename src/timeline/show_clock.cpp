// Show clock: holding and stepping the frame clock and the music, seeks, row starts.
#include "timeline/show_clock.h"

#include "core/frame_clock.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"

namespace driftmark {

namespace {

struct ShowClock {
    int fixedFps = 0;
    bool paused = false;
    bool seeking = false;        // frames are played ahead
    double targetTime = 0;       // ... until the first frame at or after it
    int targetRow = -1;          // ... or until this row is current
    bool rowFirstFrame = false;  // ... shown from the frame that enters it (a start row)
    bool held = false;           // no fixed step: clock stepped, music held
    bool releaseAfterFrame = false;   // ... until the seek's target frame has run
    int lastRow = -1;
    double rowStart[kSequenceRows] = {};   // time of each row's first frame
};

ShowClock showClock;

void HoldClock(bool fromZero) {
    if (showClock.fixedFps > 0 || showClock.held) return;
    StepFrameClock(kSteppedFps, fromZero);
    MusicHold(fromZero);
    showClock.held = true;
}

void ReleaseClock() {
    if (!showClock.held || showClock.paused || showClock.seeking) return;
    RunFrameClockFreely();
    MusicPlayOn();
    showClock.held = false;
}

void StartSeek(double time, int row) {
    showClock.seeking = true;
    showClock.targetTime = time;
    showClock.targetRow = row;
    showClock.rowFirstFrame = false;
    HoldClock(false);
}

// Whether the frame about to run moves the timeline into `row`: the sequencer moves on
// when the music time reaches the current row's end, one row a frame.
bool NextFrameEntersRow(int row) {
    const int current = sequencer.currentRow;
    if (row != current + 1 || current >= kSequenceRows - 1) return false;
    return MusicTimeAtFrame(static_cast<float>(NextFrameTime())) >= sequencer.rows[current].time;
}

bool TargetReached() {
    if (showClock.targetRow >= 0)
        return sequencer.currentRow >= showClock.targetRow ||
               (showClock.rowFirstFrame && NextFrameEntersRow(showClock.targetRow));
    return AtOrAfter(NextFrameTime(), showClock.targetTime);
}

void NoteRowStart() {
    const int row = sequencer.currentRow;
    if (row == showClock.lastRow || row < 0 || row >= kSequenceRows) return;
    showClock.rowStart[row] = ShowSeconds();
    showClock.lastRow = row;
}

}  // namespace

void StartShowClock(int fixedFps, double fromSeconds, bool paused) {
    showClock.fixedFps = fixedFps;
    showClock.paused = paused;
    // A show that starts paused or ahead stands on the stepped clock from its first
    // frame; a paused one running on the wall clock would jump on resume.
    if (paused || fromSeconds > 0) HoldClock(true);
    if (fromSeconds > 0) StartSeek(fromSeconds, -1);
}

void StartShowClockAtRow(int fixedFps, int row, bool paused) {
    StartShowClock(fixedFps, 0, paused);
    if (row <= 0) return;
    HoldClock(true);
    StartSeek(0, row);
    showClock.rowFirstFrame = true;
}

void RestartShowClock() { showClock = ShowClock(); }

double ShowSeconds() { return CurrentFrameTime(); }

int ShowRow() { return sequencer.currentRow; }

void PauseShow() {
    showClock.paused = true;
    HoldClock(false);
}

void ResumeShow() {
    showClock.paused = false;
    ReleaseClock();
}

bool ShowPaused() { return showClock.paused; }

bool SeekShow(double seconds) {
    if (!AtOrAfter(seconds, NextFrameTime())) return false;
    StartSeek(seconds, -1);
    return true;
}

bool SeekShowToRow(int row) {
    if (row >= kSequenceRows) return false;
    StartSeek(0, row);
    return true;
}

bool ShowSeeking() { return showClock.seeking; }

int ShowSeekTargetRow() { return showClock.targetRow; }

double ShowSeekTargetSeconds() { return showClock.targetTime; }

bool ShowSeekDone() {
    if (!showClock.seeking || !TargetReached()) return false;
    showClock.seeking = false;
    showClock.releaseAfterFrame = true;
    return true;
}

double RowStartSeconds(int row) {
    if (row < 0 || row >= kSequenceRows) return 0;
    return showClock.rowStart[row];
}

void EndShowFrame(bool shown) {
    NoteRowStart();
    if (!shown || !showClock.releaseAfterFrame) return;
    showClock.releaseAfterFrame = false;
    ReleaseClock();
}

}  // namespace driftmark
