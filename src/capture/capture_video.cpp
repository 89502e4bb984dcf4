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

VideoColours ColoursForSize(int width, int height) {
    VideoColours colours;
    // The line players draw when a video has no tags (mpv's, for one): past 576 lines
    // (PAL's) or from 1280 wide. The tags are written too, but this way an untagged
    // copy (a re-mux that drops them) still plays in the right colours.
    const bool hd = width >= 1280 || height > 576;
    colours.matrix = hd ? "bt709" : "bt601";
    colours.colorspace = hd ? "bt709" : "smpte170m";
    return colours;
}

namespace {

constexpr int kConversionThreads = 4;

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Black bars around the picture, added by ffmpeg: only the picture crosses the pipe.
std::string PadFilter(const CaptureLayout& layout) {
    return "pad=" + std::to_string(layout.outputWidth) + ":" + std::to_string(layout.outputHeight) + ":" +
           std::to_string(layout.x) + ":" + std::to_string(layout.y) + ":black";
}

std::vector<std::string> Distribution(const CaptureLayout& layout) {
    const VideoColours colours = ColoursForSize(layout.outputWidth, layout.outputHeight);
    // Converted before the bars are added, so the padding is done on the smaller YUV
    // frame; the colour tags say which matrix was used. The conversion runs on
    // ffmpeg's main thread, ahead of the encoder's: in slices on four threads it takes
    // a fifth less time at 1080p, with the same bytes out.
    const std::string filter = "vflip,scale=out_color_matrix=" + colours.matrix + ":out_range=tv:threads=" +
                               std::to_string(kConversionThreads) + ",format=yuv420p," + PadFilter(layout);
    return {"-vf", filter,
            // Measured with bench/encoder_settings.sh on the show: "veryfast" encodes twice
            // as fast as "fast" into a file a quarter smaller, SSIM 0.985 against 0.987.
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
            "-colorspace", colours.colorspace, "-color_primaries", colours.primaries,
            "-color_trc", colours.transfer, "-color_range", "tv"};
}

std::vector<std::string> Lossless(const CaptureLayout& layout) {
    // FFV1 version 3, every frame on its own, in slices (coded side by side) with a
    // checksum each: the archival form; RGB kept as drawn, no conversion to lose anything.
    return {"-vf", "vflip," + PadFilter(layout), "-c:v", "ffv1", "-level", "3", "-slices", "16",
            "-slicecrc", "1", "-g", "1", "-pix_fmt", "bgr0", "-color_primaries", "bt709",
            "-color_trc", "iec61966-2-1", "-colorspace", "rgb"};
}

}  // namespace

std::vector<std::string> EncodeArguments(const std::string& ffmpeg, const CaptureLayout& layout, int fps,
                                         VideoQuality quality, const std::string& videoFile,
                                         const std::string& readFormat) {
    std::vector<std::string> args = QuietFfmpeg(ffmpeg);
    const std::vector<std::string> input = {
        "-nostdin",     // the frames arrive on standard input through -i pipe:0 only
        "-f", "rawvideo", "-pix_fmt", readFormat,
        "-video_size", Size(layout.pictureWidth, layout.pictureHeight),
        "-framerate", std::to_string(fps), "-i", "pipe:0"};
    args.insert(args.end(), input.begin(), input.end());
    const std::vector<std::string> codec = quality == VideoQuality::Lossless ? Lossless(layout) : Distribution(layout);
    args.insert(args.end(), codec.begin(), codec.end());
    args.insert(args.end(), {"-f", "matroska", FfmpegFileName(videoFile)});
    return args;
}

std::vector<std::string> MuxArguments(const std::string& ffmpeg, const std::string& videoFile,
                                      const std::string& wavFile, const std::string& output,
                                      VideoContainer container, bool pcmAudio, VideoQuality quality) {
    std::vector<std::string> args = QuietFfmpeg(ffmpeg);
    const std::vector<std::string> rest = {
        "-nostdin", "-i", FfmpegFileName(videoFile), "-i", FfmpegFileName(wavFile),
        "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"};
    args.insert(args.end(), rest.begin(), rest.end());
    if (pcmAudio && container == VideoContainer::Matroska)
        args.insert(args.end(), {"-c:a", "pcm_s16le"});
    else if (quality == VideoQuality::Lossless && container == VideoContainer::Matroska)
        args.insert(args.end(), {"-c:a", "flac"});
    else
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    if (container == VideoContainer::Mp4) {
        args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
    } else {
        args.insert(args.end(), {"-f", "matroska"});
    }
    args.push_back(FfmpegFileName(output));
    return args;
}

}  // namespace driftmark
