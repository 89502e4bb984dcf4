// Camera paths: each covers its scene's length within the key table, uses the modes the
// player knows, and flies clear of its scene's models, props and sky box.
#include "models/catalog.h"
#include "paths/check.h"
#include "paths/paths.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ContentPaths, KeysCoverTheSceneInOrderWithinTheTable) {
    const float lengths[] = {24000, 24000, 27000, 24000, 24000, 27000, 24000, 24000, 12000, 27000};
    bool smooth = false, linear = false;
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
            EXPECT_TRUE(keys[k].mode == 1 || keys[k].mode == 2) << plan.file;
            smooth |= keys[k].mode == 2;
            linear |= keys[k].mode == 1;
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
    EXPECT_TRUE(smooth);
    EXPECT_TRUE(linear);
}

TEST(ContentPaths, FlightsKeepClearOfModelsPropsAndSkyBox) {
    std::vector<models::Model> built;
    for (const models::CatalogEntry& entry : models::ModelCatalog()) built.push_back(entry.build());
    for (const paths::FlightPlan& plan : paths::FlightPlans()) {
        const paths::Clearance c = paths::CheckFlight(plan, paths::MakeKeys(plan), built, 0.5f, 100);
        for (const std::string& problem : c.problems) ADD_FAILURE() << problem;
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
