// Camera: path playback and the viewing transform.
#include "animation/camera.h"

#include "animation/camera_path.h"
#include "graphics/render/matrix.h"

#include <algorithm>
#include <cmath>

namespace driftmark {

namespace {

// The state on the segment that starts at key i, at track time t. The last key starts
// no segment (the slot after it may lie past the table): the camera rests on it with
// fraction 0. A zero-length segment has an infinite fraction once t has passed it; its
// channels would be infinite or NaN, so it yields its end key instead.
Keyframe SegmentState(const Keyframe* keys, int count, int i, float t) {
    Keyframe state;
    if (i + 1 >= count) {
        state.position = keys[i].position;
        state.rotation = keys[i].rotation;
        return state;
    }
    state.Interpolate(keys[i], keys[i + 1], t - keys[i].time);
    if (std::isinf(state.time)) {
        state.position = keys[i + 1].position;
        state.rotation = keys[i + 1].rotation;
    }
    return state;
}

}  // namespace

void Camera::FollowPath(const Keyframe* keys, int count, int restartIndex,
                        const SceneTime& time) {
    FollowPathAt(keys, count, restartIndex, time.ElapsedMs() - pathTimeOffset);
}

void Camera::FollowPathAt(const Keyframe* keys, int count, int restartIndex, float t) {
    count = std::min(count, CameraPath::kCapacity);
    if (currentKey < count) {
        Keyframe state = SegmentState(keys, count, currentKey, t);
        if (state.time > 1.0f) {
            ++currentKey;
            state = SegmentState(keys, count, currentKey, t);
        }
        position = state.position;
        pitch = state.rotation.x;
        yaw = state.rotation.y;
        roll = state.rotation.z;
    } else if (restartIndex > 0 && restartIndex < count) {
        // Only a key that exists can be restarted to: any other index would read
        // outside the table on the next frame.
        currentKey = restartIndex;
        pathTimeOffset += keys[count - 1].time;
    }
}

void Camera::PlayPath(const Keyframe* keys, int count, int restartIndex, const SceneTime& time) {
    FollowPath(keys, count, restartIndex, time);
    Apply();
}

void Camera::Apply() {
    const float axes[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const float angles[3] = {roll, pitch, yaw};
    for (int n = 0; n < 3; ++n) {
        // ToMatrix's rows read as columns give the inverse rotation: -angle about axis.
        quaternion.FromAxisAngle(axes[n][0], axes[n][1], axes[n][2], angles[n]);
        quaternion.ToMatrix(matrix);
        render::Matrix4 rotation;
        std::copy(matrix, matrix + 16, rotation.m);
        render::MultMatrix(rotation);
    }
    render::Translate(-position.x, -position.y, -position.z);
}

}  // namespace driftmark
