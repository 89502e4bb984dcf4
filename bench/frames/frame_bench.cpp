// Frame-time harness: the program itself (its own main, linked in) with a stopwatch
// around every frame of the timeline, plus the reference figures it is judged by.
//
//   driftmark_framebench show [--finish] [--contact-sheet PNG] [--review DIR] -- PROGRAM FLAGS
//       plays the show and prints, per scene, the median, p95 and worst frame time, the
//       full-screen textured-quad probe (measured after the first drawn frame, every
//       200 frames and after the last, in the same context) with each scene's cost in
//       quads, the time from process start to the end of the first frame, and the peak
//       memory. Frames played with drawing off (before --from) are not timed.
//       --finish ends every frame with glFinish, so no frame can pile up behind the
//       next one (the offscreen driver never waits on its own). --review writes the
//       review strips and the brightness plot of the drawn frames to DIR (frames/review.h).
//       Run with the call counter bench/gl_calls.sh builds preloaded, it also prints
//       each scene's GL calls per frame (median and most).
//   driftmark_framebench context [WxH]
//       process start to one finished frame in a fresh GL context.
//   driftmark_framebench decode
//       unpacks ./driftmark.dat, then times decoding every picture in it once.
//
// Runs in a directory holding driftmark.dat, like the program. Output: "key value"
// lines, read by bench/frame_times.sh.
#include "core/app_state.h"
#include "core/frame_clock.h"
#include "core/settings.h"
#include "frames/review.h"
#include "graphics/decoders/bmp_reader.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "graphics/decoders/tga.h"
#include "loading/archive.h"
#include "platform/image_writer.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/playback.h"
#include "shell/shell_hooks.h"
#include "timeline/sequencer.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace driftmark;

int DriftmarkMain(int argc, char** argv);   // the program's main, renamed (program_main.cpp)

namespace {

namespace fs = std::filesystem;

// The probe: 40 quads after the first drawn frame and after the last, and 8 every
// 200 frames in between, so it sees the same load as the show around it.
constexpr int kProbeFrames = 40;
constexpr int kProbeFramesBetween = 8;
constexpr size_t kProbeEvery = 200;
constexpr double kContactSheetStep = 3.0;   // seconds of show between two sheet frames
constexpr int kThumbWidth = 200, kThumbHeight = 150, kSheetColumns = 8;

int64_t processStart = 0;

double Seconds(int64_t from, int64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(PlatformPerformanceFrequency());
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// CPU seconds of the whole process (every driver thread included): unlike the wall
// clock, hardly moved by other work on a shared machine.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// --- the full-screen textured quad probe ---

struct Probe {
    GLuint texture = 0;
    std::vector<double> quad, clearSwap;   // wall seconds
    std::vector<double> quadCpu;           // CPU seconds
};

// A picture-sized texture (as a screenshot uploads: 1024 x 512, mipmapped), filtered
// as the pictures are.
void MakeProbeTexture(Probe* probe) {
    const int w = 1024, h = 512;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    glGenTextures(1, &probe->texture);
    glBindTexture(GL_TEXTURE_2D, probe->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0, lw = w, lh = h; lw >= 1 && lh >= 1; ++level, lw /= 2, lh /= 2)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, lw, lh, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void FinishProbeFrame(bool finish, int64_t start, std::vector<double>* into) {
    PlatformSwapBuffers(appState.mainWindow);
    if (finish) glFinish();
    into->push_back(Seconds(start, PlatformPerformanceCounter()));
}

// Runs inside a frame of the show (the shell has pushed every attribute and the
// matrix); leaves the back buffer cleared for the frame that follows.
void RunProbe(Probe* probe, bool finish, int frames) {
    if (!probe->texture) MakeProbeTexture(probe);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    if (finish) glFinish();
    for (int i = 0; i < frames; ++i) {
        int64_t start = PlatformPerformanceCounter();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        FinishProbeFrame(finish, start, &probe->clearSwap);

        start = PlatformPerformanceCounter();
        const double cpu = CpuSeconds();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, probe->texture);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0); glVertex2f(-1, -1);
        glTexCoord2f(1, 0); glVertex2f(1, -1);
        glTexCoord2f(1, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        FinishProbeFrame(finish, start, &probe->quad);
        probe->quadCpu.push_back(CpuSeconds() - cpu);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// --- the contact sheet: one frame every 3 s, labelled with scene and time ---

struct ContactSheet {
    std::string path;
    std::vector<std::vector<uint8_t>> thumbs;   // kThumbWidth x kThumbHeight RGB, top row first
    std::vector<std::string> labels;
};

// The back buffer, box-filtered down to one thumbnail.
void AddThumb(ContactSheet* sheet, int scene, double time) {
    const int w = CurrentSettings().picture.width, h = CurrentSettings().picture.height;
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    std::vector<uint8_t> thumb(static_cast<size_t>(kThumbWidth) * kThumbHeight * 3);
    for (int ty = 0; ty < kThumbHeight; ++ty)
        for (int tx = 0; tx < kThumbWidth; ++tx) {
            int x0 = tx * w / kThumbWidth, x1 = (tx + 1) * w / kThumbWidth;
            int y0 = ty * h / kThumbHeight, y1 = (ty + 1) * h / kThumbHeight;
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x, ++n) sum += frame[(static_cast<size_t>(h - 1 - y) * w + x) * 3 + c];
                thumb[(static_cast<size_t>(ty) * kThumbWidth + tx) * 3 + c] = static_cast<uint8_t>(n ? sum / n : 0);
            }
        }
    sheet->thumbs.push_back(std::move(thumb));
    char label[32];
    int whole = static_cast<int>(time + 0.5);
    std::snprintf(label, sizeof label, "SCENE %d  %d:%02d", scene, whole / 60, whole % 60);
    sheet->labels.push_back(label);
}

bool WriteContactSheet(const ContactSheet& sheet) {
    const int gap = 4, labelHeight = 14;
    const int cellW = kThumbWidth + gap, cellH = kThumbHeight + labelHeight + gap;
    const int count = static_cast<int>(sheet.thumbs.size());
    const int rowsNeeded = (count + kSheetColumns - 1) / kSheetColumns;
    const int width = kSheetColumns * cellW + gap, height = rowsNeeded * cellH + gap;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
    for (int i = 0; i < count; ++i) {
        int x = gap + (i % kSheetColumns) * cellW, y = gap + (i / kSheetColumns) * cellH;
        for (int row = 0; row < kThumbHeight; ++row)
            std::memcpy(&rgb[(static_cast<size_t>(y + row) * width + x) * 3],
                        &sheet.thumbs[i][static_cast<size_t>(row) * kThumbWidth * 3], kThumbWidth * 3);
        review::DrawLabel(&rgb, width, x, y + kThumbHeight + 2, sheet.labels[i]);
    }
    fs::create_directories(fs::path(sheet.path).parent_path());
    std::string error;
    if (!WritePngFile(sheet.path, width, height, rgb.data(), &error)) {
        std::fprintf(stderr, "framebench: %s\n", error.c_str());
        return false;
    }
    return true;
}

// --- the stopwatch around the timeline's frames ---

struct ShowRecord {
    bool finish = false;
    ContactSheet sheet;
    review::Recorder review{""};
    std::vector<int64_t> starts;   // counter at the start of each timed frame
    std::vector<double> cpuStarts; // process CPU time at the same moments
    std::vector<int> scenes;       // scene type of each timed frame
    std::vector<bool> timed;       // false: a probe ran inside that frame's interval
    std::vector<bool> hidden;      // played with drawing off (before --from): not timed
    std::vector<uint64_t> glCalls; // GL calls the frame made, where the counter is preloaded
    double startupSeconds = 0;
    double startupCpuSeconds = 0;
    Probe probe;
    double nextSheetTime = 0;
};

ShowRecord show;
bool (*programRunFrame)() = nullptr;

// The preloaded call counter's running total (bench/gl_calls.sh), or null without it.
using CallCounter = uint64_t (*)();
CallCounter GLCallCounter() {
    static const CallCounter counter = reinterpret_cast<CallCounter>(dlsym(RTLD_DEFAULT, "driftmark_gl_calls"));
    return counter;
}
bool (*programLoadNextStage)() = nullptr;

long ResidentMb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm && std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    if (statm) std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Time and memory after each loading stage, on stderr: where start-up and peak go.
bool LoggedLoadNextStage() {
    bool done = programLoadNextStage();
    std::fprintf(stderr, "framebench: after a loading stage at %.3f s (CPU %.3f s): resident %ld MB, peak %ld MB\n",
                 Seconds(processStart, PlatformPerformanceCounter()), CpuSeconds(), ResidentMb(),
                 PeakMemoryMb());
    return done;
}

// The back buffer of a drawn frame, for the review strips and the brightness plot.
void RecordForReview() {
    const int w = CurrentSettings().picture.width, h = CurrentSettings().picture.height;
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    show.review.AddFrame(CurrentSceneType(), frameClock.frameTime, {frame.data(), w, h});
}

bool TimedRunFrame() {
    int64_t start = PlatformPerformanceCounter();
    const size_t index = show.starts.size();
    bool probed = false;
    if (index == 1) {
        // The first frame is on screen: the start-up figure.
        show.startupSeconds = Seconds(processStart, start);
        show.startupCpuSeconds = CpuSeconds();
    }
    // The probe needs drawing on: after the first frame that was drawn.
    const bool drawn = !show.hidden.empty() && !show.hidden.back();
    if (drawn && show.probe.quad.empty()) {
        RunProbe(&show.probe, show.finish, kProbeFrames);
        probed = true;
    } else if (drawn && index % kProbeEvery == 0) {
        RunProbe(&show.probe, show.finish, kProbeFramesBetween);
        probed = true;
    }
    if (probed) start = PlatformPerformanceCounter();
    show.starts.push_back(start);
    show.cpuStarts.push_back(CpuSeconds());
    show.timed.push_back(!probed);
    const uint64_t callsBefore = GLCallCounter() ? GLCallCounter()() : 0;
    bool ended = programRunFrame();
    show.glCalls.push_back(GLCallCounter() ? GLCallCounter()() - callsBefore : 0);
    // Seeking ends at the start of the first frame that is drawn.
    show.hidden.push_back(PlaybackSeeking());
    show.scenes.push_back(CurrentSceneType());
    if (!show.sheet.path.empty() && !ended && frameClock.frameTime + 1e-4 >= show.nextSheetTime) {
        AddThumb(&show.sheet, CurrentSceneType(), frameClock.frameTime);
        show.nextSheetTime += kContactSheetStep;
    }
    if (show.review.active() && !ended && !show.hidden.back()) RecordForReview();
    if (show.finish) glFinish();
    if (ended) RunProbe(&show.probe, show.finish, kProbeFrames);
    return ended;
}

void PrintFigures(const char* what, const std::map<int, std::vector<double>>& byScene,
                  const std::vector<double>& all, double quad) {
    for (const auto& [scene, times] : byScene)
        std::printf("scene %d %s frames %zu median_ms %.2f p95_ms %.2f worst_ms %.2f median_quads %.2f\n",
                    scene, what, times.size(), Quantile(times, 0.5), Quantile(times, 0.95),
                    *std::max_element(times.begin(), times.end()), quad > 0 ? Quantile(times, 0.5) / quad : 0);
    std::printf("all %s frames %zu median_ms %.2f p95_ms %.2f worst_ms %.2f median_quads %.2f\n", what,
                all.size(), Quantile(all, 0.5), Quantile(all, 0.95),
                all.empty() ? 0 : *std::max_element(all.begin(), all.end()),
                quad > 0 ? Quantile(all, 0.5) / quad : 0);
}

// GL calls per drawn frame of each scene: the median and the most.
void PrintCallFigures() {
    std::map<int, std::vector<double>> byScene;
    for (size_t k = 0; k < show.glCalls.size(); ++k)
        if (!show.hidden[k] && show.scenes[k] != 0) byScene[show.scenes[k]].push_back(static_cast<double>(show.glCalls[k]));
    for (const auto& [scene, calls] : byScene)
        std::printf("scene %d gl_calls frames %zu median %.0f most %.0f\n", scene, calls.size(), Quantile(calls, 0.5),
                    *std::max_element(calls.begin(), calls.end()));
}

void PrintShowFigures() {
    // Frame k lasts from its start to the start of frame k + 1.
    std::map<int, std::vector<double>> wall, cpu;
    std::vector<double> allWall, allCpu;
    for (size_t k = 0; k + 1 < show.starts.size(); ++k) {
        if (!show.timed[k + 1] || show.hidden[k] || show.scenes[k] == 0) continue;
        double ms = 1000.0 * Seconds(show.starts[k], show.starts[k + 1]);
        double cpuMs = 1000.0 * (show.cpuStarts[k + 1] - show.cpuStarts[k]);
        wall[show.scenes[k]].push_back(ms);
        cpu[show.scenes[k]].push_back(cpuMs);
        allWall.push_back(ms);
        allCpu.push_back(cpuMs);
    }
    const double quad = 1000.0 * Quantile(show.probe.quad, 0.5);
    const double quadCpu = 1000.0 * Quantile(show.probe.quadCpu, 0.5);
    std::printf("probe_quad_ms %.3f\n", quad);
    std::printf("probe_quad_cpu_ms %.3f\n", quadCpu);
    std::printf("probe_clear_swap_ms %.3f\n", 1000.0 * Quantile(show.probe.clearSwap, 0.5));
    PrintFigures("wall", wall, allWall, quad);
    PrintFigures("cpu", cpu, allCpu, quadCpu);
    if (GLCallCounter()) PrintCallFigures();
    std::printf("startup_s %.3f\n", show.startupSeconds);
    std::printf("startup_cpu_s %.3f\n", show.startupCpuSeconds);
    std::printf("peak_memory_mb %ld\n", PeakMemoryMb());
}

void ReportShow(int status) {
    if (status != 0) return;
    if (!show.sheet.path.empty() && !WriteContactSheet(show.sheet)) return;
    if (show.review.active() && !show.review.Write()) return;
    PrintShowFigures();
}

int RunShow(int argc, char** argv) {
    int at = 2;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--finish") == 0) show.finish = true;
        else if (std::strcmp(argv[at], "--contact-sheet") == 0 && at + 1 < argc) show.sheet.path = argv[++at];
        else if (std::strcmp(argv[at], "--review") == 0 && at + 1 < argc) show.review = review::Recorder(argv[++at]);
        else {
            std::fprintf(stderr, "framebench: unknown option %s\n", argv[at]);
            return 2;
        }
    }
    std::vector<char*> programArgs = {argv[0]};
    for (++at; at < argc; ++at) programArgs.push_back(argv[at]);
    programArgs.push_back(nullptr);
    programRunFrame = shellHooks.runFrame;
    shellHooks.runFrame = TimedRunFrame;
    programLoadNextStage = shellHooks.loadNextStage;
    shellHooks.loadNextStage = LoggedLoadNextStage;
    // The program ends its process itself once the show is over.
    PlatformSetExitHandler(ReportShow);
    return DriftmarkMain(static_cast<int>(programArgs.size() - 1), programArgs.data());
}

// --- the two reference figures ---

int RunContext(int argc, char** argv) {
    int width = 1024, height = 768;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
    if (!PlatformInitVideo()) return 1;
    GLWindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.visible = true;
    PlatformWindow* window = PlatformCreateGLWindow(settings);
    if (!window) return 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PlatformSwapBuffers(window);
    glFinish();
    std::printf("context_frame_s %.3f\n", Seconds(processStart, PlatformPerformanceCounter()));
    std::printf("context_frame_cpu_s %.3f\n", CpuSeconds());
    std::printf("peak_memory_mb %ld\n", PeakMemoryMb());
    return 0;
}

int RunDecode() {
    ExtractArchive();
    int64_t start = PlatformPerformanceCounter();
    const double cpuStart = CpuSeconds();
    int pictures = 0;
    size_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        const std::string path = entry.path().string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".jpg") {
            bytes += DecodeJPEG(path.c_str()).pixels.size();
        } else if (ext == ".bmp") {
            BmpImage image;
            if (ReadBMPFile(path.c_str(), &image, nullptr)) bytes += image.rgb.size();
        } else if (ext == ".tga") {
            FILE* in = std::fopen(path.c_str(), "rb");
            TgaImage image;
            if (in && ReadTGA(in, &image)) bytes += image.pixels.size();
            if (in) std::fclose(in);
        } else {
            continue;
        }
        ++pictures;
    }
    std::printf("decode_s %.3f\ndecode_cpu_s %.3f\ndecode_pictures %d\ndecode_mb %.1f\n",
                Seconds(start, PlatformPerformanceCounter()), CpuSeconds() - cpuStart, pictures,
                bytes / 1048576.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    processStart = PlatformPerformanceCounter();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "show") return RunShow(argc, argv);
    if (mode == "context") return RunContext(argc, argv);
    if (mode == "decode") return RunDecode();
    std::fprintf(stderr, "usage: %s show [--finish] [--contact-sheet PNG] [--review DIR] -- FLAGS | context [WxH] | decode\n",
                 argv[0]);
    return 2;
}
