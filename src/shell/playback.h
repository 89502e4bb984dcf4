// Playback range and viewing controls: which frames are shown, which are played with
// drawing off, and --dev's pause, step and seek with its one-line HUD.
//
// Exact state without drawing: a frame before the shown range (--from, or the target
// of a seek ahead) is played in full, timeline, scene inits, camera and text keys,
// music position and all, while the rasterizer discards everything it would draw
// (GL_RASTERIZER_DISCARD, or a zero scissor where the driver lacks it). So with a
// fixed step, frame k of a --from run is frame k of a full run. The screen grabs of
// the glow scenes read a stale picture in such frames; that is harmless because every
// frame starts with a clear and every grab is used only in the frame that makes it,
// after making it.
//
// The time itself (held, stepped, seeked, the row starts) is the timeline's show
// clock (timeline/show_clock); this module maps the keys onto it, switches drawing off
// and reports. Seeking back replays from the start: the program starts itself again
// with --from (shell/relaunch), since nothing less resets every scene.
#pragma once

namespace driftmark {

// Before a frame would be painted: false while paused (nothing to paint; the message
// loop waits for input).
bool PlaybackWantsFrame();

// Start of a frame, before its clear: true when it is played with drawing off (and
// drawing is off now).
bool BeginPlaybackFrame();

// After the frame clock has advanced: true when this frame lies at or after --to, so
// the run ends instead of playing it.
bool PlaybackRangeEnded();

// After the frame (its state popped): drawing back on after a frame played with
// drawing off; row bookkeeping.
void EndPlaybackFrame(bool hidden);

// --dev: draws the HUD line over the shown frame. Nothing otherwise.
void DrawPlaybackHud();

// --dev: a character or a PlatformKey from the main window. True when it was a
// viewing control.
bool PlaybackChar(int character);
bool PlaybackKey(int key);

// True while frames are played ahead with drawing off.
bool PlaybackSeeking();

// The show starts again (--loop): the range, pause and HUD start afresh with the next
// frame, as on the first one.
void RestartPlayback();

}  // namespace driftmark
