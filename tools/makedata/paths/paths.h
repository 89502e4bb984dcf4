// The ten camera paths. Each is authored as a few control points (time, where the eye
// is, what it looks at) and turned into camera keys: Catmull-Rom curves sampled every
// 500 ms as linear keys (the camera keeps to them down to 2 frames a second); a
// flight whose last piece is eased has that piece's keys drawn closer and closer to
// come to rest. The scene's own view offset
// (scenes 6 and 7 move the view back from the camera) is folded in, so the eye goes
// where the control points say.
#pragma once

#include "graphics/keyframe.h"
#include "models/mesh.h"

#include <string>
#include <vector>

namespace paths {

struct ControlPoint {
    float time;          // ms on the scene clock
    models::Vec3 eye;    // world position of the viewer
    models::Vec3 target; // world point looked at
    int mode = 1;        // 1: curve to the next point; 2 (on the last piece): the same
                         // curve, slowing from its pace to rest
};

struct FlightPlan {
    std::string file;        // relative to the data root, e.g. "scenes/scene01/scene01.vkc"
    int sceneType;           // the timeline scene type that plays it
    float lengthMs;          // the scene's length on the timeline
    float viewBack;          // units the scene moves the view back from the camera
    std::vector<int> models; // indices into models::ModelCatalog() drawn by the scene
    int sky;                 // index into content::kSkies of the scene's sky box, -1 for none
    std::vector<ControlPoint> controls;
    // Flight time between the keys of a curve. The camera steps at most one key per
    // frame: at fewer frames a second than 1000 / keyStepMs it falls behind and leaves
    // the path, so this sets the slowest frame rate a flight holds.
    float keyStepMs = 500;
};

const std::vector<FlightPlan>& FlightPlans();

// The camera keys of a path, ready for the .vkc writer.
std::vector<driftmark::Keyframe> MakeKeys(const FlightPlan& plan);

// Where the viewer is for a camera key (position and angles), given the view offset.
models::Vec3 EyeOfKey(const driftmark::Keyframe& key, float viewBack);

// The camera key the player shows at scene time t (ms), as the camera plays the path.
driftmark::Keyframe KeyAt(const std::vector<driftmark::Keyframe>& keys, float t);

}  // namespace paths
