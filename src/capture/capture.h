// Capture: the show rendered offline, every frame at a fixed step of 1/N s, written as
//  - numbered PNG frames (frame000000.png, ...) with the music as "music.wav" beside
//    them, when the capture path is a directory (made if missing), or
//  - a video with the music (H.264 and AAC through ffmpeg) when it ends in .mp4/.mkv;
//    with --pcm-audio a .mkv keeps the music as 16-bit PCM, so videos of ranges
//    (--from/--to) can be joined without a seam and their music encoded once.
//
// For tests: DRIFTMARK_CAPTURE_FRAMES="N,N,..." makes a PNG capture render every frame
// but write only the frames with those numbers.
//
// A capture runs unattended: no dialog, a window of the picture's size (the offscreen
// video driver works too), no sound device (the music clock follows the frame clock).
// Frames are read back after each frame (capture_readback) and stored top row first.
//
// Output sizes: any WxH. The show's picture is 4:3 (its full-screen overlays and glow
// pass fill a 4:3 view), so it is rendered at the largest 4:3 size that fits and
// centred with black bars: pillar-boxed for wider outputs, letter-boxed for taller ones.
#pragma once

#include "core/settings.h"

#include <string>

namespace driftmark {

// Where the picture sits in an output frame.
struct CaptureLayout {
    int outputWidth = 0, outputHeight = 0;
    int pictureWidth = 0, pictureHeight = 0;   // the size the show renders at
    int x = 0, y = 0;                           // offset of the picture, from the top left
};
CaptureLayout LayoutForOutput(int width, int height);

// Fixed frame rate when --capture gives none.
constexpr int kDefaultCaptureFps = 60;

// What --capture asks for.
struct CaptureRequest {
    std::string path;           // a directory for PNG frames, or a .mp4/.mkv file
    PixelSize output;           // the size of each written frame
    int fixedFps = 0;           // 0: kDefaultCaptureFps
    bool pcmAudio = false;
    bool lossless = false;      // a .mkv kept lossless: FFV1 in RGB and FLAC
    double fromSeconds = 0;     // the range written (--from/--to); toSeconds < 0: to the end
    double toSeconds = -1;
};

// Checks the path (and that ffmpeg exists for a video) and readies the capture. False
// with one error line.
bool PrepareCapture(const CaptureRequest& request, std::string* error);

// The settings a capture runs with, from those chosen: frames of the asked output
// size around the largest 4:3 picture that fits it, a fixed step (default 60 fps), a
// window, no sound device.
Settings CaptureSettings(Settings chosen, const CaptureRequest& request);

// True after a successful PrepareCapture, until FinishCapture.
bool CaptureActive();

// Captures the frame just rendered; called by the frame loop after the frame, before
// the buffers are swapped, with the show's context current. The frame's sound is
// written at once; its picture is copied at once, read back during the next call and
// written by the capture's worker threads (capture_queue). Fatal on a write error,
// the workers' included.
void CaptureFrame();

// Writes the pictures still being read back and waits for the workers; the end
// sequence calls it while the show's context still exists.
void FlushCapture();

// A frame played with drawing off before the range (--from): nothing is written, but
// the audio track keeps count, so the music of the first written frame is a full
// run's.
void CaptureHiddenFrame();

// Completes the output (WAV header; for a video, the encoder's end and the mux) and
// prints where it went. False, with the reason on stderr, when the video could not be
// made. True when no capture ran.
bool FinishCapture();

}  // namespace driftmark
