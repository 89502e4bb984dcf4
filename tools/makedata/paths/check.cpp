// Flight checks by sampling: what each sampled view sees (the preview rasteriser's face
// map), point-to-triangle distances against the placed models, and the sky box's reach,
// along the path and along the show camera's play of it.
#include "paths/check.h"

#include "animation/camera.h"
#include "shows/driftmark/data_manifest.h"
#include "models/catalog.h"
#include "preview/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace driftmark;

namespace paths {

using models::Vec3;

namespace {

// Closest point on triangle abc to p (real-time collision detection's region test).
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    using models::Dot;
    // Works through the corner, edge and inside regions in turn, later tests relying on the
    // earlier ones having failed. The dot products d1 to d6 measure p along ab and ac, as seen
    // from a, b and c.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // p lies beyond edge ab. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 = 4
    // and d3 = -12, so the closest point is 4 / 16 along ab: (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection falls inside the triangle, and va, vb and vc are the weights of a, b and c.
    // In the same triangle p = (1,1,5) gives 128, 64 and 64, so the result is (1,1,0).
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The box around the corners is worked out once per flight so that DistanceToScene can skip
// triangles cheaply.
struct PlacedTriangle {
    Vec3 a, b, c, min, max;
};

std::vector<PlacedTriangle> Triangles(const models::Model& scene) {
    std::vector<PlacedTriangle> out;
    for (const models::Object& object : scene.objects)
        for (const models::Triangle& t : object.mesh.triangles) {
            PlacedTriangle p{object.mesh.positions[t.a], object.mesh.positions[t.b], object.mesh.positions[t.c],
                             {}, {}};
            p.min = {std::min({p.a.x, p.b.x, p.c.x}), std::min({p.a.y, p.b.y, p.c.y}),
                     std::min({p.a.z, p.b.z, p.c.z})};
            p.max = {std::max({p.a.x, p.b.x, p.c.x}), std::max({p.a.y, p.b.y, p.c.y}),
                     std::max({p.a.z, p.b.z, p.c.z})};
            out.push_back(p);
        }
    return out;
}

// Returns cutoff when nothing is nearer, so a result equal to it means that far or farther.
float DistanceToScene(Vec3 eye, const std::vector<PlacedTriangle>& triangles, float cutoff) {
    float best = cutoff;
    for (const PlacedTriangle& t : triangles) {
        // A triangle whose box is more than best away on one axis cannot improve the result. With
        // best = 2 and max.x = 10, an eye at x = 13 skips it. The test gets stricter as best
        // shrinks.
        if (eye.x < t.min.x - best || eye.x > t.max.x + best || eye.y < t.min.y - best ||
            eye.y > t.max.y + best || eye.z < t.min.z - best || eye.z > t.max.z + best)
            continue;
        best = std::min(best, models::Length(eye - ClosestOnTriangle(eye, t.a, t.b, t.c)));
    }
    return best;
}

// One way a sample fails: the kind groups consecutive samples, the severity picks the
// worst of them, the text says what was seen there.
struct Finding {
    std::string kind, text;
    // Compared only within a kind, since the units differ: a share of the view, or a distance.
    float severity;
};

std::string Format(const char* format, double a, double b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Back faces in view: the share of the picture, named by the object that shows most.
void LookAtFaces(const models::Model& scene, const preview::View& view, const FlightLimits& limits,
                 FlightReport& report, float t, std::vector<Finding>& found) {
    const preview::FaceMap map = preview::SeenFaces(scene, view, limits.viewWidth, limits.viewHeight);
    std::map<int, int> backByObject;
    int back = 0;
    for (size_t i = 0; i < map.facing.size(); ++i)
        if (map.facing[i] < 0) {
            ++back;
            ++backByObject[map.object[i]];
        }
    const float share = float(back) / float(map.facing.size());
    // Recorded before the limit is tested, so the report tells the largest share even for a flight
    // that passes.
    if (share > report.mostBackFaces) {
        report.mostBackFaces = share;
        report.mostBackFacesMs = t;
    }
    if (share <= limits.backFaceShare) return;
    // A share above a limit of zero or more means at least one back face was counted, so the map
    // is not empty and most can be dereferenced.
    const auto most = std::max_element(backByObject.begin(), backByObject.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    found.push_back({"back faces", "back faces of \"" + scene.objects[most->first].name + "\"" +
                                       Format(" over %.0f %% of the view", share * 100),
                     share});
}

void CheckSky(const FlightPlan& plan, Vec3 eye, const FlightLimits& limits, std::vector<Finding>& found) {
    if (plan.sky < 0) return;
    const content::Sky& sky = content::kSkies[plan.sky];
    // The box is centred on the origin, so the eye's absolute coordinates are enough. In a box of
    // 100 by 60 by 100 an eye at (48,0,0) gives past = -2, that is 2 from the nearest wall.
    const Vec3 half{sky.width / 2, sky.height / 2, sky.depth / 2};
    // How far the eye is past the nearest wall (negative: inside).
    const float past = std::max({std::fabs(eye.x) - half.x, std::fabs(eye.y) - half.y, std::fabs(eye.z) - half.z});
    // Both cases use the same kind and severity scale, so an eye that drifts through the wall
    // stays one problem with its worst sample outside.
    if (past >= 0)
        found.push_back({"sky box", Format("the eye %.1f outside its sky box", past), past + limits.skyMargin});
    else if (past > -limits.skyMargin)
        found.push_back({"sky box", Format("the eye %.2f from a wall of its sky box, nearer than %.1f", -past,
                                           limits.skyMargin),
                         past + limits.skyMargin});
    // The farthest corner bounds every point of the box.
    const Vec3 corner{std::fabs(eye.x) + half.x, std::fabs(eye.y) + half.y, std::fabs(eye.z) + half.z};
    const float reach = models::Length(corner);
    if (reach >= limits.farPlane)
        found.push_back({"far plane", Format("sky box corners %.0f away, beyond the far plane at %.0f", reach,
                                             limits.farPlane),
                         reach});
}

// Things the scenes draw in code, not in their models.
void CheckProps(const FlightPlan& plan, Vec3 eye, std::vector<Finding>& found) {
    // Distance from the vertical axis through the origin, which the tube and pillar tests measure
    // against. The constant severity of these findings keeps the first sample of a stretch as its
    // worst.
    const float axis = std::hypot(eye.x, eye.z);
    if (plan.sceneType == 2 && eye.y < 1.0f && axis < 1.0f) found.push_back({"tube", "in the glass tube", 1});
    if (plan.sceneType == 5 && std::fabs(eye.y) < 1.3f && axis < 1.0f)
        found.push_back({"pillar", "in the light pillar", 1});
    if (plan.sceneType == 7 && eye.y < -1.4f) found.push_back({"water", "under the water", 1});
}

// Opens a stretch for each kind found at t, or extends the one still open from the
// sample before.
void Record(const std::vector<Finding>& found, float t, float stepMs, const preview::View& view,
            FlightReport& report, std::map<std::string, std::pair<size_t, float>>& open) {
    const Sight sight{view.eye, view.target};
    for (const Finding& f : found) {
        auto at = open.find(f.kind);
        // Half a step of slack absorbs rounding. With steps of 100 ms, a kind last seen at 1000 is
        // extended at 1100, but at 1200 it opens a new problem.
        if (at == open.end() || t - report.problems[at->second.first].toMs > stepMs * 1.5f) {
            report.problems.push_back({f.text, t, t, t, sight, sight, sight});
            // Stores an index, not a pointer, because push_back may move the problems. An older
            // stretch of the kind is closed by being overwritten here.
            open[f.kind] = {report.problems.size() - 1, f.severity};
            continue;
        }
        FlightProblem& p = report.problems[at->second.first];
        p.toMs = t;
        p.to = sight;
        if (f.severity > at->second.second) {
            at->second.second = f.severity;
            p.what = f.text;
            p.worstMs = t;
            p.worst = sight;
        }
    }
}

// Everything one view is checked for; `played` names the camera's play in the findings.
class ViewChecker {
public:
    ViewChecker(const FlightPlan& plan, const std::vector<models::Model>& built, const FlightLimits& limits,
                FlightReport& report)
        : plan_(plan), limits_(limits), report_(report), scene_(models::PlaceModels(plan.models, built)),
          triangles_(Triangles(scene_)) {}

    void Check(float t, const Keyframe& key, float stepMs, const std::string& played) {
        const preview::View view{EyeOfKey(key, plan_.viewBack), EyeOfKey(key, plan_.viewBack - 1), 90, 4.0f / 3.0f};
        std::vector<Finding> found;
        LookAtFaces(scene_, view, limits_, report_, t, found);
        // The search stops at 50, so limits_.clearance must not be larger, or distant surfaces
        // would count as too near.
        const float d = DistanceToScene(view.eye, triangles_, 50);
        if (d < report_.nearest) {
            report_.nearest = d;
            report_.nearestMs = t;
        }
        if (d < limits_.clearance)
            found.push_back({"clearance", Format("a surface %.2f from the eye, nearer than %.2f", d, limits_.clearance),
                             limits_.clearance - d});
        CheckSky(plan_, view.eye, limits_, found);
        CheckProps(plan_, view.eye, found);
        // The suffix keeps the camera's play apart from the path. open_ lives through both passes
        // and the second starts again at 0, so without it a new finding would extend a stretch
        // left from the first.
        for (Finding& f : found) {
            f.kind += played;
            f.text += played;
        }
        Record(found, t, stepMs, view, report_, open_);
    }

private:
    const FlightPlan& plan_;
    const FlightLimits& limits_;
    FlightReport& report_;
    const models::Model scene_;
    // Built from scene_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const std::vector<PlacedTriangle> triangles_;
    std::map<std::string, std::pair<size_t, float>> open_;
};

}  // namespace

FlightReport CheckFlight(const FlightPlan& plan, const std::vector<Keyframe>& keys,
                         const std::vector<models::Model>& built, const FlightLimits& limits) {
    FlightReport report;
    ViewChecker checker(plan, built, limits, report);
    // Counts whole steps, with 0 included: 1050 ms at 100 ms gives 11 samples, the last at 1000.
    const int samples = int(std::floor(plan.lengthMs / limits.stepMs));
    for (int i = 0; i <= samples; ++i) {
        const float t = i * limits.stepMs;
        checker.Check(t, KeyAt(keys, t), limits.stepMs, "");
    }
    // The show's camera, a frame at a time at the slowest rate.
    const float frameMs = 1000 / limits.slowestFps;
    const std::string played = Format(", as the camera plays it at %g fps", limits.slowestFps);
    Camera camera;
    const int frames = int(std::floor(plan.lengthMs / frameMs));
    for (int i = 0; i <= frames; ++i) {
        const float t = i * frameMs;
        camera.FollowPathAt(keys.data(), int(keys.size()), 0, t);
        Keyframe key;
        // Packs the camera's pose as a key so that Check can treat it like a point of the path.
        key.Set(t, camera.position.x, camera.position.y, camera.position.z, camera.pitch, camera.yaw, camera.roll);
        checker.Check(t, key, frameMs, played);
    }
    return report;
}

std::string Describe(const FlightPlan& plan, const FlightProblem& problem) {
    char text[400];
    // Times are turned from milliseconds into seconds, and text beyond 399 characters is cut off.
    std::snprintf(text, sizeof text,
                  "scene %d (%s) from %.1f s to %.1f s of its flight: %s (worst at %.1f s, eye %.2f, %.2f, %.2f)",
                  plan.sceneType, plan.file.c_str(), problem.fromMs / 1000, problem.toMs / 1000,
                  problem.what.c_str(), problem.worstMs / 1000, problem.worst.eye.x, problem.worst.eye.y, problem.worst.eye.z);
    return text;
}

}  // namespace paths
