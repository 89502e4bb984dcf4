// The capture's progress line on stderr: frame, scene, percent, speed and time left.
#pragma once

#include <cstdint>
#include <string>

namespace driftmark {

struct CaptureProgress {
    int64_t frame = 0;        // frames written so far
    int64_t totalFrames = 0;  // expected length of the show; 0 when unknown
    int scene = 0;            // scene type of the current timeline row; 0 for none
    double fps = 0;           // frames written per second of wall time
};

// For example "capture: frame 1234/15840, scene 5, 7.8 %, 58.2 fps, 4:12 left".
std::string FormatCaptureProgress(const CaptureProgress& progress);

// Frames of a show whose last scene row ends at endMs of music time, at fps.
int64_t ExpectedFrames(int endMs, int fps);

}  // namespace driftmark
