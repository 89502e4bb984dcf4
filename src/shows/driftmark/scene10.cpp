// Scene 10, the greetings: a lit flight through the lattice while forty names appear
// one every 250 ms in a grid of four columns and ten rows.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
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
    TextBlock greetings[8];  // blocks 1-4: columns of rows 1-5; blocks 5-8: rows 6-10
    StillTransitions stills;
} own;

const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<10>().still, nullptr, PictureUse::Still},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<10>().cameraPath},
};

constexpr float kColumnX[4] = {-20.0f, -1.333f, 17.333f, 36.0f};
constexpr float kRowY[10] = {20, 16, 12, 8, 4, 0, -4, -8, -12, -16};
constexpr float kDepth = -8.0f;
constexpr float kDuration = 1000.0f;

void SetupGreetingBlock(int block) {  // block 1..8
    const int column = (block - 1) % 4;       // 0-based
    const int firstRow = block <= 4 ? 0 : 5;  // 0-based
    const float base = 250.0f * column + (block <= 4 ? 0.0f : 5000.0f);
    float t[5];
    float y[5];
    const char* name[5];
    for (int e = 0; e < 5; ++e) {
        t[e] = base + 1000.0f * e;
        y[e] = kRowY[firstRow + e];
        name[e] = content::Greeting(5 * (block - 1) + e + 1);
    }
    const float x = kColumnX[column];
    own.greetings[block - 1].Setup(t[0], x, y[0], kDepth, name[0], t[1], x, y[1], kDepth, name[1],
                               t[2], x, y[2], kDepth, name[2], t[3], x, y[3], kDepth, name[3],
                               t[4], x, y[4], kDepth, name[4], kDuration);
}

void Init(const SceneRow& row) {
    for (int block = 1; block <= 8; ++block) SetupGreetingBlock(block);
    StartStillTransitions(own.stills, row, 500, 500);
}

void Render(const SceneTime& time) {
    render::LoadIdentity();
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    render::PushMatrix();
    SetWhiteLight(own.light, MakeVector4(0, 4, 0, 20));
    own.light.Enable();
    render::Enable(render::Feature::DepthTest);
    render::Enable(render::Feature::Normalize);
    RenderClosedModel(FindModel(content::kLatticeModel));
    render::PopMatrix();

    for (TextBlock& block : own.greetings) block.DrawPlain(time);
    DrawStillTransitions(own.stills, own.still, FindImage(content::SceneFiles<11>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    for (TextBlock& block : own.greetings) block.Rewind();
}

}  // namespace

extern const SceneKind greetingsScene = {
    "greetings", Init, Render, Rewind,
    {{}, kOwnImages, {}, {}, kOwnCameraPaths},
};

}  // namespace driftmark
