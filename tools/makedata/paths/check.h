// Checks a flight against its scene by what its camera sees, sampled along the path and
// along the path as the show's camera plays it at the slowest frame rate the flights
// hold (it steps at most one key per frame, so slower frames leave the path):
// the eye looks at the front of the surfaces round it (from inside a closed model, or
// under an open one, every face in view is a back face), keeps clear of every triangle
// of the scene's models (at their drawn scale and position) so the near plane cuts
// none, stays inside the sky box with the box within the far plane, and keeps out of
// the things the scene draws in code (scene 2's glass tube, scene 5's light pillar,
// scene 7's water plane).
#pragma once

#include "graphics/keyframe.h"
#include "models/model.h"
#include "paths/paths.h"

#include <string>
#include <vector>

namespace paths {

struct FlightLimits {
    float stepMs = 100;          // flight time between two samples of the path
    float slowestFps = 2;        // frame rate at which the camera's play is checked too
    float clearance = 0.5f;      // nearest a surface may come to the eye (world units)
    float backFaceShare = 0.03f; // of a view's pixels that may show back faces
    float skyMargin = 1;         // between the eye and the sky box's walls
    float farPlane = 110;        // the show's projection
    int viewWidth = 80, viewHeight = 60;  // the check's picture of each view
};

struct Sight {
    models::Vec3 eye, target;
};

// One stretch of consecutive samples that fail the same way.
struct FlightProblem {
    std::string what;            // e.g. "back faces of \"island\" over 62 % of the view"
    float fromMs = 0, toMs = 0;  // first and last failing sample
    float worstMs = 0;           // the sample that failed most
    Sight from, worst, to;       // the views at those samples
};

struct FlightReport {
    float nearest = 1e9f;        // smallest eye-to-surface distance met (world units)
    float nearestMs = 0;
    float mostBackFaces = 0;     // largest share of a view that showed back faces
    float mostBackFacesMs = 0;
    std::vector<FlightProblem> problems;  // empty when the flight is clean
};

// `built` holds models::ModelCatalog()[i].build() for every catalog index (tests and
// the builder build them once).
FlightReport CheckFlight(const FlightPlan& plan, const std::vector<driftmark::Keyframe>& keys,
                         const std::vector<models::Model>& built, const FlightLimits& limits = {});

// "scene 2 (...) from 15.0 s to 24.0 s of its flight: ... (worst at 19.2 s, eye 1.00, 0.80, 9.10)"
std::string Describe(const FlightPlan& plan, const FlightProblem& problem);

}  // namespace paths
