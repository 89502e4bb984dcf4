// Camera paths: each covers its scene's length within the key table in linear keys,
// keeps its pace without a stall, and passes the flight check: it sees the front of its
// scene's surfaces, flies clear of its models and props, and stays inside its sky box.
#include "animation/camera.h"
#include "models/mesh.h"
#include "models/catalog.h"
#include "paths/check.h"
#include "paths/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace driftmark;

TEST(ContentPaths, KeysCoverTheSceneInOrderWithinTheTable) {
    const float lengths[] = {24000, 24000, 27000, 24000, 24000, 27000, 24000, 24000, 12000, 27000};
    ASSERT_EQ(paths::FlightPlans().size(), 10u);
    for (size_t i = 0; i < paths::FlightPlans().size(); ++i) {
        const paths::FlightPlan& plan = paths::FlightPlans()[i];
        EXPECT_EQ(plan.lengthMs, lengths[i]) << plan.file;
        const std::vector<Keyframe> keys = paths::MakeKeys(plan);
        ASSERT_GE(keys.size(), 2u);
        EXPECT_LE(keys.size(), 255u) << plan.file;  // the slot after the last key stays free
        EXPECT_EQ(keys.front().time, 0.0f) << plan.file;
        EXPECT_GE(keys.back().time, plan.lengthMs) << plan.file;
        for (size_t k = 0; k < keys.size(); ++k) {
            // Linear keys only: a smooth key eases to a stop at both of its ends, which
            // halts the eye wherever it meets a curve at full pace.
            EXPECT_EQ(keys[k].mode, 1) << plan.file << " key " << k;
            if (k > 0) {
                EXPECT_GT(keys[k].time, keys[k - 1].time) << plan.file << " key " << k;
                // Angles are interpolated as numbers: turns stay unwrapped and unhurried
                // (at most 60 degrees a second), never a jump the long way round.
                const float seconds = (keys[k].time - keys[k - 1].time) / 1000;
                EXPECT_LE(std::fabs(keys[k].rotation.y - keys[k - 1].rotation.y), 60 * seconds) << plan.file;
                EXPECT_LE(std::fabs(keys[k].rotation.y - keys[k - 1].rotation.y), 180.0f) << plan.file;
            }
        }
    }
}

namespace {

std::vector<models::Model> BuildCatalog() {
    std::vector<models::Model> built;
    for (const models::CatalogEntry& entry : models::ModelCatalog()) built.push_back(entry.build());
    return built;
}

// Scene 2's flight as it was: round the island, in through the inlet low over the
// water and across the lagoon to the stone ring, with a key every 250 ms.
paths::FlightPlan OldIslandFlight() {
    paths::FlightPlan plan = paths::FlightPlans()[0];
    auto polar = [](float degrees, float radius, float y) {
        const float a = degrees * 3.14159265f / 180;
        return models::Vec3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    plan.controls = {{0, polar(200, 31, 8.5f), {0, -2.5f, 0}},
                     {6000, polar(255, 26, 8.5f), {0, -2.5f, 0}},
                     {11000, polar(325, 31, 4.0f), {0, -1.0f, 0}},
                     {15000, polar(15, 25, 1.2f), {0, -0.5f, 0}},
                     {18500, polar(20, 11, 0.8f), {0, -1.0f, 0}},
                     {21000, polar(60, 7.5f, 1.0f), {0, -1.2f, 0}, 2},
                     {24000, polar(110, 7.5f, 1.8f), {0, -1.5f, 0}}};
    plan.keyStepMs = 250;
    return plan;
}

}  // namespace

TEST(ContentPaths, EveryFlightSeesTheFrontOfItsSceneWithinItsSkyBox) {
    const std::vector<models::Model> built = BuildCatalog();
    for (const paths::FlightPlan& plan : paths::FlightPlans()) {
        const paths::FlightReport report = paths::CheckFlight(plan, paths::MakeKeys(plan), built);
        for (const paths::FlightProblem& problem : report.problems) ADD_FAILURE() << paths::Describe(plan, problem);
        EXPECT_GT(report.nearest, 0.5f) << plan.file;
    }
}

// The old scene 2 keys (every 250 ms) stay on the path at 5 frames a second, but at 2
// the camera, one key a frame, falls behind and runs out of the sky box from 15 s on,
// where the show drew black beyond the far plane. With keys every 500 ms it keeps up.
TEST(ContentPaths, CheckSeesTheOldIslandFlightLeaveItsSkyAtTwoFramesASecond) {
    const std::vector<models::Model> built = BuildCatalog();
    paths::FlightPlan plan = OldIslandFlight();
    const paths::FlightReport old = paths::CheckFlight(plan, paths::MakeKeys(plan), built);
    bool leaves = false;
    for (const paths::FlightProblem& problem : old.problems) {
        const std::string text = paths::Describe(plan, problem);
        EXPECT_EQ(text.find("scene 2 "), 0u) << text;
        EXPECT_NE(text.find("as the camera plays it at 2 fps"), std::string::npos) << text;
        leaves |= text.find("sky box") != std::string::npos && problem.fromMs <= 15000 && problem.toMs >= 20000;
    }
    EXPECT_TRUE(leaves);

    plan.keyStepMs = 500;
    const paths::FlightReport fixed = paths::CheckFlight(plan, paths::MakeKeys(plan), built);
    for (const paths::FlightProblem& problem : fixed.problems) ADD_FAILURE() << paths::Describe(plan, problem);
}

// Small scenes round the failures the check is for: a model of its own in catalog slot
// 1 (drawn at scale 1 at the origin), a flight of two points.
TEST(ContentPaths, CheckFindsEachWayAViewGoesWrong) {
    auto box = [] {
        models::Model m;
        const int material = m.AddColored("grey", 128, 128, 128);
        models::AddBox(m.NewObject("box"), material, {-3, -3, -3}, {3, 3, 3}, {1.0f});
        return m;
    };
    auto floor = [] {
        models::Model m;
        const int material = m.AddColored("grey", 128, 128, 128);
        models::AddHeightField(m.NewObject("floor"), material, -20, -20, 20, 20, 4, 4,
                               [](float, float) { return 0.0f; }, {1.0f});
        return m;
    };
    const struct {
        const char* name;
        models::Model model;
        int sky;
        models::Vec3 from, to, target;
        const char* expected;  // nullptr: the flight is clean
    } cases[] = {
        {"outside the box", box(), -1, {0, 1, 12}, {8, 1, 10}, {0, 0, 0}, nullptr},
        {"inside the box", box(), -1, {0, 1, 1}, {1, 1, 0}, {0, 0, -5}, "back faces of \"box\""},
        {"grazing the box", box(), -1, {-5, 1, 3.2f}, {5, 1, 3.2f}, {0, 0, 0}, "nearer than"},
        {"over the floor", floor(), -1, {0, 2, 5}, {0, 2, -5}, {0, 0, -20}, nullptr},
        {"under the floor", floor(), -1, {0, -2, 5}, {0, -2, -5}, {0, -1, -20}, "back faces of \"floor\""},
        {"out through the sky", floor(), 0, {0, 2, 30}, {0, 2, 39.5f}, {0, 2, 60}, "sky box"},
    };
    for (const auto& c : cases) {
        std::vector<models::Model> built(models::ModelCatalog().size());
        built[1] = c.model;
        const paths::FlightPlan plan{"test.vkc", 3, 2000, 0, {1}, c.sky,
                                     {{0, c.from, c.target}, {2000, c.to, c.target}}};
        const paths::FlightReport report = paths::CheckFlight(plan, paths::MakeKeys(plan), built);
        std::string all;
        for (const paths::FlightProblem& problem : report.problems) all += paths::Describe(plan, problem) + "\n";
        if (!c.expected)
            EXPECT_TRUE(report.problems.empty()) << c.name << ":\n" << all;
        else
            EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << ":\n" << all;
    }
}

TEST(ContentPaths, EyeFollowsTheViewOffsetOfItsScene) {
    // Scene 7 moves the view 5 units back from the camera: the key's position is the
    // eye pushed 5 units forward, and EyeOfKey undoes exactly that.
    const paths::FlightPlan& lake = paths::FlightPlans()[5];
    ASSERT_EQ(lake.viewBack, 5);
    const Keyframe first = paths::MakeKeys(lake).front();
    const models::Vec3 eye = paths::EyeOfKey(first, lake.viewBack);
    EXPECT_NEAR(eye.x, lake.controls.front().eye.x, 1e-3f);
    EXPECT_NEAR(eye.y, lake.controls.front().eye.y, 1e-3f);
    EXPECT_NEAR(eye.z, lake.controls.front().eye.z, 1e-3f);
}

namespace {

// The eye's travel in each tenth of a second of a flight, as the show's camera plays it
// at 60 frames a second, up to the flight's end.
std::vector<float> TravelPerTenth(const paths::FlightPlan& plan) {
    const std::vector<Keyframe> keys = paths::MakeKeys(plan);
    Camera camera;
    std::vector<float> travel;
    models::Vec3 last{};
    constexpr int kFramesPerTenth = 6;
    const int frames = int(plan.lengthMs * 60 / 1000);
    for (int i = 0; i < frames; ++i) {
        camera.FollowPathAt(keys.data(), int(keys.size()), 0, i * 1000.0f / 60);
        Keyframe key;
        key.Set(0, camera.position.x, camera.position.y, camera.position.z, camera.pitch, camera.yaw, 0);
        const models::Vec3 eye = paths::EyeOfKey(key, plan.viewBack);
        if (i % kFramesPerTenth == 0) travel.push_back(0);
        if (i > 0) travel.back() += models::Length(eye - last);
        last = eye;
    }
    return travel;
}

}  // namespace

// No flight stalls: wherever the camera moves at a fair pace (a quarter of its flight's
// median or more), the next tenth of a second keeps at least a third of that pace and
// never triples it. An eased segment that follows or precedes a curve at full speed
// stops the eye dead at the join, and the next tenth jumps back to full speed.
TEST(ContentPaths, EveryFlightKeepsItsPaceFromOneTenthToTheNext) {
    for (const paths::FlightPlan& plan : paths::FlightPlans()) {
        const std::vector<float> travel = TravelPerTenth(plan);
        std::vector<float> sorted = travel;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const float fair = sorted[sorted.size() / 2] / 4;
        for (size_t k = 1; k < travel.size(); ++k) {
            const float before = travel[k - 1], after = travel[k];
            if (std::max(before, after) < fair) continue;
            EXPECT_LE(std::max(before, after), 3 * std::min(before, after))
                << plan.file << " at " << k / 10.0f << " s: " << before << " then " << after
                << " units a tenth";
        }
    }
}
