// Control points of the ten flights and their conversion to camera keys.
#include "paths/paths.h"

#include "shows/driftmark/data_manifest.h"

#include <cmath>

using namespace driftmark;

namespace paths {

using models::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

// A point at `degrees` around the Y axis (x = r cos, z = r sin), radius r, height y.
Vec3 Polar(float degrees, float radius, float y) {
    const float a = degrees * kPi / 180;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// On the tunnel's centre line (the loop runs x = R cos, z = -R sin), nudged across it.
Vec3 Loop(float degrees, float across, float up) {
    const float a = degrees * kPi / 180, r = 16 + across;
    return {r * std::cos(a), up, -r * std::sin(a)};
}

std::vector<ControlPoint> TunnelFlight(float fromDeg, float toDeg, float lengthMs, int pieces) {
    std::vector<ControlPoint> points;
    const float lead = toDeg > fromDeg ? 28 : -28;
    for (int i = 0; i <= pieces; ++i) {
        const float f = float(i) / pieces;
        const float a = fromDeg + (toDeg - fromDeg) * f;
        const float sway = std::sin(f * 9.0f);
        points.push_back({lengthMs * f, Loop(a, 0.7f * sway, 0.6f * std::cos(f * 7.0f)),
                          Loop(a + lead, -0.8f * sway, 0.3f * std::sin(f * 5.0f)), 1});
    }
    return points;
}

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// How far along a curve piece the eye is at the share u of the piece's time: the
// curve's own pace, or for the piece that ends an eased flight a cubic that starts at
// that pace and comes to rest, so the eye slows down without a stop where pieces join.
float CurveShare(float u, bool toRest) { return toRest ? u + u * u - u * u * u : u; }

float Degrees(float radians) { return radians * 180 / kPi; }

Keyframe CameraKey(float time, Vec3 eye, Vec3 target, float viewBack, float previousYaw) {
    const Vec3 d = models::Normalize(target - eye);
    const float pitch = Degrees(std::asin(d.y));
    float yaw = Degrees(std::atan2(-d.x, -d.z));
    while (yaw - previousYaw > 180) yaw -= 360;
    while (yaw - previousYaw < -180) yaw += 360;
    const Vec3 position = eye + d * viewBack;
    Keyframe key;
    key.Set(time, position.x, position.y, position.z, pitch, yaw, 0);
    return key;
}

// The plan of the manifest's scene `index` (its path file, scene type and models).
FlightPlan Plan(int index, float lengthMs, float viewBack, std::vector<ControlPoint> controls) {
    const content::Scene& scene = content::kScenes[index];
    FlightPlan plan{content::TreePath(scene.cameraPath), scene.type, lengthMs, viewBack, {}, scene.sky,
                    std::move(controls)};
    for (int model : scene.models)
        if (model >= 0) plan.models.push_back(model);
    return plan;
}

}  // namespace

const std::vector<FlightPlan>& FlightPlans() {
    static const std::vector<FlightPlan> plans = [] {
        std::vector<FlightPlan> s;
        // Scene 2: high round the island looking down into its lagoon, down past the
        // sea stacks, in through the inlet at 20 degrees, and across the lagoon to the
        // stone ring where the tube hangs.
        s.push_back(Plan(0, 24000, 0,
                     {{0, Polar(200, 31, 8.5f), {0, -2.5f, 0}},
                      {6000, Polar(255, 26, 8.5f), {0, -2.5f, 0}},
                      {11000, Polar(325, 31, 4.0f), {0, -1.0f, 0}},
                      {15000, Polar(15, 25, 1.2f), {0, -0.5f, 0}},
                      {18500, Polar(20, 11, 0.8f), {0, -1.0f, 0}},
                      {21000, Polar(60, 7.5f, 1.0f), {0, -1.2f, 0}, 2},
                      {24000, Polar(110, 7.5f, 1.8f), {0, -1.5f, 0}}}));
        // Scene 3: along the glowing tunnel.
        s.push_back(Plan(1, 24000, 0, TunnelFlight(0, 240, 24000, 8)));
        // Scene 4: once round the temple inside the walls.
        s.push_back(Plan(2, 27000, 0,
                     {{0, {-2, 1.8f, 11}, {0, 2.5f, 0}},
                      {4500, Polar(120, 10.5f, 2.4f), {0, 2.2f, 0}},
                      {9000, Polar(165, 9.0f, 3.4f), {0, 2.2f, 0}},
                      {13500, Polar(210, 9.5f, 4.4f), {0, 2.0f, 0}},
                      {18000, Polar(255, 10.5f, 3.2f), {0, 2.2f, 0}},
                      {22500, Polar(300, 9.0f, 2.2f), {0, 2.6f, 0}, 2},
                      {27000, Polar(345, 8.0f, 1.8f), {0, 3.0f, 0}}}));
        // Scene 5: in through both rings, round the pillar of light inside the
        // colonnade, and out through a gap on the far side.
        s.push_back(Plan(3, 24000, 0,
                     {{0, Polar(22.5f, 9.0f, 1.3f), {0, 0.2f, 0}},
                      {5000, Polar(22.5f, 4.6f, 0.8f), {0, 0.2f, 0}},
                      {9000, Polar(90, 4.4f, 0.5f), {0, 0.3f, 0}},
                      {12000, Polar(157.5f, 4.2f, 0.7f), {0, 0.2f, 0}},
                      {15000, Polar(157.5f, 1.7f, 0.3f), {0, 0.3f, 0}},
                      {18000, Polar(225, 1.7f, 0.1f), {0, 0.4f, 0}},
                      {20500, Polar(292.5f, 1.8f, 0.4f), {0, 0.2f, 0}, 2},
                      {24000, Polar(292.5f, 5.5f, 0.5f), {0, 0.2f, 0}}}));
        // Scene 6: round the town, over its roofs and down again.
        s.push_back(Plan(4, 24000, 2,
                     {{0, Polar(230, 15, 5), {0, 3, 0}},
                      {6000, Polar(290, 14, 7), {0, 3, 0}},
                      {11000, Polar(340, 12, 13), {0, 2, 0}},
                      {16000, Polar(60, 7, 14.5f), {0, 1, 0}},
                      {20000, Polar(120, 13, 9), {0, 3, 0}},
                      {24000, Polar(170, 15, 6), {0, 3, 0}}}));
        // Scene 7: over the lake past the shrine, then out towards the aurora.
        s.push_back(Plan(5, 27000, 5,
                     {{0, {-3, 0.9f, 9}, {1.5f, 0.5f, -1.3f}},
                      {7000, {6, 0.7f, 6}, {1.5f, 0.8f, -1.3f}},
                      {14000, {8.5f, 1.2f, -1}, {1.5f, 0.8f, -1.3f}},
                      {20000, {14, 2.0f, 4}, {22, 1.5f, 20}, 2},
                      {27000, {10, 2.6f, 12}, {24, 3.5f, 30}}}));
        // Scene 8: past the colonnade, through the middle arch of the arcade, and round
        // to look back at both.
        s.push_back(Plan(6, 24000, 0,
                     {{0, {-16, 2.6f, 8}, {-4, 1.5f, -4}},
                      {6500, {-6, 2.0f, 1.5f}, {-3, 2, -5}},
                      {12000, {1, 1.9f, 1.0f}, {3, 2, -5}},
                      {15500, {4.3f, 1.8f, -0.1f}, {12, 2, -0.1f}},
                      {17500, {11.5f, 2.0f, 0.4f}, {13, 2.0f, -6}},
                      {20500, {13.5f, 2.6f, -2}, {4, 2, -3}},
                      {24000, {15.5f, 3.4f, -6.5f}, {0, 2.5f, -3}}}));
        // Scene 9: inside the sculpture, turning with it, already under way when the
        // scene opens.
        {
            std::vector<ControlPoint> inside;
            for (int i = 0; i <= 8; ++i) {
                const float f = i / 8.0f, a = 300 * f;
                inside.push_back({24000 * f, Polar(a, 2.2f, 0.5f * std::sin(f * 6)),
                                  Polar(a + 80, 5, 0.8f * std::cos(f * 5)), 1});
            }
            s.push_back(Plan(7, 24000, 0, inside));
        }
        // Scene 10: back along the tunnel under the greetings.
        s.push_back(Plan(8, 12000, 0, TunnelFlight(300, 190, 12000, 4)));
        // Scene 11: a slow arc between the two rings of columns behind the credits.
        s.push_back(Plan(9, 27000, 0,
                     {{0, Polar(100, 4.8f, 1.7f), {0, -0.2f, 0}},
                      {9000, Polar(150, 4.5f, 2.2f), {0, -0.2f, 0}},
                      {18000, Polar(200, 4.7f, 2.6f), {0, -0.3f, 0}},
                      {27000, Polar(250, 5.0f, 2.0f), {0, -0.2f, 0}}}));
        return s;
    }();
    return plans;
}

std::vector<Keyframe> MakeKeys(const FlightPlan& plan) {
    const auto& c = plan.controls;
    std::vector<Keyframe> keys;
    float yaw = 0;
    auto add = [&](float time, Vec3 eye, Vec3 target) {
        keys.push_back(CameraKey(time, eye, target, plan.viewBack, yaw));
        yaw = keys.back().rotation.y;
    };
    const int n = int(c.size());
    for (int i = 0; i + 1 < n; ++i) {
        const ControlPoint& p0 = c[i > 0 ? i - 1 : i];
        const ControlPoint& p3 = c[i + 2 < n ? i + 2 : i + 1];
        const int steps = std::max(1, int(std::ceil((c[i + 1].time - c[i].time) / plan.keyStepMs)));
        for (int k = 0; k < steps; ++k) {
            const float f = CurveShare(float(k) / steps, c[i].mode == 2 && i + 2 == n);
            add(c[i].time + (c[i + 1].time - c[i].time) * float(k) / steps,
                CatmullRom(p0.eye, c[i].eye, c[i + 1].eye, p3.eye, f),
                CatmullRom(p0.target, c[i].target, c[i + 1].target, p3.target, f));
        }
    }
    add(c[n - 1].time, c[n - 1].eye, c[n - 1].target);
    return keys;
}

Vec3 EyeOfKey(const Keyframe& key, float viewBack) {
    const float pitch = key.rotation.x * kPi / 180, yaw = key.rotation.y * kPi / 180;
    const Vec3 forward{-std::cos(pitch) * std::sin(yaw), std::sin(pitch), -std::cos(pitch) * std::cos(yaw)};
    return Vec3{key.position.x, key.position.y, key.position.z} - forward * viewBack;
}

Keyframe KeyAt(const std::vector<Keyframe>& keys, float t) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    if (i + 1 >= keys.size()) return keys.back();
    Keyframe result;
    result.Interpolate(keys[i], keys[i + 1], t - keys[i].time);
    return result;
}

}  // namespace paths
