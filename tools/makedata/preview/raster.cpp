// Scan-converts triangles with perspective-correct texture coordinates and a depth
// buffer; shading is a head light plus ambient.
#include "preview/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace preview {

using models::Vec3;

namespace {

struct Projected {
    float x, y, invW, uOverW, vOverW;
};

}  // namespace

art::Image RenderModel(const models::Model& model, const TextureSet& textures, const View& view,
                       int width, int height, const Background& background) {
    art::Image image(width, height);
    std::vector<float> depth(size_t(width) * height, std::numeric_limits<float>::max());
    const Vec3 forward = models::Normalize(view.target - view.eye);
    const Vec3 right = models::Normalize(models::Cross(forward, {0, 1, 0}));
    const Vec3 up = models::Cross(right, forward);
    const float focal = (height / 2.0f) / std::tan(view.fovYDegrees * 3.14159265f / 360);
    // Horizontal pixels per unit: squeezed when the picture is shown wider than stored.
    const float focalX = view.aspect > 0 ? focal * (float(width) / height) / view.aspect : focal;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!background) {
                image.Set(x, y, {0.08f, 0.08f, 0.1f});
                continue;
            }
            const Vec3 d = forward + right * ((x + 0.5f - width / 2.0f) / focalX) +
                           up * ((height / 2.0f - y - 0.5f) / focal);
            image.Set(x, y, background(models::Normalize(d)));
        }
    const float nearPlane = 0.05f;

    for (const models::Object& object : model.objects) {
        const models::Mesh& mesh = object.mesh;
        for (const models::Triangle& tri : mesh.triangles) {
            const uint32_t idx[3] = {tri.a, tri.b, tri.c};
            Projected p[3];
            Vec3 cam[3];
            bool behind = false;
            for (int k = 0; k < 3; ++k) {
                const Vec3 d = mesh.positions[idx[k]] - view.eye;
                cam[k] = {models::Dot(d, right), models::Dot(d, up), models::Dot(d, forward)};
                if (cam[k].z < nearPlane) behind = true;
            }
            if (behind) continue;
            const Vec3 normal = models::Normalize(models::Cross(cam[1] - cam[0], cam[2] - cam[0]));
            const float shade = 0.35f + 0.65f * std::fabs(normal.z);
            for (int k = 0; k < 3; ++k) {
                const float w = 1.0f / cam[k].z;
                p[k] = {width / 2.0f + cam[k].x * focalX * w, height / 2.0f - cam[k].y * focal * w, w,
                        mesh.uvs[idx[k]].x * w, mesh.uvs[idx[k]].y * w};
            }
            const models::Material& material = model.materials[tri.material];
            const art::Image* texture = nullptr;
            auto found = textures.find(material.textureFile);
            if (found != textures.end()) texture = &found->second;
            const art::Color flat{material.color[0] / 255.0f, material.color[1] / 255.0f,
                                  material.color[2] / 255.0f};
            const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
            // A degenerate view gives non-finite corners; far corners are clamped in float,
            // as converting a float beyond int's range is undefined.
            if (!std::isfinite(area) || std::fabs(area) < 1e-6f) continue;
            auto bound = [](float v, int low, int high) { return int(std::clamp(v, float(low), float(high))); };
            const int x0 = bound(std::floor(std::min({p[0].x, p[1].x, p[2].x})), 0, width);
            const int x1 = bound(std::ceil(std::max({p[0].x, p[1].x, p[2].x})), -1, width - 1);
            const int y0 = bound(std::floor(std::min({p[0].y, p[1].y, p[2].y})), 0, height);
            const int y1 = bound(std::ceil(std::max({p[0].y, p[1].y, p[2].y})), -1, height - 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    float b[3];
                    for (int k = 0; k < 3; ++k) {
                        const Projected& a = p[(k + 1) % 3];
                        const Projected& c = p[(k + 2) % 3];
                        b[k] = ((c.x - a.x) * (py - a.y) - (px - a.x) * (c.y - a.y)) / area;
                    }
                    if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
                    const float invW = b[0] * p[0].invW + b[1] * p[1].invW + b[2] * p[2].invW;
                    const float z = 1.0f / invW;
                    float& stored = depth[size_t(y) * width + x];
                    if (z >= stored) continue;
                    stored = z;
                    art::Color c = flat;
                    if (texture) {
                        const float u = (b[0] * p[0].uOverW + b[1] * p[1].uOverW + b[2] * p[2].uOverW) * z;
                        const float v = (b[0] * p[0].vOverW + b[1] * p[1].vOverW + b[2] * p[2].vOverW) * z;
                        c = texture->Get(int(std::floor(u * texture->width)), int(std::floor(v * texture->height)));
                    }
                    image.Set(x, y, c * shade);
                }
        }
    }
    return image;
}

std::vector<View> ThreeSides(const models::Model& model) {
    const models::Bounds b = models::ModelBounds(model);
    const Vec3 centre = (b.min + b.max) * 0.5f;
    const float radius = models::Length(b.max - b.min) * 0.5f;
    const float distance = radius / std::tan(30 * 3.14159265f / 180) * 1.05f;
    return {
        {centre + Vec3{0, radius * 0.35f, distance}, centre, 60},
        {centre + Vec3{distance * 0.8f, radius * 0.45f, -distance * 0.55f}, centre, 60},
        {centre + Vec3{0.01f, distance, 0.3f}, centre, 60},
    };
}

}  // namespace preview
