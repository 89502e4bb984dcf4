// Keyframes: the timed key of every animation (camera flights, text fades, picture and
// colour tracks) and the one interpolation routine between two keys.
#pragma once

#include "graphics/math.h"

namespace driftmark {

class Keyframe {
public:
    static constexpr int kTextSize = 260;

    float time = 0.0f;      // milliseconds from the track start; the fraction u in an
                            // interpolation result
    Vector3 position;       // world units (camera, picture or text position)
    Vector3 rotation;       // degrees for cameras; colour/opacity channels elsewhere
    char text[kTextSize];   // zero-terminated text line (text tracks only)
    int mode = 1;           // segment interpolation: 0 jump, 2 smooth, else linear

    Keyframe();
    Keyframe(const Keyframe& other);
    Keyframe& operator=(const Keyframe& other);
    virtual ~Keyframe();

    // Writes time, position and rotation; text and mode stay.
    void Set(float time, float px, float py, float pz, float rx, float ry, float rz);
    // Seven floats to 0 and mode to 1; text stays.
    void Clear();
    // Called on the result key: the state `elapsed` ms after a.time on the segment a to
    // b. time receives the fraction u (clamped below at 0, NaN becomes 0, no upper
    // clamp; exactly 1 for a jump). A jump copies b's channels and leaves mode; the
    // other modes set mode to 1. text is never changed.
    void Interpolate(Keyframe a, Keyframe b, float elapsed);
};

}  // namespace driftmark
