// The audio track of a capture: the music as a listener would hear it alongside the
// captured frames, written as a 16-bit PCM WAV file.
//
// Frame k of a capture at N fps covers the samples floor(k·rate/N) up to
// floor((k+1)·rate/N), so any number of frames adds up to exactly their length. The
// music is read from where it plays at each frame: normally the next samples after the
// last frame's, but when the music position jumps (a timeline row rewinds the music)
// the track jumps with it.
#pragma once

#include <cstdint>
#include <string>

namespace driftmark {

// Where each frame's samples come from; pure bookkeeping, no files.
class AudioFollower {
public:
    AudioFollower(int rate, int fps) : rate_(rate), fps_(fps) {}

    // For frame `frame` while the music reads `musicMs`: the first sample to take
    // (*source) and how many (*count).
    void Next(int64_t frame, int musicMs, int64_t* source, int* count);

private:
    int rate_;
    int fps_;
    int64_t nextSource_ = 0;   // continuation of the previous frame's samples
};

// Opens the music (silence at 44.1 kHz stereo when it cannot be read; *warning says
// so) and creates the WAV file. False with a reason when the file cannot be created.
bool OpenCaptureAudio(const char* musicPath, const std::string& wavPath, int fps,
                      std::string* warning, std::string* error);

// Appends the samples of one captured frame. False with a reason on a write error.
bool AddCaptureAudioFrame(int64_t frame, int musicMs, std::string* error);

// Counts a frame played before the captured range (--from) without writing it, so
// the first captured frame's samples are the ones a full run gives it.
void SkipCaptureAudioFrame(int64_t frame, int musicMs);

// Completes the WAV header and closes the file. False with a reason.
bool CloseCaptureAudio(std::string* error);

// Sample frames written so far, and the track's rate.
int64_t CaptureAudioFrames();
int CaptureAudioRate();

}  // namespace driftmark
