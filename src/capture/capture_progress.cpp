// Progress-line text.
#include "capture/capture_progress.h"

#include <algorithm>
#include <cstdio>

namespace driftmark {

std::string FormatCaptureProgress(const CaptureProgress& progress) {
    char text[160];
    int length = std::snprintf(text, sizeof text, "capture: frame %lld", static_cast<long long>(progress.frame));
    auto append = [&](const char* format, auto... values) {
        if (length < 0 || length >= static_cast<int>(sizeof text)) return;
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), format, values...);
    };
    if (progress.totalFrames > 0) append("/%lld", static_cast<long long>(progress.totalFrames));
    if (progress.scene > 0)
        append(", scene %d", progress.scene);
    else
        append("%s", ", no scene");   // never a format without arguments (-Wformat-security)
    if (progress.totalFrames > 0) {
        // The estimate can fall short (a slow script); never claim to be done early.
        double percent = 100.0 * static_cast<double>(progress.frame) / static_cast<double>(progress.totalFrames);
        append(", %.1f %%", std::min(percent, 99.9));
    }
    append(", %.1f fps", progress.fps);
    if (progress.totalFrames > 0 && progress.fps > 0) {
        int64_t framesLeft = std::max<int64_t>(progress.totalFrames - progress.frame, 0);
        long long seconds = static_cast<long long>(static_cast<double>(framesLeft) / progress.fps + 0.5);
        if (seconds >= 3600)
            append(", %lld:%02lld:%02lld left", seconds / 3600, seconds / 60 % 60, seconds % 60);
        else
            append(", %lld:%02lld left", seconds / 60, seconds % 60);
    }
    return text;
}

// Rounds up: at 60 fps, 1000 ms gives 60 frames and 1001 ms gives 61. Widening before the
// multiplication prevents overflow.
int64_t ExpectedFrames(int endMs, int fps) {
    if (endMs <= 0 || fps <= 0) return 0;
    // The row ends on the first frame whose music time (k·1000/fps ms) reaches endMs.
    return (static_cast<int64_t>(endMs) * fps + 999) / 1000;
}

}  // namespace driftmark
