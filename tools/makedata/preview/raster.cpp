// Scan-converts triangles, clipped at the near plane, with perspective-correct texture
// coordinates and a depth buffer; shading is a head light plus ambient. A triangle's
// front is the side its winding (a, b, c) turns counter-clockwise, as OpenGL culls it.
#include "preview/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace preview {

using models::Vec3;

namespace {

constexpr float kNearPlane = 0.01f;  // as the show's projection

// An orthonormal view basis in world space. Dot products with right, up and forward give
// camera-space x, y and z, so z is positive in front of the eye and grows with distance.
struct Camera {
    Vec3 eye, right, up, forward;
    float focal, focalX;  // pixels per unit at distance 1, vertically and across
    int width, height;
};

Camera MakeCamera(const View& view, int width, int height) {
    Camera c;
    c.eye = view.eye;
    c.forward = models::Normalize(view.target - view.eye);
    Vec3 side = models::Cross(c.forward, {0, 1, 0});
    // The Y axis gives no sideways direction when the view runs along it. Crossing with -Z instead
    // puts -Z at the top of the picture, looking either up or down.
    if (models::Length(side) < 1e-6f) side = models::Cross(c.forward, {0, 0, -1});  // straight up or down
    c.right = models::Normalize(side);
    c.up = models::Cross(c.right, c.forward);
    // Dividing by 360 rather than 180 halves the angle as well: 60 degrees over 60 rows gives 30 /
    // tan(30) = 51.96 pixels.
    c.focal = (height / 2.0f) / std::tan(view.fovYDegrees * 3.14159265f / 360);
    // Horizontal pixels per unit: squeezed when the picture is shown wider than stored.
    c.focalX = view.aspect > 0 ? c.focal * (float(width) / height) / view.aspect : c.focal;
    c.width = width;
    c.height = height;
    return c;
}

// A corner of a (clipped) triangle: camera-space position and its weights of the
// original triangle's three corners.
struct Corner {
    Vec3 cam;
    float weight[3];
};

// A corner in pixels, y running down. 1/z and weight/z are kept because they vary linearly across
// the screen, which z and the weights themselves do not.
struct Projected {
    float x, y, invW, weightOverW[3];
};

// What a pixel gets from the triangle that is nearest there so far.
struct Fragment {
    int x, y;
    size_t object;
    const models::Triangle* triangle;
    bool front;
    float shade;
    float weight[3];  // of the triangle's corners at this pixel, perspective-correct
};

// Keeps the part of the triangle in front of the near plane: up to four corners.
int ClipToNear(const Corner (&in)[3], Corner (&out)[4]) {
    // Walks the three edges in order, so the winding survives. One corner in front gives three
    // corners, two give four, none gives zero. What remains has z of at least kNearPlane, which
    // keeps the later division by z finite.
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        const Corner& a = in[k];
        const Corner& b = in[(k + 1) % 3];
        const bool aIn = a.cam.z >= kNearPlane, bIn = b.cam.z >= kNearPlane;
        if (aIn) out[n++] = a;
        if (aIn != bIn) {
            // The ends lie on different sides, so the divisor is never zero. From z = -0.99 to z =
            // 1.01, f is 1 / 2 = 0.5. The weights are cut at the same f and still refer to the
            // original corners.
            const float f = (kNearPlane - a.cam.z) / (b.cam.z - a.cam.z);
            Corner c;
            c.cam = a.cam + (b.cam - a.cam) * f;
            for (int w = 0; w < 3; ++w) c.weight[w] = a.weight[w] + (b.weight[w] - a.weight[w]) * f;
            out[n++] = c;
        }
    }
    return n;
}

template <typename Plot>
void ScanPart(const Camera& cam, const Corner* corners, Fragment fragment, std::vector<float>& depth,
              Plot& plot) {
    Projected p[3];
    for (int k = 0; k < 3; ++k) {
        const float w = 1.0f / corners[k].cam.z;
        p[k] = {cam.width / 2.0f + corners[k].cam.x * cam.focalX * w,
                cam.height / 2.0f - corners[k].cam.y * cam.focal * w, w,
                {corners[k].weight[0] * w, corners[k].weight[1] * w, corners[k].weight[2] * w}};
    }
    // Twice the signed area in pixels. Its sign depends on the winding on screen, and both signs
    // are drawn.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    // A degenerate view gives non-finite corners; far corners are clamped in float,
    // as converting a float beyond int's range is undefined.
    if (!std::isfinite(area) || std::fabs(area) < 1e-6f) return;
    auto bound = [](float v, int low, int high) { return int(std::clamp(v, float(low), float(high))); };
    // The limits make the loops empty for a part outside the picture: left of it x1 is -1 and x0
    // is 0, right of it x0 is width and x1 is width - 1.
    const int x0 = bound(std::floor(std::min({p[0].x, p[1].x, p[2].x})), 0, cam.width);
    const int x1 = bound(std::ceil(std::max({p[0].x, p[1].x, p[2].x})), -1, cam.width - 1);
    const int y0 = bound(std::floor(std::min({p[0].y, p[1].y, p[2].y})), 0, cam.height);
    const int y1 = bound(std::ceil(std::max({p[0].y, p[1].y, p[2].y})), -1, cam.height - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float b[3];
            for (int k = 0; k < 3; ++k) {
                const Projected& a = p[(k + 1) % 3];
                const Projected& c = p[(k + 2) % 3];
                // The edge opposite corner k, divided by the signed area: 1 at that corner, 0 on
                // the edge, and positive inside for either winding.
                b[k] = ((c.x - a.x) * (py - a.y) - (px - a.x) * (c.y - a.y)) / area;
            }
            // Zero counts as inside, so pixel centres on an edge shared by two triangles are not
            // left as gaps.
            if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
            const float invW = b[0] * p[0].invW + b[1] * p[1].invW + b[2] * p[2].invW;
            // Halfway on screen between z = 1 and z = 3, invW is 0.667 and z is 1.5, not 2.
            const float z = 1.0f / invW;
            float& stored = depth[size_t(y) * cam.width + x];
            // At equal depth the triangle drawn first stays.
            if (z >= stored) continue;
            stored = z;
            fragment.x = x;
            fragment.y = y;
            for (int w = 0; w < 3; ++w)
                fragment.weight[w] =
                    (b[0] * p[0].weightOverW[w] + b[1] * p[1].weightOverW[w] + b[2] * p[2].weightOverW[w]) * z;
            plot(fragment);
        }
}

// Calls plot for every pixel a triangle covers nearer than any drawn before it.
template <typename Plot>
void ScanModel(const models::Model& model, const Camera& cam, Plot plot) {
    // The depth buffer lives for one call, and triangles come in model order, so plot can run
    // several times for a pixel. The last call is the nearest surface, hence plot must overwrite
    // what it stored before.
    std::vector<float> depth(size_t(cam.width) * cam.height, std::numeric_limits<float>::max());
    for (size_t o = 0; o < model.objects.size(); ++o) {
        const models::Mesh& mesh = model.objects[o].mesh;
        for (const models::Triangle& tri : mesh.triangles) {
            const Vec3 world[3] = {mesh.positions[tri.a], mesh.positions[tri.b], mesh.positions[tri.c]};
            Corner corners[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3 d = world[k] - cam.eye;
                corners[k] = {{models::Dot(d, cam.right), models::Dot(d, cam.up), models::Dot(d, cam.forward)},
                              {k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f}};
            }
            Corner clipped[4];
            const int n = ClipToNear(corners, clipped);
            if (n < 3) continue;
            const Vec3 normal = models::Cross(world[1] - world[0], world[2] - world[0]);
            Fragment fragment{};
            fragment.object = o;
            fragment.triangle = &tri;
            // Tested in world space on the whole triangle, so neither clipping nor the flipped
            // screen y can change the answer.
            fragment.front = models::Dot(normal, cam.eye - world[0]) > 0;
            // One shade per triangle, from 0.35 edge-on to 1 facing the view direction. The
            // absolute value lights back faces like front ones.
            fragment.shade = 0.35f + 0.65f * std::fabs(models::Dot(models::Normalize(normal), cam.forward));
            // Fans the clipped shape out from its first corner: four corners give (0, 1, 2) and
            // (0, 2, 3).
            for (int k = 1; k + 1 < n; ++k) {
                const Corner part[3] = {clipped[0], clipped[k], clipped[k + 1]};
                ScanPart(cam, part, fragment, depth, plot);
            }
        }
    }
}

}  // namespace

art::Image RenderModel(const models::Model& model, const TextureSet& textures, const View& view,
                       int width, int height, const Background& background, bool markBackFaces) {
    art::Image image(width, height);
    const Camera cam = MakeCamera(view, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!background) {
                image.Set(x, y, {0.08f, 0.08f, 0.1f});
                continue;
            }
            // The projection in reverse: the ray through the pixel's centre, using the same focal
            // lengths so the background lines up with the model.
            const Vec3 d = cam.forward + cam.right * ((x + 0.5f - width / 2.0f) / cam.focalX) +
                           cam.up * ((height / 2.0f - y - 0.5f) / cam.focal);
            image.Set(x, y, background(models::Normalize(d)));
        }
    // Runs after the background is filled in, which stays wherever no triangle lands.
    ScanModel(model, cam, [&](const Fragment& f) {
        if (markBackFaces && !f.front) {
            image.Set(f.x, f.y, kBackFaceMark);
            return;
        }
        const models::Material& material = model.materials[f.triangle->material];
        art::Color c{material.color[0] / 255.0f, material.color[1] / 255.0f, material.color[2] / 255.0f};
        // A texture replaces the material's colour; one missing from the set leaves that colour in
        // place.
        auto found = textures.find(material.textureFile);
        if (found != textures.end()) {
            const art::Image& texture = found->second;
            const std::vector<models::Vec2>& uvs = model.objects[f.object].mesh.uvs;
            const models::Vec2 a = uvs[f.triangle->a], b = uvs[f.triangle->b], t = uvs[f.triangle->c];
            // The weights belong to the unclipped triangle, so its own texture coordinates serve
            // for clipped parts too.
            const float u = f.weight[0] * a.x + f.weight[1] * b.x + f.weight[2] * t.x;
            const float v = f.weight[0] * a.y + f.weight[1] * b.y + f.weight[2] * t.y;
            c = texture.Get(int(std::floor(u * texture.width)), int(std::floor(v * texture.height)));
        }
        image.Set(f.x, f.y, c * f.shade);
    });
    return image;
}

// Facing is 1 for a front, -1 for a back and 0 where nothing is seen, with object -1 there. Rows
// follow each other: in a map 80 wide, pixel (3, 2) is entry 163.
FaceMap SeenFaces(const models::Model& model, const View& view, int width, int height) {
    FaceMap map;
    map.width = width;
    map.height = height;
    map.facing.assign(size_t(width) * height, 0);
    map.object.assign(size_t(width) * height, -1);
    ScanModel(model, MakeCamera(view, width, height), [&](const Fragment& f) {
        const size_t at = size_t(f.y) * width + f.x;
        map.facing[at] = f.front ? 1 : -1;
        map.object[at] = int(f.object);
    });
    return map;
}

std::vector<View> ThreeSides(const models::Model& model) {
    const models::Bounds b = models::ModelBounds(model);
    const Vec3 centre = (b.min + b.max) * 0.5f;
    const float radius = models::Length(b.max - b.min) * 0.5f;
    // Half the 60 degree view, with 5 % to spare: radius 1 gives 1.82, where the view reaches 1.05
    // from its centre line.
    const float distance = radius / std::tan(30 * 3.14159265f / 180) * 1.05f;
    return {
        {centre + Vec3{0, radius * 0.35f, distance}, centre, 60},
        {centre + Vec3{distance * 0.8f, radius * 0.45f, -distance * 0.55f}, centre, 60},
        {centre + Vec3{0.01f, distance, 0.3f}, centre, 60},
    };
}

}  // namespace preview
