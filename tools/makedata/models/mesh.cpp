// Mesh primitives: boxes and blocks, lathes, prisms, height fields and sweeps.
#include "models/mesh.h"

#include <algorithm>
#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;

// Gives a unit vector at right angles to unit vector v. The helper axis switches from Y to X once
// v is within about 26 degrees of vertical, because the cross product of nearly parallel vectors
// shrinks towards zero and loses its direction.
Vec3 PerpendicularTo(Vec3 v) {
    const Vec3 axis = std::fabs(v.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return Normalize(Cross(axis, v));
}

// Flat quad with its own four vertices, mapped by projection onto its own plane.
void AddFlatQuad(Mesh& mesh, int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Mapping mapping) {
    // e1 runs along the edge a-b, and e2 is d - a with its e1 part removed, so the texture keeps
    // its proportions on skewed quads too. With 4 repeats per unit, a rectangle 2 wide and 1 high
    // gets u from 0 to 8 and v from 0 to -4.
    const Vec3 e1 = Normalize(b - a);
    Vec3 e2 = d - a;
    e2 = Normalize(e2 - e1 * Dot(e2, e1));
    auto uv = [&](Vec3 p) {
        const Vec3 q = p - a;
        return Vec2{Dot(q, e1) * mapping.repeatsPerUnit, -Dot(q, e2) * mapping.repeatsPerUnit};
    };
    const uint32_t ia = mesh.AddVertex(a, uv(a)), ib = mesh.AddVertex(b, uv(b));
    const uint32_t ic = mesh.AddVertex(c, uv(c)), id = mesh.AddVertex(d, uv(d));
    mesh.AddQuad(ia, ib, ic, id, material);
}

}  // namespace

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalize(Vec3 a) {
    const float l = Length(a);
    // A zero vector comes back unchanged instead of being divided by zero, so callers must expect
    // a zero result for degenerate input.
    return l > 0 ? a * (1.0f / l) : a;
}

// The factories set just the entries that differ from a default Transform, so they rely on that
// default being the identity.
Transform Transform::Translate(Vec3 offset) {
    Transform t;
    t.t = offset;
    return t;
}

Transform Transform::Scale(float sx, float sy, float sz) {
    Transform t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

// A positive angle turns +Y towards +Z.
Transform Transform::RotateX(float degrees) {
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Transform t;
    t.m[1][1] = c; t.m[1][2] = -s;
    t.m[2][1] = s; t.m[2][2] = c;
    return t;
}

// A positive angle turns +X towards -Z, the same sense in which CirclePath and AddLathe go round
// with their z = -r sin(a).
Transform Transform::RotateY(float degrees) {
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Transform t;
    t.m[0][0] = c; t.m[0][2] = s;
    t.m[2][0] = -s; t.m[2][2] = c;
    return t;
}

// A positive angle turns +X towards +Y.
Transform Transform::RotateZ(float degrees) {
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Transform t;
    t.m[0][0] = c; t.m[0][1] = -s;
    t.m[1][0] = s; t.m[1][1] = c;
    return t;
}

Vec3 Transform::Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}

// Applies this transform first and `next` second, which is why next.m stands on the left of the
// product and the offset is itself sent through `next`. For example, Translate({16, 0,
// 0}).Then(RotateY(90)) takes the origin to (0, 0, -16); the other order would leave it at (16, 0,
// 0).
Transform Transform::Then(const Transform& next) const {
    Transform out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            out.m[r][c] = 0;
            for (int k = 0; k < 3; ++k) out.m[r][c] += next.m[r][k] * m[k][c];
        }
    out.t = next.Apply(t);
    return out;
}

// Positions and uvs grow together, so one index serves both arrays. The returned index is what the
// triangle calls expect.
uint32_t Mesh::AddVertex(Vec3 p, Vec2 uv) {
    positions.push_back(p);
    uvs.push_back(uv);
    return uint32_t(positions.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, int material) {
    triangles.push_back({a, b, c, material});
}

// Splits the quad along the diagonal a-c, and both halves keep the winding a, b, c, d. In the
// builders here that order makes (b - a) x (c - a) point out of the surface.
void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int material) {
    AddTriangle(a, b, c, material);
    AddTriangle(a, c, d, material);
}

// Moves the vertices added since `mark`, which is the value of positions.size() before a piece was
// built. Pieces can thus be modelled at the origin and then placed. The uvs stay as they are, so a
// scaling transform stretches the texture along with the piece.
void Mesh::TransformFrom(size_t mark, const Transform& transform) {
    for (size_t i = mark; i < positions.size(); ++i) positions[i] = transform.Apply(positions[i]);
    // A mirroring transform would turn faces inside out: swap their winding back.
    const float det = transform.m[0][0] * (transform.m[1][1] * transform.m[2][2] - transform.m[1][2] * transform.m[2][1]) -
                      transform.m[0][1] * (transform.m[1][0] * transform.m[2][2] - transform.m[1][2] * transform.m[2][0]) +
                      transform.m[0][2] * (transform.m[1][0] * transform.m[2][1] - transform.m[1][1] * transform.m[2][0]);
    // The determinant is negative for a mirror such as Scale(-1, 1, 1). Looking at t.a alone is
    // enough as long as no triangle joins vertices from both sides of the mark.
    if (det < 0)
        for (auto& t : triangles)
            if (t.a >= mark) std::swap(t.b, t.c);
}

// Vertex indices are shifted past the vertices already present, but material numbers are copied as
// they are, so both meshes must use the same material list.
void Mesh::Append(const Mesh& other) {
    const uint32_t base = uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (Triangle t : other.triangles) triangles.push_back({t.a + base, t.b + base, t.c + base, t.material});
}

void AddBox(Mesh& mesh, int material, Vec3 min, Vec3 max, Mapping mapping) {
    // Corners 0 to 3 go round the bottom and corner i + 4 lies above corner i, the order AddBlock
    // needs. Each component of min must be below that of max, or faces turn inwards.
    const Vec3 corners[8] = {{min.x, min.y, min.z}, {min.x, min.y, max.z}, {max.x, min.y, max.z},
                             {max.x, min.y, min.z}, {min.x, max.y, min.z}, {min.x, max.y, max.z},
                             {max.x, max.y, max.z}, {max.x, max.y, min.z}};
    AddBlock(mesh, material, corners, mapping);
}

// Builds six faces from eight free corners, so tapered or skewed blocks work if they keep AddBox's
// corner order. No vertices are shared between faces, which keeps the edges hard and gives each
// face its own mapping.
void AddBlock(Mesh& mesh, int material, const Vec3 c[8], Mapping mapping) {
    AddFlatQuad(mesh, material, c[4], c[5], c[6], c[7], mapping);  // top
    AddFlatQuad(mesh, material, c[3], c[2], c[1], c[0], mapping);  // bottom
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        AddFlatQuad(mesh, material, c[i], c[j], c[j + 4], c[i + 4], mapping);
    }
}

// Turns the profile round the Y axis. The profile has to run from bottom to top for the sides and
// caps to face outwards; a level step inwards then faces up, like a ledge. Fewer than two points
// or three segments add nothing, which also keeps the division by count - 1 valid.
void AddLathe(Mesh& mesh, int material, const std::vector<ProfilePoint>& profile, int segments,
              Mapping mapping, bool capEnds,
              const std::function<float(float angle, float along)>& radiusScale) {
    const int count = int(profile.size());
    if (count < 2 || segments < 3) return;
    // Arc length along the profile gives v; the circumference at the widest ring gives u.
    std::vector<float> along(count, 0);
    float widest = 0;
    for (int k = 0; k < count; ++k) {
        widest = std::max(widest, profile[k].radius);
        if (k > 0)
            along[k] = along[k - 1] + std::hypot(profile[k].radius - profile[k - 1].radius,
                                                 profile[k].y - profile[k - 1].y);
    }
    // A whole number of repeats makes the texture meet itself at the seam. A widest radius of 0.4
    // with 4 repeats per unit gives 10.05, rounded to 10. The radii used are those of the profile,
    // before radiusScale.
    const float uRepeats = std::max(1.0f, std::round(2 * kPi * widest * mapping.repeatsPerUnit));
    auto point = [&](int s, int k) {
        const float angle = 2 * kPi * s / segments;
        float r = profile[k].radius;
        // The second argument goes from 0 to 1 by point number, not by arc length, so unevenly
        // spaced profile points are still evenly spaced in it.
        if (radiusScale) r *= radiusScale(angle, float(k) / (count - 1));
        return Vec3{r * std::cos(angle), profile[k].y, -r * std::sin(angle)};
    };
    const uint32_t base = uint32_t(mesh.positions.size());
    // Each ring has segments + 1 vertices. The last one repeats the first position but carries u =
    // uRepeats; without it the final strip would run the whole texture backwards to u = 0.
    for (int k = 0; k < count; ++k)
        for (int s = 0; s <= segments; ++s)
            mesh.AddVertex(point(s % segments, k),
                           {uRepeats * s / segments, -along[k] * mapping.repeatsPerUnit});
    auto index = [&](int s, int k) { return base + uint32_t(k * (segments + 1) + s); };
    for (int k = 0; k + 1 < count; ++k)
        for (int s = 0; s < segments; ++s)
            mesh.AddQuad(index(s, k), index(s + 1, k), index(s + 1, k + 1), index(s, k + 1), material);
    if (!capEnds) return;
    // Caps get rim vertices of their own because they are mapped flat from x and z, unlike the
    // sides. Taking them from point() keeps the rim on the side wall even when radiusScale
    // distorts it. An end that already closes to radius 0 needs no cap.
    auto cap = [&](int k, bool top) {
        if (profile[k].radius <= 0) return;
        const Vec3 centre{0, profile[k].y, 0};
        const uint32_t first = uint32_t(mesh.positions.size());
        for (int s = 0; s < segments; ++s) {
            const Vec3 p = point(s, k);
            mesh.AddVertex(p, {p.x * mapping.repeatsPerUnit, p.z * mapping.repeatsPerUnit});
        }
        const uint32_t c = mesh.AddVertex(centre, {0, 0});
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + s, b = first + (s + 1) % segments;
            if (top) mesh.AddTriangle(c, a, b, material);
            else mesh.AddTriangle(c, b, a, material);
        }
    };
    cap(0, false);
    cap(count - 1, true);
}

// Raises a polygon, whose Vec2 y is world z, from y0 to y1. The top and bottom are fans from the
// first point, so the polygon should be convex. Its points must go round like AddBox's bottom
// corners, for instance (0,0), (0,1), (1,1), (1,0), for the faces to point outwards.
void AddPrism(Mesh& mesh, int material, const std::vector<Vec2>& polygon, float y0, float y1,
              Mapping mapping) {
    const int n = int(polygon.size());
    if (n < 3) return;
    auto fan = [&](float y, bool top) {
        const uint32_t first = uint32_t(mesh.positions.size());
        for (const Vec2& p : polygon)
            mesh.AddVertex({p.x, y, p.y}, {p.x * mapping.repeatsPerUnit, p.y * mapping.repeatsPerUnit});
        for (int i = 1; i + 1 < n; ++i) {
            if (top) mesh.AddTriangle(first, first + i, first + i + 1, material);
            else mesh.AddTriangle(first, first + i + 1, first + i, material);
        }
    };
    fan(y1, true);
    fan(y0, false);
    for (int i = 0; i < n; ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        AddFlatQuad(mesh, material, {a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y},
                    mapping);
    }
}

// Samples `height` once at each of the (nx + 1) * (nz + 1) grid points; neighbouring cells share
// those vertices. nx and nz must be at least 1, and x0 < x1 and z0 < z1 make the surface face up.
// The texture is projected from above, so it stretches on steep slopes.
void AddHeightField(Mesh& mesh, int material, float x0, float z0, float x1, float z1, int nx,
                    int nz, const std::function<float(float x, float z)>& height, Mapping mapping) {
    const uint32_t base = uint32_t(mesh.positions.size());
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nz; ++j) {
            const float x = x0 + (x1 - x0) * i / nx, z = z0 + (z1 - z0) * j / nz;
            mesh.AddVertex({x, height(x, z), z}, {x * mapping.repeatsPerUnit, z * mapping.repeatsPerUnit});
        }
    auto index = [&](int i, int j) { return base + uint32_t(i * (nz + 1) + j); };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
            mesh.AddQuad(index(i, j), index(i, j + 1), index(i + 1, j + 1), index(i + 1, j), material);
}

namespace {

// Lays the section along the path: ring i has its section's x axis along xAxes[i]
// (perpendicular to the path), plus `twistTurns` turns spread over the length.
void SweepFrames(Mesh& mesh, int material, const std::vector<Vec3>& path,
                 const std::vector<Vec3>& tangents, const std::vector<Vec3>& xAxes,
                 const std::vector<Vec2>& section, bool closed, float twistTurns,
                 float closingTurn, Mapping mapping) {
    const int n = int(path.size()), k = int(section.size());
    // Closed paths wrap round, and adding n before the second remainder handles i = -1, which
    // becomes n - 1. Open paths repeat their end points instead.
    auto point = [&](int i) { return path[closed ? (i % n + n) % n : std::clamp(i, 0, n - 1)]; };
    float perimeter = 0;
    for (int s = 0; s < k; ++s) {
        const Vec2 a = section[s], b = section[(s + 1) % k];
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    const float uRepeats = std::max(1.0f, std::round(perimeter * mapping.repeatsPerUnit));
    // A closed path visits its first point a second time, so v can keep growing over the last
    // stretch instead of dropping back to 0.
    const int rings = closed ? n + 1 : n;
    const uint32_t base = uint32_t(mesh.positions.size());
    float travelled = 0;
    for (int i = 0; i < rings; ++i) {
        if (i > 0) travelled += Length(point(i) - point(i - 1));
        const int p = i % n;
        const float angle = (closed ? closingTurn * i / n : 0) + 2 * kPi * twistTurns * i / (rings - 1);
        const Vec3 t = tangents[p];
        const Vec3 nrm = xAxes[p];
        const Vec3 bin = Cross(t, nrm);
        // Turns the section's axes about the tangent. Since by = t x nx, a section listed
        // counterclockwise in its own x-y plane gives faces that point outwards.
        const Vec3 nx = nrm * std::cos(angle) + bin * std::sin(angle);
        const Vec3 by = Cross(t, nx);
        for (int s = 0; s <= k; ++s) {
            const Vec2 q = section[s % k];
            mesh.AddVertex(point(i) + nx * q.x + by * q.y,
                           {uRepeats * s / k, -travelled * mapping.repeatsPerUnit});
        }
    }
    auto index = [&](int i, int s) { return base + uint32_t(i * (k + 1) + s); };
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < k; ++s)
            mesh.AddQuad(index(i, s), index(i, s + 1), index(i + 1, s + 1), index(i + 1, s), material);
    if (closed) return;
    // The end caps reuse the ring vertices and fan out from the path point, so the section must
    // surround its own origin. The two windings differ because the start faces back along the path
    // and the end faces forward.
    for (int end = 0; end < 2; ++end) {
        const int ring = end ? rings - 1 : 0;
        const uint32_t c = mesh.AddVertex(point(ring), {0, 0});
        for (int s = 0; s < k; ++s) {
            if (end) mesh.AddTriangle(c, index(ring, s), index(ring, s + 1), material);
            else mesh.AddTriangle(c, index(ring, s + 1), index(ring, s), material);
        }
    }
}

std::vector<Vec3> PathTangents(const std::vector<Vec3>& path, bool closed) {
    const int n = int(path.size());
    auto point = [&](int i) { return path[closed ? (i % n + n) % n : std::clamp(i, 0, n - 1)]; };
    std::vector<Vec3> tangents(n);
    // Takes the direction between the two neighbours, which becomes a one-sided difference at the
    // ends of an open path. A closed path needs at least three points, since with two both
    // neighbours coincide and the tangent is zero.
    for (int i = 0; i < n; ++i) tangents[i] = Normalize(point(i + 1) - point(i - 1));
    return tangents;
}

}  // namespace

// Sweeps a section along a path without a preferred up direction: each frame is the previous one
// with the part along the new tangent removed, so it turns as little as the path allows.
// Neighbouring tangents should differ by well under 90 degrees, or little of the carried normal is
// left.
void AddSweep(Mesh& mesh, int material, const std::vector<Vec3>& path,
              const std::vector<Vec2>& section, bool closed, float twistTurns, Mapping mapping) {
    const int n = int(path.size()), k = int(section.size());
    if (n < 2 || k < 3) return;
    const std::vector<Vec3> tangents = PathTangents(path, closed);
    std::vector<Vec3> normals(n);
    // For CirclePath this normal points to the centre, so a section's width lies across the circle
    // and its height along Y: RectSection(0.1f, 0.04f) gives a flat ring 0.1 broad and 0.04 high.
    normals[0] = PerpendicularTo(tangents[0]);
    for (int i = 1; i < n; ++i) {
        const Vec3 t = tangents[i];
        normals[i] = Normalize(normals[i - 1] - t * Dot(normals[i - 1], t));
    }
    // On a closed path the carried frame comes back turned; spread that turn evenly.
    float closingTurn = 0;
    if (closed) {
        const Vec3 t0 = tangents[0];
        Vec3 carried = Normalize(normals[n - 1] - t0 * Dot(normals[n - 1], t0));
        closingTurn = std::atan2(Dot(Cross(carried, normals[0]), t0), Dot(carried, normals[0]));
    }
    SweepFrames(mesh, material, path, tangents, normals, section, closed, twistTurns, closingTurn,
                mapping);
}

// Orients every ring from `centre` independently, so no turn builds up along the path and the
// closing turn passed on is 0. On a CirclePath round the centre the section's x axis points up and
// its y axis outwards, the reverse of AddSweep's layout.
void AddSweepAround(Mesh& mesh, int material, const std::vector<Vec3>& path,
                    const std::vector<Vec2>& section, bool closed, Vec3 centre, float twistTurns,
                    Mapping mapping) {
    const int n = int(path.size()), k = int(section.size());
    if (n < 2 || k < 3) return;
    const std::vector<Vec3> tangents = PathTangents(path, closed);
    std::vector<Vec3> xAxes(n);
    for (int i = 0; i < n; ++i) {
        const Vec3 t = tangents[i];
        Vec3 out = path[i] - centre;
        // Removing the part along the tangent leaves the outward direction within the section's
        // plane. It vanishes where the path heads straight to or from the centre, hence the
        // fallback below.
        out = out - t * Dot(out, t);
        // The section's y axis points away from the centre, so x = y cross t.
        xAxes[i] = Length(out) > 1e-6f ? Normalize(Cross(out, t)) : PerpendicularTo(t);
    }
    SweepFrames(mesh, material, path, tangents, xAxes, section, closed, twistTurns, 0, mapping);
}

// The first point is not repeated at the end, so the sweeps need closed = true to join the ring.
std::vector<Vec3> CirclePath(float radius, int segments) {
    std::vector<Vec3> path;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        path.push_back({radius * std::cos(a), 0, -radius * std::sin(a)});
    }
    return path;
}

// Counterclockwise and without a repeated first point, as SweepFrames expects of a section.
std::vector<Vec2> CircleSection(float radius, int segments) {
    std::vector<Vec2> section;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        section.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return section;
}

// Centred on the origin and counterclockwise from the lower left corner, so the path runs through
// the middle of the bar.
std::vector<Vec2> RectSection(float width, float height) {
    return {{-width / 2, -height / 2}, {width / 2, -height / 2}, {width / 2, height / 2},
            {-width / 2, height / 2}};
}

Bounds MeshBounds(const Mesh& mesh) {
    Bounds b;
    if (mesh.positions.empty()) return b;
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // mesh lies away from it. An empty mesh returns the default Bounds.
    b.min = b.max = mesh.positions[0];
    for (const Vec3& p : mesh.positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

}  // namespace models
