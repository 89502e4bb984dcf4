// Flight checks by sampling: point-to-triangle distances against the placed models.
#include "paths/check.h"

#include "models/catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace paths {

using models::Vec3;

namespace {

// Closest point on triangle abc to p (real-time collision detection's region test).
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    using models::Dot;
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct PlacedTriangle {
    Vec3 a, b, c, min, max;
};

std::vector<PlacedTriangle> PlaceScene(const FlightPlan& plan, const std::vector<models::Model>& built) {
    std::vector<PlacedTriangle> out;
    for (int index : plan.models) {
        const models::CatalogEntry& entry = models::ModelCatalog()[index];
        for (const models::Object& object : built[index].objects)
            for (const models::Triangle& t : object.mesh.triangles) {
                PlacedTriangle p{models::ToWorld(entry, object.mesh.positions[t.a]),
                                 models::ToWorld(entry, object.mesh.positions[t.b]),
                                 models::ToWorld(entry, object.mesh.positions[t.c]), {}, {}};
                p.min = {std::min({p.a.x, p.b.x, p.c.x}), std::min({p.a.y, p.b.y, p.c.y}),
                         std::min({p.a.z, p.b.z, p.c.z})};
                p.max = {std::max({p.a.x, p.b.x, p.c.x}), std::max({p.a.y, p.b.y, p.c.y}),
                         std::max({p.a.z, p.b.z, p.c.z})};
                out.push_back(p);
            }
    }
    return out;
}

float DistanceToScene(Vec3 eye, const std::vector<PlacedTriangle>& triangles, float cutoff) {
    float best = cutoff;
    for (const PlacedTriangle& t : triangles) {
        if (eye.x < t.min.x - best || eye.x > t.max.x + best || eye.y < t.min.y - best ||
            eye.y > t.max.y + best || eye.z < t.min.z - best || eye.z > t.max.z + best)
            continue;
        best = std::min(best, models::Length(eye - ClosestOnTriangle(eye, t.a, t.b, t.c)));
    }
    return best;
}

std::string Describe(const FlightPlan& plan, float t, const char* what, Vec3 eye) {
    char text[200];
    std::snprintf(text, sizeof text, "%s at %.0f ms: %s (eye %.2f, %.2f, %.2f)", plan.file.c_str(),
                  t, what, eye.x, eye.y, eye.z);
    return text;
}

}  // namespace

Clearance CheckFlight(const FlightPlan& plan, const std::vector<Keyframe>& keys,
                      const std::vector<models::Model>& built, float minimumClearance, float stepMs) {
    Clearance result;
    const std::vector<PlacedTriangle> triangles = PlaceScene(plan, built);
    const models::SkyExtent sky = models::ModelCatalog()[plan.models.front()].sky;
    for (float t = 0; t <= plan.lengthMs; t += stepMs) {
        const Vec3 eye = EyeOfKey(KeyAt(keys, t), plan.viewBack);
        if (sky.present && (std::fabs(eye.x) > sky.halfX - 1 || std::fabs(eye.y) > sky.halfY - 1 ||
                            std::fabs(eye.z) > sky.halfZ - 1))
            result.problems.push_back(Describe(plan, t, "outside the sky box", eye));
        const float d = DistanceToScene(eye, triangles, 50);
        if (d < result.nearest) {
            result.nearest = d;
            result.nearestTime = t;
        }
        if (d < minimumClearance) result.problems.push_back(Describe(plan, t, "too close to the model", eye));
        const float axis = std::hypot(eye.x, eye.z);
        if (plan.sceneType == 2 && eye.y < 1.0f && axis < 1.0f)
            result.problems.push_back(Describe(plan, t, "in the glass tube", eye));
        if (plan.sceneType == 5 && std::fabs(eye.y) < 1.3f && axis < 1.0f)
            result.problems.push_back(Describe(plan, t, "in the light pillar", eye));
        if (plan.sceneType == 7 && eye.y < -1.4f)
            result.problems.push_back(Describe(plan, t, "under the water", eye));
        if (result.problems.size() > 5) break;
    }
    return result;
}

}  // namespace paths
