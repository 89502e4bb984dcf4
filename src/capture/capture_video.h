// Video output of a capture through Debian's ffmpeg, in two steps:
//  1. while the show runs, the pictures go down a pipe to an ffmpeg as they were read
//     back (BGRA, bottom row first, without the bars); it turns them upright, converts
//     them to YUV, adds the black bars and encodes them with libx264 (or, for an
//     archive, FFV1 in RGB) into a video-only Matroska file in a scratch directory;
//  2. at the end a second ffmpeg muxes that video (copied, not re-encoded) with the
//     capture's WAV track, encoded as AAC, into the requested .mp4 or .mkv file.
// The sound is only known once the last frame has run (the music follows the
// timeline), and muxing files avoids feeding two pipes to one process in lock-step.
//
// ffmpeg is started from an argument vector, never through a shell; every file name
// reaches it with the "file:" protocol prefix, so no name can pass for an option or
// another protocol.
#pragma once

#include "capture/capture.h"   // CaptureLayout

#include <string>
#include <vector>

namespace driftmark {

enum class VideoContainer { Mp4, Matroska };

// What the path's extension asks for (.mp4, .mkv, any letter case); false otherwise.
bool VideoContainerFor(const std::string& path, VideoContainer* container);

// The full path of ffmpeg, or empty with the error that names the Debian package.
std::string FindFfmpeg(std::string* error);

// The YUV colours of a video, by its size, as players and video sites read them: HD
// (more than 576 lines, or 1280 wide and up) in BT.709, SD (576 lines and fewer) in
// BT.601 (SMPTE 170M), the convention for SD. Primaries and transfer are BT.709 at every size: the show is
// drawn in sRGB, whose primaries they are.
struct VideoColours {
    std::string matrix;       // the name ffmpeg's scale filter takes: "bt709", "bt601"
    std::string colorspace;   // the stream's tag: "bt709", "smpte170m"
    std::string primaries = "bt709";
    std::string transfer = "bt709";
};
VideoColours ColoursForSize(int width, int height);

// How the picture is kept: H.264 in 4:2:0 (the default, what players take), or
// lossless for an archive (FFV1 in RGB, every pixel as drawn; Matroska only).
enum class VideoQuality { Distribution, Lossless };

// Arguments of step 1: pictures of layout's picture size at fps on standard input, as
// read back (bottom row first, four bytes a pixel in ffmpeg's `readFormat`, "bgra" or
// "rgba"); the video of the layout's output size into `videoFile`.
std::vector<std::string> EncodeArguments(const std::string& ffmpeg, const CaptureLayout& layout, int fps,
                                         VideoQuality quality, const std::string& videoFile,
                                         const std::string& readFormat = "bgra");

// Arguments of step 2: `videoFile` and `wavFile` into `output`; the music as AAC, as
// 16-bit PCM with pcmAudio, or as FLAC for a lossless video (both Matroska only).
std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoFile,
                                      const std::string& wavFile, const std::string& output,
                                      VideoContainer container, bool pcmAudio = false,
                                      VideoQuality quality = VideoQuality::Distribution);

// A file name as an ffmpeg input or output: "file:" and the absolute path.
std::string FfmpegFileName(const std::string& path);

}  // namespace driftmark
