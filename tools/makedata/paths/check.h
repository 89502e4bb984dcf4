// Checks a flight against its scene: the eye stays inside the sky box, keeps clear of
// every triangle of the scene's models (at their drawn scale and position) and of the
// things the scene draws in code (scene 2's glass tube, scene 5's light pillar, scene
// 7's water plane).
#pragma once

#include "graphics/keyframe.h"
#include "models/model.h"
#include "paths/paths.h"

#include <string>
#include <vector>

namespace paths {

struct Clearance {
    float nearest = 1e9f;          // smallest eye-to-surface distance met (world units)
    float nearestTime = 0;         // when
    std::vector<std::string> problems;  // empty when the flight is clean
};

// `built` holds models::ModelCatalog()[i].build() for every catalog index (tests build
// them once). Samples the flight every `stepMs`.
Clearance CheckFlight(const FlightPlan& plan, const std::vector<Keyframe>& keys,
                      const std::vector<models::Model>& built, float minimumClearance,
                      float stepMs = 50);

}  // namespace paths
