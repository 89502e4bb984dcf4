// What the capture tests share: a small but complete data tree written with the format
// writers, whole runs of the program, and PNG/WAV readers for what a capture leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every file the six loading stages and the scenes read, under root/data: coloured
// pictures, a small model, sky boxes, camera paths that move, the block text font,
// the timeline `script`, and music of `musicSeconds` that is silent except for a
// tone that starts at `toneAtSeconds` (negative: no tone).
void WriteShowData(const std::string& root, const std::string& script, double musicSeconds,
                   double toneAtSeconds = -1);

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the current directory headless (offscreen video, dummy audio)
// with `environment` settings ("NAME=value ...") before it; killed after ten minutes.
ProgramRun RunDriftmark(const std::string& arguments, const std::string& environment = "");

// The name a capture gives frame k: "frame%06d.png".
std::string FrameName(int frame);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // top row first
};

// False when the file is not an 8-bit RGB PNG.
bool ReadPng(const std::string& path, RgbImage* image);

struct WavAudio {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved
};

// False when the file is not a 16-bit PCM WAV as the capture writes it.
bool ReadWav(const std::string& path, WavAudio* audio);

// Index of the first sample frame louder than `threshold`, or -1.
int64_t FirstLoudFrame(const std::vector<int16_t>& samples, int channels, int threshold = 2000);

// ffprobe's view of a video file (packets counted, so `frames` is exact).
struct Probe {
    std::string format;
    double duration = 0;
    std::string videoCodec;
    int width = 0, height = 0;
    std::string frameRate;
    long frames = 0;
    std::string audioCodec;
    double audioDuration = 0;
    int audioStreams = 0;
};
Probe ProbeVideo(const std::string& path);
