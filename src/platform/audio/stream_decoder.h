// A device stream's decoder: libvorbisfile, then a converter from each link's own
// format to the device's (link_converter.h), into a ring that a thread of its own keeps up to a second and a half ahead of
// the play position. The device callback only reads the ring, so a slow decode or a
// busy machine never reaches the device.
//
// The file, the converter and the ring's producer side belong to whoever holds `mutex`:
// the decoder thread, or the caller while it seeks. The ring's consumer side and
// `allQueued` are the callback's.
#pragma once

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/link_converter.h"
#include "platform/audio/sample_ring.h"

namespace driftmark {

struct StreamDecoder {
    OggVorbis_File file{};
    bool fileOpen = false;
    int rate = 0;                          // the device's frames a second
    int frameBytes = 0;                    // bytes of one device frame
    std::unique_ptr<LinkConverter> converter;  // each link's format -> device format
    bool decodeEnded = false;              // ov_read reported the end
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::thread thread;
    std::unique_ptr<SampleRing> ring;
    std::atomic<bool> allQueued{false};  // the track's last frame is in the ring
};

// Opens the file; false when it is not Ogg Vorbis (the decoder can still be closed).
bool DecoderOpenFile(StreamDecoder* decoder, const char* path);

// Makes the converter to `device`'s format and decodes the first half second into the
// ring; false when SDL cannot convert some link's format. No thread yet: the fuzz target
// drives the decoding from here on by seeking.
bool DecoderPrepare(StreamDecoder* decoder, const SDL_AudioSpec& device);

// DecoderPrepare, then starts the thread.
bool DecoderStart(StreamDecoder* decoder, const SDL_AudioSpec& device);

// One step of the thread's work (caller holds the mutex): moves converted audio into the
// ring and decodes a chunk where there is room; false when there is nothing to do until
// audio is taken from the ring.
bool DecoderStep(StreamDecoder* decoder);

// Moves the file to `milliseconds` (in whichever link holds that time) and decodes the first quarter second from there into
// `first` (caller holds the mutex); false when the file cannot seek there. The ring
// still plays the old position until DecoderRefill.
bool DecoderSeek(StreamDecoder* decoder, int milliseconds, std::vector<uint8_t>* first);

// Empties the ring and puts `first` in it (caller holds the mutex and keeps the
// callback out).
void DecoderRefill(StreamDecoder* decoder, const std::vector<uint8_t>& first);

// Ends the thread, frees the converter and closes the file.
void DecoderClose(StreamDecoder* decoder);

}  // namespace driftmark
