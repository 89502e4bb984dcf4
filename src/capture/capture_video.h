// Video output of a capture through Debian's ffmpeg, in two steps:
//  1. while the show runs, raw RGB frames go down a pipe to an ffmpeg that encodes
//     them with libx264 into a video-only Matroska file in a scratch directory;
//  2. at the end a second ffmpeg muxes that video (copied, not re-encoded) with the
//     capture's WAV track, encoded as AAC, into the requested .mp4 or .mkv file.
// The sound is only known once the last frame has run (the music follows the
// timeline), and muxing files avoids feeding two pipes to one process in lock-step.
//
// ffmpeg is started from an argument vector, never through a shell; every file name
// reaches it with the "file:" protocol prefix, so no name can pass for an option or
// another protocol.
#pragma once

#include <string>
#include <vector>

namespace driftmark {

enum class VideoContainer { Mp4, Matroska };

// What the path's extension asks for (.mp4, .mkv, any letter case); false otherwise.
bool VideoContainerFor(const std::string& path, VideoContainer* container);

// The full path of ffmpeg, or empty with the error that names the Debian package.
std::string FindFfmpeg(std::string* error);

// Arguments of step 1: raw rgb24 frames of width x height at fps on standard input,
// H.264 into `videoFile`.
std::vector<std::string> EncodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& videoFile);

// Arguments of step 2: `videoFile` and `wavFile` into `output`; the music as AAC, or
// as 16-bit PCM with pcmAudio (Matroska only).
std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoFile,
                                      const std::string& wavFile, const std::string& output,
                                      VideoContainer container, bool pcmAudio = false);

// A file name as an ffmpeg input or output: "file:" and the absolute path.
std::string FfmpegFileName(const std::string& path);

}  // namespace driftmark
