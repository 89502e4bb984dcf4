// Capture audio: the music follower and a streaming WAV writer whose header is
// completed at the end.
#include "capture/capture_audio.h"

#include "platform/audio/pcm_track.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace driftmark {

namespace {

// Keeps the sound of one capture in a single shared record, which opening resets and each later
// call updates. Every frame, written or skipped, passes through the same follower in order,
// because each source position builds on the one before. Written frames then append their samples
// to the file. The header goes out twice: at opening with a length of zero, to reserve its 44
// bytes, and at closing with the real length.
constexpr int kSilentRate = 44100;
constexpr int kSilentChannels = 2;
constexpr uint32_t kWavHeaderSize = 44;

struct AudioOutput {
    PcmTrack* track = nullptr;
    FILE* file = nullptr;
    std::string path;
    int rate = kSilentRate;
    int channels = kSilentChannels;
    int fps = 60;
    // Counts sample frames (one sample for each channel), so the byte length is this times
    // channels times 2.
    int64_t framesWritten = 0;
    AudioFollower follower{kSilentRate, 60};
    std::vector<int16_t> buffer;
};

AudioOutput output;

// Puts the lowest byte first: 44100 (0xAC44) with size 4 becomes 44 AC 00 00. The size must not
// exceed 4, the width of the value.
void PutLE(std::vector<uint8_t>* bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 44-byte header of a PCM WAV file with dataBytes of samples.
std::vector<uint8_t> WavHeader(int rate, int channels, uint64_t dataBytes) {
    // A RIFF size field holds 32 bits: beyond that the header is capped (readers then
    // take the data to the end of the file).
    uint32_t data = dataBytes > 0xFFFFFFFFull - kWavHeaderSize ? 0xFFFFFFFFu - kWavHeaderSize
                                                                : static_cast<uint32_t>(dataBytes);
    std::vector<uint8_t> header;
    for (char c : std::string("RIFF")) header.push_back(static_cast<uint8_t>(c));
    // The RIFF size leaves out its own first 8 bytes, so it is data + 36; the cap above keeps this
    // sum within 32 bits.
    PutLE(&header, data + kWavHeaderSize - 8, 4);
    for (char c : std::string("WAVEfmt ")) header.push_back(static_cast<uint8_t>(c));
    PutLE(&header, 16, 4);
    PutLE(&header, 1, 2);   // PCM
    PutLE(&header, static_cast<uint32_t>(channels), 2);
    PutLE(&header, static_cast<uint32_t>(rate), 4);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    PutLE(&header, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLE(&header, static_cast<uint32_t>(channels * 2), 2);
    PutLE(&header, 16, 2);
    for (char c : std::string("data")) header.push_back(static_cast<uint8_t>(c));
    PutLE(&header, data, 4);
    return header;
}

// Overwrites the start of the file, then returns to the end so that later samples append after
// what is already there.
bool WriteHeader(std::string* error) {
    std::vector<uint8_t> header =
        WavHeader(output.rate, output.channels,
                  static_cast<uint64_t>(output.framesWritten) * output.channels * 2);
    if (std::fseek(output.file, 0, SEEK_SET) == 0 &&
        std::fwrite(header.data(), 1, header.size(), output.file) == header.size() &&
        std::fseek(output.file, 0, SEEK_END) == 0)
        return true;
    *error = "cannot write " + output.path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

// The count depends only on the frame number, the source only on the music. At 44100 Hz and 24 fps
// a frame is 1837.5 samples, so frame 0 takes 1837 and frame 1 takes 1838.
void AudioFollower::Next(int64_t frame, int musicMs, int64_t* source, int* count) {
    const int64_t begin = frame * rate_ / fps_;
    const int64_t end = (frame + 1) * rate_ / fps_;
    *count = static_cast<int>(end - begin);
    // The music clock is read in whole milliseconds: within a millisecond (and a
    // sample) of the continuation, the track simply goes on.
    const int64_t heard = static_cast<int64_t>(musicMs) * rate_ / 1000;
    // At 44100 Hz this is 45 samples. At 60 fps, frame 1 reads 16 ms, or sample 705, while the
    // continuation is 735: the gap of 30 is ignored, avoiding a click.
    const int64_t slack = rate_ / 1000 + 1;
    if (std::llabs(heard - nextSource_) > slack) nextSource_ = heard;
    *source = nextSource_;
    nextSource_ += *count;
}

bool OpenCaptureAudio(const char* musicPath, const std::string& wavPath, int fps,
                      std::string* warning, std::string* error) {
    output = AudioOutput();
    output.path = wavPath;
    output.fps = fps;
    // The track comes first because its rate and channels shape both the follower and the header.
    output.track = PcmOpen(musicPath);
    if (output.track) {
        output.rate = PcmRate(output.track);
        output.channels = PcmChannels(output.track);
    } else {
        *warning = std::string("cannot read the music ") + musicPath + "; the audio track is silent";
    }
    output.follower = AudioFollower(output.rate, fps);
    output.file = std::fopen(wavPath.c_str(), "wb");
    if (!output.file) {
        *error = "cannot create " + wavPath + ": " + std::strerror(errno);
        return false;
    }
    return WriteHeader(error);
}

bool AddCaptureAudioFrame(int64_t frame, int musicMs, std::string* error) {
    if (!output.file) return true;
    int64_t source = 0;
    int count = 0;
    output.follower.Next(frame, musicMs, &source, &count);
    // Zeroed on each frame, so without a track, silence of the right length is written.
    output.buffer.assign(static_cast<size_t>(count) * output.channels, 0);
    if (output.track) PcmRead(output.track, source, output.buffer.data(), count);
    // WAV samples are little-endian, as this machine's are.
    if (std::fwrite(output.buffer.data(), sizeof(int16_t), output.buffer.size(), output.file) !=
        output.buffer.size()) {
        *error = "cannot write " + output.path + ": " + std::strerror(errno);
        return false;
    }
    // Raised only after a full write, so the closing header never counts a failed frame.
    output.framesWritten += count;
    return true;
}

void SkipCaptureAudioFrame(int64_t frame, int musicMs) {
    int64_t source = 0;
    int count = 0;
    output.follower.Next(frame, musicMs, &source, &count);
}

// The header needs the open file, so it precedes fclose, which can itself fail while flushing. The
// file is closed even after a header error, and the first error is the one reported.
bool CloseCaptureAudio(std::string* error) {
    bool ok = true;
    if (output.file) {
        ok = WriteHeader(error);
        if (std::fclose(output.file) != 0 && ok) {
            *error = "cannot write " + output.path + ": " + std::strerror(errno);
            ok = false;
        }
        output.file = nullptr;
    }
    PcmClose(output.track);
    output.track = nullptr;
    return ok;
}

int64_t CaptureAudioFrames() { return output.framesWritten; }
int CaptureAudioRate() { return output.rate; }

}  // namespace driftmark
