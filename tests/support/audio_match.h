// Compares what a sound server played (a monitor recording) with the decoded track, and
// a program's clock trace with the recording's timeline.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The whole track decoded to interleaved 16-bit frames (empty when it cannot be read).
std::vector<int16_t> DecodeTrack(const std::string& path, int* rate, int* channels);

// Stereo white noise written as Ogg Vorbis: every stretch of it is unique, so a window
// of the recording tells exactly which part of the track it is.
bool WriteNoiseTrack(const std::string& path, double seconds, uint32_t seed = 1);

struct TrackMatch {
    bool found = false;          // the recording contains the track at all
    int64_t offset = 0;          // recording frame − track frame, at the first window
    int64_t firstFrame = 0;      // recording frames [firstFrame, endFrame) were checked
    int64_t endFrame = 0;
    int windows = 0;             // windows checked
    std::vector<std::string> faults;  // one line per gap, repeat or damaged window
    int gaps = 0;
    int repeats = 0;
    // Where the offset changed: {first recording frame of the window, new offset}.
    std::vector<std::pair<int64_t, int64_t>> shifts;
};

// Checks every `windowFrames` window of the recording, from the track's first heard
// frame to the last loud frame, against the track at one offset (each sample within
// `tolerance`). A window that does not match is looked up nearby: a later match is a
// gap (silence or lost audio inserted), an earlier one a repeat; checking goes on at
// the new offset, so each dropout is counted once. The last `tailFrames` heard are left
// out: closing the output may cut what it still held.
TrackMatch MatchRecording(const std::vector<int16_t>& recording, const std::vector<int16_t>& track,
                          int channels, int windowFrames, int64_t tailFrames = 0, int tolerance = 4);

// Track frame heard at recording frame `frame`, given the match (the offset in force
// there: a gap before it delays everything after).
double HeardTrackFrame(const TrackMatch& match, double frame);

struct ClockSample {
    double seconds = 0;  // steady clock, midway through the reading
    double ms = 0;       // the clock's reading
    double spanMs = 0;   // how long the reading took (a thread preempted meanwhile: long)
};

struct ClockComparison {
    int samples = 0;            // readings compared
    int untimed = 0;            // readings left out: they took longer than allowed
    double jitterMs = 0;        // largest distance of a reading from the straight line
                                // through the readings of the second around it
    double jitterAtMs = 0;      // the clock's reading where that distance was
    double slope = 0;           // of the line through all readings, clock ms per real ms
    double offsetMs = 0;        // median of clock − heard
    double offsetSpreadMs = 0;  // largest distance of clock − heard from that median
};

// `heardMs(seconds)` is the track position heard at that steady time. A reading that
// took longer than `maxSpanMs` has no time stamp worth the name and is left out.
ClockComparison CompareClock(const std::vector<ClockSample>& trace,
                             const std::function<double(double)>& heardMs, double maxSpanMs = 1.0);

// Reads a trace written by the program ("seconds ms span-ms" per line).
std::vector<ClockSample> ReadClockTrace(const std::string& path);
