// Vector, colour and quaternion math.
#include "graphics/math.h"

#include <cmath>

namespace driftmark {

// Pure value math: an axis and angle become a quaternion, the quaternion becomes a 4 x 4 matrix,
// and floats are blended linearly or eased.
Vector4 MakeVector4(float a, float b, float c, float d) { return Vector4{a, b, c, d}; }

// Uses the half angle: 90 degrees about (0, 0, 1) gives z = w = 0.707. A non-unit axis gives a
// non-unit quaternion, which ToMatrix does not correct.
void Quaternion::FromAxisAngle(float ax, float ay, float az, float degrees) {
    const float pi = 3.1415927f;
    float radians = degrees / 180.0f * pi;
    float half = radians / 2.0f;
    float s = std::sin(half);
    w = std::cos(half);
    x = ax * s;
    y = ay * s;
    z = az * s;
}

// Fills 16 floats and returns out.
float* Quaternion::ToMatrix(float* out) const {
    out[0] = 1.0f - 2.0f * (y * y + z * z);
    out[1] = 2.0f * (x * y - w * z);
    out[2] = 2.0f * (x * z + w * y);
    out[3] = 0.0f;
    out[4] = 2.0f * (x * y + w * z);
    out[5] = 1.0f - 2.0f * (x * x + z * z);
    out[6] = 2.0f * (y * z - w * x);
    out[7] = 0.0f;
    out[8] = 2.0f * (x * z - w * y);
    out[9] = 2.0f * (y * z + w * x);
    out[10] = 1.0f - 2.0f * (x * x + y * y);
    out[11] = 0.0f;
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    out[15] = 1.0f;
    return out;
}

float Delta(float a, float b) { return b - a; }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float SmoothLerp(float a, float b, float t) {
    // Two parabolas meet at f = 0.5: t = 0.25 gives 0.125, t = 0.75 gives 0.875.
    float f;
    if (!(t >= 0.5f)) {  // a NaN t takes this branch
        f = 2.0f * t * t;
    } else {
        float u = 1.0f - t;
        f = 1.0f - 2.0f * u * u;
    }
    return a + (b - a) * f;
}

}  // namespace driftmark
