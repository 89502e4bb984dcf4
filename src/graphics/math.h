// Vector, colour and quaternion math shared by the camera, interpolation, lights and
// scenes. Single precision throughout; no state beyond the values themselves.
#pragma once

namespace driftmark {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }
};

// Four floats in the order given: x, y, z, w for a position; r, g, b, a for a colour.
struct Vector4 {
    float a, b, c, d;
};

Vector4 MakeVector4(float a, float b, float c, float d);

// Default-constructed it is the zero quaternion, not the identity; its only user sets
// it with FromAxisAngle before converting it.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Rotation by degrees about (ax, ay, az); the axis is not normalised.
    void FromAxisAngle(float ax, float ay, float az, float degrees);

    // Writes the rows of the rotation matrix one after another. Read column-major by
    // glMultMatrixf, that is the transpose: the inverse rotation the camera needs.
    float* ToMatrix(float* out) const;
};

float Delta(float a, float b);               // b - a
float Lerp(float a, float b, float t);       // unclamped linear blend
float SmoothLerp(float a, float b, float t); // quadratic ease-in, ease-out; unclamped

}  // namespace driftmark
