// A small mesh-building kit for the scene models. Geometry is built in the renderer's
// frame (Y up); the .3ds export turns it into the file's Z-up axes. Faces wind
// counter-clockwise seen from outside, so the loader's face normals point outwards.
// Primitives that should look faceted (boxes, blocks) get their own vertices per
// face; smooth ones (lathes, sweeps, height fields) share vertices along the surface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace models {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 a);
Vec3 Normalize(Vec3 a);

struct Vec2 {
    float x = 0, y = 0;
};

// Affine transform: rows of a 3 x 3 matrix and a translation.
struct Transform {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    static Transform Translate(Vec3 offset);
    static Transform Scale(float sx, float sy, float sz);
    static Transform RotateX(float degrees);
    static Transform RotateY(float degrees);
    static Transform RotateZ(float degrees);
    Vec3 Apply(Vec3 p) const;
    Transform Then(const Transform& next) const;  // this first, then next
};

struct Triangle {
    uint32_t a, b, c;
    int material;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;  // one per position
    std::vector<Triangle> triangles;

    uint32_t AddVertex(Vec3 p, Vec2 uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material);
    // Two triangles a-b-c and a-c-d (counter-clockwise quad).
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int material);
    // Applies `transform` to every vertex added since `mark` (a positions.size()).
    void TransformFrom(size_t mark, const Transform& transform);
    void Append(const Mesh& other);
};

// Texture density for primitives: texture repeats per model unit.
struct Mapping {
    float repeatsPerUnit = 1.0f;
};

// Axis-aligned box; faces mapped by their own extent.
void AddBox(Mesh& mesh, int material, Vec3 min, Vec3 max, Mapping mapping = {});

// A six-faced block from eight corners: bottom four (counter-clockwise seen from above)
// then the top four above them. Used for wedge stones of arches and broken blocks.
void AddBlock(Mesh& mesh, int material, const Vec3 corners[8], Mapping mapping = {});

// Profile point of a lathe: radius and height.
struct ProfilePoint {
    float radius, y;
};

// Surface of revolution about the Y axis from a bottom-to-top profile. `radiusScale`,
// if given, multiplies the radius by angle (radians) and profile position (0..1): flutes.
// A profile that starts or ends at radius 0 closes itself; otherwise `capEnds` adds discs.
void AddLathe(Mesh& mesh, int material, const std::vector<ProfilePoint>& profile,
              int segments, Mapping mapping = {}, bool capEnds = true,
              const std::function<float(float angle, float along)>& radiusScale = nullptr);

// Prism: a convex polygon in the XZ plane (counter-clockwise seen from above) from y0 to y1.
void AddPrism(Mesh& mesh, int material, const std::vector<Vec2>& polygon, float y0, float y1,
              Mapping mapping = {});

// Height field over [x0, x1] x [z0, z1] with nx x nz quads.
void AddHeightField(Mesh& mesh, int material, float x0, float z0, float x1, float z1, int nx,
                    int nz, const std::function<float(float x, float z)>& height,
                    Mapping mapping = {});

// Sweeps a closed cross-section (2D points, counter-clockwise) along a path. The section's
// x axis follows a frame carried along the path without twisting, plus `twistTurns` full
// turns over the length; `closed` joins the path's end to its start (the frame's mismatch
// at the join is spread along the path).
void AddSweep(Mesh& mesh, int material, const std::vector<Vec3>& path,
              const std::vector<Vec2>& section, bool closed, float twistTurns = 0,
              Mapping mapping = {});

// Like AddSweep, but the section's y axis points away from `centre` at every point
// (a band round a sphere shows its broad face to the middle), plus `twistTurns` turns.
void AddSweepAround(Mesh& mesh, int material, const std::vector<Vec3>& path,
                    const std::vector<Vec2>& section, bool closed, Vec3 centre,
                    float twistTurns = 0, Mapping mapping = {});

// Points on a circle in the XZ plane (y = 0), counter-clockwise seen from above.
std::vector<Vec3> CirclePath(float radius, int segments);
// A circle as a 2D cross-section.
std::vector<Vec2> CircleSection(float radius, int segments);
// A rectangle w x h as a 2D cross-section.
std::vector<Vec2> RectSection(float width, float height);

// Bounds of a mesh.
struct Bounds {
    Vec3 min, max;
};
Bounds MeshBounds(const Mesh& mesh);

}  // namespace models
