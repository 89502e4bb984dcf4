// Placeholder score: a quiet A-minor pad for the show's length, until the real score lands.
#include "music/music.h"

#include <algorithm>
#include <cmath>

namespace music {

std::vector<float> RenderScore(int sampleRate) {
    const int frames = sampleRate * 266;
    std::vector<float> out(size_t(frames) * 2);
    const float freqs[3] = {220.0f, 261.63f, 329.63f};
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(sampleRate);
        float v = 0;
        for (float f : freqs) v += std::sin(6.2831853f * f * t);
        const float fade = std::min(1.0f, std::min(t, 264.0f - t) / 2.0f);
        v *= 0.1f * std::max(0.0f, fade);
        out[size_t(i) * 2] = v;
        out[size_t(i) * 2 + 1] = v;
    }
    return out;
}

}  // namespace music
