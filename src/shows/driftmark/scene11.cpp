// Scene 11, the credits: a flight past the column ring under the framing picture while
// twelve credit lines appear one every two seconds. Nothing follows but the end row.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/texts.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    MaskedImage still;
    CameraPath path;
    Camera camera;
    Light light;
    TextBlock credits[3];  // five entries each, one every 2000 ms from 2000 ms
} own;

const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<11>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<11>().cameraPath},
};

// The column ring as scene 5 shows it.
const Placement kColumnRing{{0, 0, 0}, {0, 0, 0}, 5};

void SetupCreditBlock(int block) {  // block 0..2
    const char* line[5];
    float t[5];
    for (int e = 0; e < 5; ++e) {
        const int number = 5 * block + e + 1;  // 13..15 are empty entries
        line[e] = content::Credit(number);
        t[e] = 2000.0f * number;
    }
    own.credits[block].Setup(t[0], -10, 0, 0, line[0], t[1], -10, 0, 0, line[1],
                         t[2], -10, 0, 0, line[2], t[3], -10, 0, 0, line[3],
                         t[4], -10, 0, 0, line[4], 2000.0f);
}

void Init(const SceneRow&) {
    for (int block = 0; block < 3; ++block) SetupCreditBlock(block);
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    render::PushMatrix();
    SetWhiteLight(own.light, MakeVector4(0, 4, 0, 20));
    own.light.Enable();
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderClosedModel(FindModel(content::kColumnRingModel), kColumnRing);
    render::PopMatrix();

    FindImage(content::kFramePicture.face).Draw();
    for (TextBlock& block : own.credits) block.DrawPlain(time);
}

void Rewind() {
    own.camera.Rewind();
    for (TextBlock& block : own.credits) block.Rewind();
}

}  // namespace

extern const SceneKind creditsScene = {
    "credits", Init, Render, Rewind,
    {{}, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
