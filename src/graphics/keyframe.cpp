// Keyframes and the interpolation between two of them.
#include "graphics/keyframe.h"

#include <cmath>
#include <cstring>

namespace driftmark {

// text is zero-filled so that keys built on the stack never carry stray bytes into
// the tables they are copied to.
Keyframe::Keyframe() { std::memset(text, 0, sizeof(text)); }

Keyframe::Keyframe(const Keyframe& other) { *this = other; }

Keyframe& Keyframe::operator=(const Keyframe& other) {
    time = other.time;
    position = other.position;
    rotation = other.rotation;
    std::memcpy(text, other.text, sizeof(text));
    mode = other.mode;
    return *this;
}

Keyframe::~Keyframe() = default;

void Keyframe::Set(float t, float px, float py, float pz, float rx, float ry, float rz) {
    time = t;
    position.Set(px, py, pz);
    rotation.Set(rx, ry, rz);
}

void Keyframe::Clear() {
    Set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    mode = 1;
}

void Keyframe::Interpolate(Keyframe a, Keyframe b, float elapsed) {
    if (a.mode == 0) {
        time = 1.0f;
        position = b.position;
        rotation = b.rotation;
        return;
    }
    Clear();
    float span = Delta(a.time, b.time);
    float u = elapsed / span;
    if (u < 0.0f || std::isnan(u)) u = 0.0f;
    time = u;

    float (*blend)(float, float, float) = a.mode == 2 ? SmoothLerp : Lerp;
    position.Set(blend(a.position.x, b.position.x, u), blend(a.position.y, b.position.y, u),
                 blend(a.position.z, b.position.z, u));
    rotation.Set(blend(a.rotation.x, b.rotation.x, u), blend(a.rotation.y, b.rotation.y, u),
                 blend(a.rotation.z, b.rotation.z, u));
}

}  // namespace driftmark
