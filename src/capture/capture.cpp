// Capture: options, the per-frame read-back and its two sinks on worker threads (PNG
// files or the encoder's pipe), the audio track, the progress line and the final mux.
#include "capture/capture.h"

#include "capture/capture_audio.h"
#include "capture/capture_progress.h"
#include "capture/capture_queue.h"
#include "capture/capture_readback.h"
#include "capture/capture_video.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "graphics/screen_target.h"
#include "platform/image_writer.h"
#include "platform/process_pipe.h"
#include "platform/system.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace driftmark {

namespace fs = std::filesystem;

namespace {

enum class OutputKind { Frames, Video };

constexpr const char* kWavName = "music.wav";
constexpr const char* kChosenFramesVariable = "DRIFTMARK_CAPTURE_FRAMES";
constexpr const char* kScratchVideoName = "video.mkv";
constexpr double kProgressIntervalTerminal = 0.25;   // seconds between progress lines
constexpr double kProgressIntervalLog = 5.0;
// A read is mapped once this many newer reads have been queued behind it: by then the
// driver has finished it and the map does not wait.
constexpr size_t kMapLag = 1;
// Read buffers beyond those the workers hold: the read being drawn, the one waiting
// to be mapped, and one spare so that a slow write is absorbed, not waited for.
constexpr int kSpareReads = 3;
// PNG compression threads at most; the machine's processors are shared with the
// driver's own rendering threads.
constexpr int kMaxPngWorkers = 8;

const char* const kEncoderStopped =
    "the video encoder (ffmpeg) stopped taking frames (it was killed or failed; any messages of its own "
    "are above); the partial video was removed and nothing was written to ";

// A read queued and not yet mapped, oldest first.
struct QueuedRead {
    int buffer = -1;
    int64_t frame = 0;
};

struct CaptureState {
    bool active = false;
    bool started = false;
    OutputKind kind = OutputKind::Frames;
    VideoContainer container = VideoContainer::Mp4;
    std::string path;
    std::string ffmpeg;
    std::string scratchDir;   // video: encoder output and WAV until the mux
    CaptureLayout layout;
    int fps = kDefaultCaptureFps;
    bool pcmAudio = false;
    VideoQuality quality = VideoQuality::Distribution;
    int64_t firstFrame = 0;       // the first frame of the range (--from)
    double toSeconds = -1;        // the end of the range (--to); < 0: the show's end
    int64_t frames = 0;           // frames captured (their sound is written at once)
    int64_t totalFrames = 0;
    std::deque<QueuedRead> reads;
    int64_t copiedFrame = 0;      // the frame whose picture was copied last
    ChildProcess encoder;
    std::set<int64_t> chosenFrames;   // PNG frames only: write just these (empty: all)
    int64_t startCounter = 0;
    int64_t lastProgressCounter = 0;
    bool progressOnTerminal = false;
};

CaptureState state;
CaptureQueue pictureQueue;   // the pictures' way out: compression and writes

[[noreturn]] void CaptureFailed(const std::string& message) {
    FatalError("Capture: %s\n", message.c_str());
}

// Returns false so that a check can store its message and leave in one statement.
bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

bool PrepareFramesDirectory(const std::string& path, const std::string& firstName, std::string* error) {
    std::error_code code;
    if (fs::exists(path, code) && !fs::is_directory(path, code))
        return Fail(error, "capture path '" + path + "' is not a directory (give a directory for PNG "
                           "frames, or a .mp4 or .mkv file for a video)");
    // A directory that already exists is no error here; the test after it also catches a path that
    // still is not a directory.
    fs::create_directories(path, code);
    if (code || !fs::is_directory(path))
        return Fail(error, "cannot create the capture directory '" + path + "'");
    // Only the first frame's name is looked for. A run starting at frame 300 checks
    // frame000300.png, so a directory holding just frames 0 to 299 is accepted.
    if (fs::exists(fs::path(path) / firstName))
        return Fail(error, "'" + path + "' already holds captured frames; give an empty directory");
    return true;
}

bool PrepareVideoFile(const std::string& path, std::string* error) {
    std::error_code code;
    if (fs::is_directory(path, code)) return Fail(error, "capture path '" + path + "' is a directory");
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "out.mp4" has an empty parent, which stands for the current directory.
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, code) || access(parent.string().c_str(), W_OK) != 0)
        return Fail(error, "cannot write into '" + parent.string() + "' for the video");
    return true;
}

// Frames the capture will write: from --from to where the show's timeline ends, or
// to --to when that comes first.
int64_t ExpectedCaptureFrames() {
    int64_t last = ExpectedFrames(ShowEndMs(), state.fps);
    if (state.toSeconds >= 0) last = std::min(last, FrameAtOrAfter(state.toSeconds, state.fps));
    // With an end at frame 600 and a start at 120 this gives 480; a start past the end gives 0,
    // not a negative count.
    return std::max<int64_t>(last - state.firstFrame, 0);
}

std::string FrameFileName(int64_t frame) {
    // Even the longest 64-bit number takes 20 characters, so the name needs at most 5 + 20 + 4 + 1
    // = 30 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "frame%06lld.png", static_cast<long long>(frame));
    return name;
}

// "12,340,1000": the frame numbers a PNG capture keeps (tests and reference frames).
bool ParseChosenFrames(const char* text, std::set<int64_t>* frames, std::string* error) {
    frames->clear();
    // An unset or empty variable leaves the set empty, which FrameChosen takes as every frame.
    if (!text || !*text) return true;
    std::string list = text;
    // The bound includes the list's size so that a trailing comma is refused: in "12," the second
    // round starts at 3, finds an empty number and fails.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string number = list.substr(start, end - start);
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            return Fail(error, std::string(kChosenFramesVariable) + " must be frame numbers separated by commas");
        frames->insert(std::atoll(number.c_str()));
        start = end + 1;
    }
    return true;
}

std::string MakeScratchDir() {
    fs::path parent = fs::path(state.path).parent_path();
    if (parent.empty()) parent = ".";
    std::string pattern = (parent / ".driftmark-capture-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string returned below is the real
    // directory name.
    if (!mkdtemp(pattern.data())) CaptureFailed("cannot make a scratch directory beside " + state.path);
    return pattern;
}

// The encoder is gone halfway: its output and the music so far are of no use, and a
// scratch directory left behind would only fill the disk.
void AbandonVideo() {
    // The encoder is finished before the directory goes, because its output file lies in there.
    FinishProcess(&state.encoder);
    std::error_code ignored;
    fs::remove_all(state.scratchDir, ignored);
}

std::string WavPath() {
    // A video's WAV is only an input to the mux and goes away with the scratch directory; for PNG
    // frames it sits beside them and is part of the result.
    return state.kind == OutputKind::Video ? state.scratchDir + "/" + kWavName
                                           : (fs::path(state.path) / kWavName).string();
}

void StartPictureWriters();

void StartOutput() {
    state.started = true;
    state.totalFrames = ExpectedCaptureFrames();
    std::string error;
    if (state.kind == OutputKind::Video) {
        state.scratchDir = MakeScratchDir();
        MakeFrameReads(kSpareReads + 1, state.layout.pictureWidth, state.layout.pictureHeight);
        std::vector<std::string> args =
            EncodeArguments(state.ffmpeg, state.layout, state.fps, state.quality,
                            state.scratchDir + "/" + kScratchVideoName,
                            FrameReadFormat() == FrameReadOrder::Rgba ? "rgba" : "bgra");
        if (!StartProcess(args, true, &state.encoder, &error)) CaptureFailed(error);
    }
    StartPictureWriters();
    std::string warning;
    if (!OpenCaptureAudio(CurrentShow().musicFile, WavPath(), state.fps, &warning, &error)) CaptureFailed(error);
    if (!warning.empty()) std::fprintf(stderr, "capture: %s\n", warning.c_str());
    std::fprintf(stderr, "capture: %dx%d at %d fps to %s\n", state.layout.outputWidth,
                 state.layout.outputHeight, state.fps, state.path.c_str());
    state.progressOnTerminal = isatty(STDERR_FILENO) == 1;
    state.startCounter = state.lastProgressCounter = PlatformPerformanceCounter();
}

double SecondsSince(int64_t counter) {
    return static_cast<double>(PlatformPerformanceCounter() - counter) /
           static_cast<double>(PlatformPerformanceFrequency());
}

bool FrameChosen(int64_t frame) {
    return state.chosenFrames.empty() || state.chosenFrames.count(frame) != 0;
}

size_t PictureBytes() {
    return static_cast<size_t>(state.layout.pictureWidth) * state.layout.pictureHeight * kFrameReadBytes;
}

// Worker: the picture as read, straight down the encoder's pipe (ffmpeg turns it and
// adds the bars).
bool SendPicture(const PictureJob& job, CaptureQueue& queue, std::string* error) {
    const bool sent = WriteToProcess(&state.encoder, job.pixels, PictureBytes());
    queue.Release(job);
    if (!sent) *error = kEncoderStopped + state.path;
    return sent;
}

// Worker: the picture upright in RGB at its place in a black output frame,
// compressed, then written in frame order. Frames are named by their number in a full
// run (--from starts past 0).
bool WritePicturePng(const PictureJob& job, CaptureQueue& queue, std::string* error) {
    const CaptureLayout& l = state.layout;
    const size_t frameRow = static_cast<size_t>(l.outputWidth) * 3;
    // Each worker keeps its frame: the bars stay black, the picture is overwritten.
    thread_local std::vector<uint8_t> frame;
    if (frame.size() != frameRow * l.outputHeight) frame.assign(frameRow * l.outputHeight, 0);
    FlipFrameReadToRgb(job.pixels, FrameReadFormat(), l.pictureWidth, l.pictureHeight,
                       frame.data() + static_cast<size_t>(l.y) * frameRow + static_cast<size_t>(l.x) * 3, frameRow);
    queue.Release(job);
    thread_local std::vector<uint8_t> png;
    if (!EncodePng(l.outputWidth, l.outputHeight, frame.data(), &png, error)) return false;
    if (!queue.TakeTurn(job)) return false;
    const bool written = WriteWholeFile((fs::path(state.path) / FrameFileName(job.frame)).string(), png, error);
    queue.EndTurn(job);
    return written;
}

int PngWorkers() {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors / 2, 1, kMaxPngWorkers);
}

// One writer keeps the pipe's bytes in order; PNG frames compress side by side.
void StartPictureWriters() {
    if (state.kind == OutputKind::Video) {
        // The reads are made before the encoder starts: it is told their order.
        pictureQueue.Start(1, "dm-encode", SendPicture);
        return;
    }
    const int workers = PngWorkers();
    MakeFrameReads(workers + kSpareReads, state.layout.pictureWidth, state.layout.pictureHeight);
    pictureQueue.Start(workers, "dm-png", WritePicturePng);
}

// A worker failed: the run ends with its error. The encoder's output so far is of no
// use and goes.
void CheckPictureWriters() {
    std::string failure = pictureQueue.Failure();
    if (failure.empty()) return;
    pictureQueue.Finish();
    state.reads.clear();
    DeleteFrameReads();
    if (state.kind == OutputKind::Video) AbandonVideo();
    CaptureFailed(failure);
}

void ReturnReleasedReads() {
    for (int buffer : pictureQueue.TakeReleased()) ReleaseFrameRead(buffer);
}

// The oldest queued read, mapped, to the workers.
void HandOverOldestRead() {
    const QueuedRead read = state.reads.front();
    state.reads.pop_front();
    const uint8_t* pixels = MapFrameRead(read.buffer);
    if (!pixels) CaptureFailed("cannot map the frame read back from OpenGL");
    pictureQueue.Push(read.frame, read.buffer, pixels);
}

// Waits, only when every buffer is in use, for the workers to give one back.
void WaitForFreeRead() {
    ReturnReleasedReads();
    while (!FrameReadFree()) {
        CheckPictureWriters();
        if (!state.reads.empty()) {
            HandOverOldestRead();
            continue;
        }
        pictureQueue.WaitForReleased();
        ReturnReleasedReads();
    }
}

// The read of the last copy, into a buffer of the ring (waiting for one to be free).
void QueueCopyRead() {
    WaitForFreeRead();
    const int buffer = StartFrameRead();
    if (buffer < 0) CaptureFailed("no read-back buffer is free");
    state.reads.push_back(QueuedRead{buffer, state.copiedFrame});
}

// The read of the copy made a frame ago is queued, then the frame just drawn is
// copied; reads a frame old go to the workers while the driver draws on.
void QueuePicture(int64_t frame) {
    if (FramePictureCopied()) QueueCopyRead();
    CopyFramePicture();
    state.copiedFrame = frame;
    while (state.reads.size() > kMapLag) HandOverOldestRead();
    CheckPictureWriters();
}

void WriteFrameSound() {
    std::string error;
    if (!AddCaptureAudioFrame(frameClock.frameNumber, MusicGetTime(), &error)) CaptureFailed(error);
}

void ShowProgress(bool force) {
    double interval = state.progressOnTerminal ? kProgressIntervalTerminal : kProgressIntervalLog;
    // Without force, calls within the interval print nothing; FinishCapture forces the last line
    // so the final count is shown.
    if (!force && SecondsSince(state.lastProgressCounter) < interval) return;
    state.lastProgressCounter = PlatformPerformanceCounter();
    CaptureProgress progress;
    progress.frame = state.frames;
    progress.totalFrames = state.totalFrames;
    progress.scene = CurrentSceneType();
    double elapsed = SecondsSince(state.startCounter);
    // An average since the first written frame: 240 frames in 8 seconds give 30. The test avoids
    // dividing by zero when no time has passed.
    progress.fps = elapsed > 0 ? static_cast<double>(state.frames) / elapsed : 0;
    std::string line = FormatCaptureProgress(progress);
    // On a terminal the carriage return rewrites the same line and the escape sequence clears what
    // a longer previous line left; in a log each report gets its own line.
    if (state.progressOnTerminal)
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool RunMux() {
    std::string error;
    ChildProcess mux;
    std::vector<std::string> args =
        MuxArguments(state.ffmpeg, state.scratchDir + "/" + kScratchVideoName, WavPath(), state.path,
                     state.container, state.pcmAudio, state.quality);
    if (!StartProcess(args, false, &mux, &error)) {
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        return false;
    }
    return FinishProcess(&mux) == 0;
}

int CaptureFps(const CaptureRequest& request) {
    // PrepareCapture and CaptureSettings both take the rate from here, so the show's clock and the
    // written output cannot disagree.
    return request.fixedFps > 0 ? request.fixedFps : kDefaultCaptureFps;
}

bool FinishVideo() {
    // The encoder's file is complete only once the process has ended, so this comes before the mux
    // that reads it.
    if (FinishProcess(&state.encoder) != 0) {
        std::fprintf(stderr, "capture: the video encoder (ffmpeg) failed; its messages are above\n");
        return false;
    }
    if (!RunMux()) {
        std::fprintf(stderr, "capture: ffmpeg could not mux the video and the music; both are kept in %s\n",
                     state.scratchDir.c_str());
        return false;
    }
    std::error_code ignored;
    // Reached only after a successful mux; the failure paths above keep the directory and its
    // files.
    fs::remove_all(state.scratchDir, ignored);
    return true;
}

}  // namespace

CaptureLayout LayoutForOutput(int width, int height) {
    // The largest 4:3 rectangle inside the output, centred, as the screen shows it.
    const ScreenRect fit = FitPicture(4, 3, width, height);
    CaptureLayout layout;
    layout.outputWidth = width;
    layout.outputHeight = height;
    layout.pictureWidth = fit.width;
    layout.pictureHeight = fit.height;
    layout.x = fit.x;
    layout.y = fit.y;
    return layout;
}

bool PrepareCapture(const CaptureRequest& request, std::string* error) {
    if (request.path.empty()) return true;
    state = CaptureState();
    state.path = request.path;
    state.fps = CaptureFps(request);
    state.pcmAudio = request.pcmAudio;
    state.quality = request.lossless ? VideoQuality::Lossless : VideoQuality::Distribution;
    state.firstFrame = FrameAtOrAfter(request.fromSeconds, state.fps);
    state.toSeconds = request.toSeconds;
    state.layout = LayoutForOutput(request.output.width, request.output.height);
    if (VideoContainerFor(state.path, &state.container)) {
        state.kind = OutputKind::Video;
        if (request.output.width % 2 != 0 || request.output.height % 2 != 0)
            return Fail(error, "a video needs an even width and height (H.264 in 4:2:0)");
        state.ffmpeg = FindFfmpeg(error);
        if (state.ffmpeg.empty()) return false;
        if (!PrepareVideoFile(state.path, error)) return false;
    } else if (!PrepareFramesDirectory(state.path, FrameFileName(state.firstFrame), error)) {
        return false;
    } else if (!ParseChosenFrames(std::getenv(kChosenFramesVariable), &state.chosenFrames, error)) {
        return false;
    }
    state.active = true;
    return true;
}

Settings CaptureSettings(Settings chosen, const CaptureRequest& request) {
    const CaptureLayout layout = LayoutForOutput(request.output.width, request.output.height);
    chosen.output = request.output;
    // The layout is computed just as in PrepareCapture, so the show renders at the size
    // CaptureFrame reads back.
    chosen.picture = PixelSize{layout.pictureWidth, layout.pictureHeight};
    chosen.fixedFps = CaptureFps(request);
    chosen.windowed = true;
    chosen.noSound = true;
    return chosen;
}

bool CaptureActive() { return state.active; }

void CaptureHiddenFrame() {
    if (!state.active) return;
    if (!state.started) StartOutput();
    SkipCaptureAudioFrame(frameClock.frameNumber, MusicGetTime());
}

void CaptureFrame() {
    if (!state.active) return;
    if (!state.started) StartOutput();
    // Speed and time left count from the first written frame, not from frames played ahead.
    if (state.frames == 0) state.startCounter = state.lastProgressCounter = PlatformPerformanceCounter();
    const int64_t number = state.firstFrame + state.frames;
    // A PNG capture of chosen frames reads back only those.
    if (state.kind == OutputKind::Video || FrameChosen(number)) QueuePicture(number);
    WriteFrameSound();
    ++state.frames;
    ShowProgress(false);
}

void FlushCapture() {
    if (!state.active || !state.started || !pictureQueue.Running()) return;
    if (FramePictureCopied()) QueueCopyRead();
    while (!state.reads.empty()) HandOverOldestRead();
    pictureQueue.Finish();
    ReturnReleasedReads();
    CheckPictureWriters();
    DeleteFrameReads();
}

bool FinishCapture() {
    if (!state.active) return true;
    state.active = false;
    if (!state.started || state.frames == 0) {
        std::fprintf(stderr, "capture: the show ended before its first frame%s; nothing was written\n",
                     state.started ? " to write (after --from)" : "");
        if (state.started) {
            pictureQueue.Finish();
            std::string ignored;
            CloseCaptureAudio(&ignored);
            if (state.kind == OutputKind::Video) {
                FinishProcess(&state.encoder);
                std::error_code code;
                fs::remove_all(state.scratchDir, code);
            }
        }
        return false;
    }
    if (pictureQueue.Running()) {
        // The context went before FlushCapture: what was still being read is lost.
        std::fprintf(stderr, "capture: the last %d frames were lost with the OpenGL context\n",
                     FrameReadsInUse());
        pictureQueue.Finish();
    }
    ShowProgress(true);
    if (state.progressOnTerminal) std::fputc('\n', stderr);
    std::string error;
    bool ok = CloseCaptureAudio(&error);
    if (!ok) std::fprintf(stderr, "capture: %s\n", error.c_str());
    if (state.kind == OutputKind::Video) ok = FinishVideo() && ok;
    if (!ok) return false;
    double seconds = static_cast<double>(state.frames) / state.fps;
    if (state.kind == OutputKind::Video)
        std::fprintf(stderr, "capture: %lld frames (%.2f s at %d fps) with the music in %s\n",
                     static_cast<long long>(state.frames), seconds, state.fps, state.path.c_str());
    else
        std::fprintf(stderr, "capture: %lld frames (%.2f s at %d fps) and %s in %s\n",
                     static_cast<long long>(state.frames), seconds, state.fps, kWavName, state.path.c_str());
    return true;
}

}  // namespace driftmark
