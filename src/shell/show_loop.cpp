// Loop mode: the restart of the show and the per-loop stats.
#include "shell/show_loop.h"

#include "capture/capture_readback.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "graphics/render/driver.h"
#include "graphics/screen_target.h"
#include "loading/loader.h"
#include "platform/system.h"
#include "shell/playback.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace driftmark {

namespace {

// The stats hash this many first shown frames of each loop: the show's first picture
// and the steps into it, where state left over from the last loop would show.
constexpr int64_t kHashedFrames = 5;
// Driver handles are probed up to here; the show uses a few hundred.
constexpr uint32_t kProbedNames = 1 << 16;

constexpr uint64_t kHashStart = 1469598103934665603ull;   // FNV-1a, 64 bits

struct LoopState {
    int loop = 1;
    int64_t framesBefore = 0;
    int64_t shownFrames = 0;     // in this loop
    uint64_t startHash = kHashStart;   // its first kHashedFrames shown frames
    uint64_t loopHash = kHashStart;    // all its shown frames
};

LoopState loopState;

const char* StatsPath() {
    const char* path = std::getenv("DRIFTMARK_LOOP_STATS");
    return path && *path ? path : nullptr;
}

void HashBytes(const std::vector<uint8_t>& bytes, uint64_t* hash) {
    for (uint8_t byte : bytes) {
        *hash ^= byte;
        *hash *= 1099511628211ull;
    }
}

void WriteStats(const char* path) {
    ProcessUsage usage = PlatformProcessUsage();
    render::ObjectCounts objects = render::CountObjects(kProbedNames);
    char line[256];
    std::snprintf(line, sizeof line,
                  "loop %d frames %lld rss_kb %ld heap_kb %ld fds %d threads %d textures %d lists %d "
                  "buffers %d start_hash %016llx loop_hash %016llx\n",
                  loopState.loop, static_cast<long long>(frameClock.frameNumber + 1), usage.residentKb,
                  usage.heapInUseKb,
                  usage.openFiles, usage.threads, objects.textures, objects.meshes, objects.buffers,
                  static_cast<unsigned long long>(loopState.startHash),
                  static_cast<unsigned long long>(loopState.loopHash));
    PlatformAppendToFile(path, line, std::string(line).size());
}

}  // namespace

bool RestartShowLoop() {
    if (!CurrentSettings().loop) return false;
    if (const char* path = StatsPath()) WriteStats(path);
    loopState.framesBefore += frameClock.frameNumber + 1;
    loopState.shownFrames = 0;
    loopState.startHash = loopState.loopHash = kHashStart;
    ++loopState.loop;
    LogInt("---- loop %d ----\n", loopState.loop);
    RestartPlayback();
    // The clock first: the music takes its start from it.
    StartFrameClock(CurrentSettings().fixedFps);
    RestartShow();
    return true;
}

void NoteShownFrame() {
    const Settings& settings = CurrentSettings();
    if (!settings.loop || !StatsPath()) return;
    BindPictureForRead(settings.picture.width, settings.picture.height);
    std::vector<uint8_t> picture = ReadPicture(settings.picture.width, settings.picture.height);
    if (loopState.shownFrames++ < kHashedFrames) HashBytes(picture, &loopState.startHash);
    HashBytes(picture, &loopState.loopHash);
}

int64_t FramesBeforeThisLoop() { return loopState.framesBefore; }

}  // namespace driftmark
