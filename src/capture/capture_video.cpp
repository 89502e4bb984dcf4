// ffmpeg command lines for the capture's video.
#include "capture/capture_video.h"

#include "platform/process_pipe.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace driftmark {

namespace {

// Builds the argument vectors for the two ffmpeg runs of a video capture, and settles the
// container and the program path they need. No process is started here: callers get plain strings,
// one element per argument. Both command lines begin with the same quiet options, and the output
// file comes last, because ffmpeg applies options to the next file named after them.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// ffmpeg quiet except for errors, never reading the terminal.
std::vector<std::string> QuietFfmpeg(const std::string& ffmpeg) {
    // With -y an existing output is overwritten; without it ffmpeg would give up there, as it
    // cannot ask on the terminal.
    return {ffmpeg, "-hide_banner", "-loglevel", "error", "-nostats", "-y"};
}

}  // namespace

bool VideoContainerFor(const std::string& path, VideoContainer* container) {
    if (EndsWithNoCase(path, ".mp4")) {
        *container = VideoContainer::Mp4;
        return true;
    }
    if (EndsWithNoCase(path, ".mkv")) {
        *container = VideoContainer::Matroska;
        return true;
    }
    // *container keeps its old value when the extension is neither of the two.
    return false;
}

std::string FindFfmpeg(std::string* error) {
    std::string path = FindProgram("ffmpeg");
    if (path.empty())
        *error = "ffmpeg was not found; a video capture needs it (Debian package \"ffmpeg\": "
                 "sudo apt-get install ffmpeg), or capture PNG frames into a directory";
    return path;
}

std::string FfmpegFileName(const std::string& path) {
    std::error_code ignored;
    // The file need not exist yet. On failure this overload returns an empty path instead of
    // throwing, and the name is then used as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return "file:" + (absolute.empty() ? path : absolute.string());
}

std::vector<std::string> EncodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& videoFile) {
    std::vector<std::string> args = QuietFfmpeg(ffmpeg);
    // Raw video has no header, so format, size and rate must stand before -i and match the bytes
    // piped in: at 800 x 600 each frame is 800 * 600 * 3 = 1,440,000 bytes. The yuv420p output
    // halves the colour planes, so libx264 needs an even width and height.
    const std::vector<std::string> rest = {
        "-nostdin",     // the frames arrive on standard input through -i pipe:0 only
        "-f", "rawvideo", "-pix_fmt", "rgb24",
        "-video_size", std::to_string(width) + "x" + std::to_string(height),
        "-framerate", std::to_string(fps), "-i", "pipe:0",
        // Measured with bench/encoder_settings.sh on the show: "veryfast" encodes twice as
        // fast as "fast" into a file a quarter smaller, SSIM 0.985 against 0.987.
        "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
        "-f", "matroska", FfmpegFileName(videoFile)};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoFile,
                                      const std::string& wavFile, const std::string& output,
                                      VideoContainer container, bool pcmAudio) {
    std::vector<std::string> args = QuietFfmpeg(ffmpeg);
    // Input 0 is the video and input 1 the WAV; the maps take one stream from each, so the order
    // of the two -i options matters.
    const std::vector<std::string> rest = {
        "-nostdin", "-i", FfmpegFileName(videoFile), "-i", FfmpegFileName(wavFile),
        "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"};
    args.insert(args.end(), rest.begin(), rest.end());
    // An Mp4 request with pcmAudio set still gets AAC, without an error.
    if (pcmAudio && container == VideoContainer::Matroska)
        args.insert(args.end(), {"-c:a", "pcm_s16le"});
    else
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    if (container == VideoContainer::Mp4) {
        // faststart moves the index to the front of the finished file, so a player can begin
        // before it has all of it.
        args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
    } else {
        args.insert(args.end(), {"-f", "matroska"});
    }
    args.push_back(FfmpegFileName(output));
    return args;
}

}  // namespace driftmark
