// Camera: plays a camera path at the scene's current time and multiplies the viewing
// transform of the resulting eye onto the model-view matrix.
#pragma once

#include "core/scene_time.h"
#include "graphics/keyframe.h"
#include "graphics/math.h"

namespace driftmark {

class Camera {
public:
    Vector3 position;      // eye, world units
    float pitch = 0.0f;    // degrees about X
    float yaw = 0.0f;      // degrees about Y
    float roll = 0.0f;     // degrees about Z
    float matrix[16] = {}; // scratch: one rotation, column order
    Quaternion quaternion; // scratch: one rotation
    int currentKey = 0;    // key that starts the current segment; never set back to 0
    float pathTimeOffset = 0.0f;  // ms taken off this camera's track time; grows by
                                  // the path's length at each restart

    // FollowPath, then Apply. keys/count: a camera path's table (count is capped at the
    // table's 256 keys); time: the frame's scene time.
    void PlayPath(const Keyframe* keys, int count, int restartIndex, const SceneTime& time);

    // Moves the eye along the path to the track time time.ElapsedMs() - pathTimeOffset,
    // stepping at most one key per call (when the fraction exceeds 1);
    // a frame that skips segments extrapolates on the new one. The last key rests the
    // camera. A zero-length segment that the time has passed gives its end key.
    // Past the end (currentKey >= count) a restartIndex in 1..count-1 loops back to
    // that key and adds the last key's time to its pathTimeOffset.
    void FollowPath(const Keyframe* keys, int count, int restartIndex, const SceneTime& time);

    // The same step at track time t (ms), for tools that play a path frame by frame
    // without the show's clock (the content builder's flight check).
    void FollowPathAt(const Keyframe* keys, int count, int restartIndex, float t);

    // Multiplies the current matrix by the viewing transform: rotations by -roll about
    // Z, -pitch about X, -yaw about Y (each built from a quaternion), then a
    // translation by -position.
    void Apply();

    // Back to the first key and no offset, for a show that plays again from its start.
    void Rewind() {
        currentKey = 0;
        pathTimeOffset = 0.0f;
    }
};

}  // namespace driftmark
