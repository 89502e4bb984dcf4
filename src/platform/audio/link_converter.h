// Converting the links of a chained Ogg file to one output format.
//
// Every link of a chain may have its own rate and channels. Audio goes in with the
// format of the link it came from; when that format changes, the converter for the old
// one is flushed (its last output stays ahead of the new link's) and a fresh one is
// made, so no link plays in another's format and no resampler state leaks across.
// Links of one format go through one converter, continuously, as one stream would.
//
// SDL 2's stream resampler has two faults worked round here. Each put restarts its
// output clock and drops the fraction of a frame left over, so audio goes in only in
// blocks whose length at the output rate is a whole number of frames. And its flush
// gives nothing after puts that bypassed its staging buffer, so the end of a run of
// audio is pushed out with silence and cut at the length the input makes at the output
// rate. A second of audio in is thus a second out, to the frame.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

class LinkConverter {
public:
    // Input samples are `inFormat` at each link's own rate and channels; output is
    // `outFormat` with `outChannels` at `outRate`.
    LinkConverter(SDL_AudioFormat inFormat, SDL_AudioFormat outFormat, int outChannels, int outRate);
    ~LinkConverter();
    LinkConverter(const LinkConverter&) = delete;
    LinkConverter& operator=(const LinkConverter&) = delete;

    // Whether a link of this format can be converted (SDL makes a converter for it).
    bool Accepts(int rate, int channels) const;

    // Adds whole frames of a link of the given format; false when no converter can be
    // made for it.
    bool Put(const void* data, int bytes, int rate, int channels);

    // Converts everything held back: the end of a link or of the track. A later Put
    // starts afresh.
    void Flush();

    // Drops everything held; the next Put starts a fresh converter (a seek).
    void Clear();

    // Output bytes ready, and up to `bytes` of them taken (whole output frames when
    // `bytes` is a multiple of the frame size).
    int Available() const;
    int Get(void* out, int bytes);

    int OutputFrameBytes() const { return SDL_AUDIO_BITSIZE(outFormat_) / 8 * outChannels_; }

private:
    bool Start(int rate, int channels);
    bool PutBlocks(bool all);
    void Finish();
    int StreamAvailable() const;
    void Release();

    SDL_AudioFormat inFormat_;
    SDL_AudioFormat outFormat_;
    int outChannels_;
    int outRate_;

    SDL_AudioStream* stream_ = nullptr;
    int inRate_ = 0;          // the format `stream_` converts from
    int inChannels_ = 0;
    int blockFrames_ = 0;     // input frames per put (resampling only)
    std::vector<uint8_t> staged_;  // input not yet a whole block
    int64_t framesIn_ = 0;    // input frames put since `stream_` was made
    int64_t framesOut_ = 0;   // output frames taken from it
    bool finished_ = false;   // flushed: output stops at the input's length

    std::vector<uint8_t> tail_;  // the previous stream's last output, played first
    size_t tailRead_ = 0;
};

}  // namespace driftmark
