// Scene 2, the first flight: over the island under the mountain sky, with a glassy
// tube hanging from above the origin, a noise glow across the middle of the scene and
// four framed lines.
#include "animation/camera.h"
#include "animation/light.h"
#include "animation/text_block.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/shapes.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    Model3DS island;
    MaskedImage still;
    Skybox sky;
    CameraPath path;
    FramedScene frame;
    Camera camera;
    Light light;
    Keyframe noiseTrack[4];
    Keyframe scratch;
} own;

const ModelFile kOwnModels[] = {
    {&own.island, content::kIslandModel},
};
const ImageFile kOwnImages[] = {
    {&own.still, content::SceneFiles<2>().still, nullptr, PictureUse::Still},
};
const SkyboxFile kOwnSkyboxes[] = {
    {&own.sky, content::kMountainsSky.base,
     content::kMountainsSky.width, content::kMountainsSky.height, content::kMountainsSky.depth},
};
const CameraPathFile kOwnCameraPaths[] = {
    {&own.path, content::SceneFiles<2>().cameraPath},
};

const Placement kIsland{{0, 0, 0}, {0, 0, 0}, 7};

// The tube's walls: the inner one, drawn first, a hair narrower than the outer.
render::Cylinder TubeWall(double radius, bool inside) {
    render::Cylinder wall;
    wall.baseRadius = radius;
    wall.topRadius = radius;
    wall.height = 10;
    wall.slices = 32;
    wall.stacks = 1;
    wall.inside = inside;
    wall.flatNormals = true;
    wall.textured = true;
    return wall;
}

void DrawTube() {
    render::Disable(render::Feature::Lighting);
    render::SetCullFace(render::Face::Front);
    render::Translate(0, 0.4f, 0);
    render::Rotate(90, 1, 0, 0);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    FindTexture(content::kEnvMapTexture).Bind();
    render::Enable(render::Feature::CullFace);
    render::Enable(render::Feature::TextureGen);
    render::DrawCylinder(TubeWall(0.199, true));
    render::Color(0.4f, 0.4f, 0.4f, 0.4f);
    render::DrawCylinder(TubeWall(0.2, false));
    render::Disable(render::Feature::TextureGen);
}

void Init(const SceneRow& row) {
    StartFramedScene(own.frame, 2, row, 600, 600);
    SetPoemNoiseTrack(own.noiseTrack, own.scratch, row);
}

void Render(const SceneTime& time) {
    own.camera.PlayPath(own.path.keys, own.path.count, 0, time);
    render::PushMatrix();
    render::Disable(render::Feature::Blend);
    render::Enable(render::Feature::DepthTest);
    SetWhiteLight(own.light, MakeVector4(0, 1, 0, 1));
    own.light.Enable();

    render::Enable(render::Feature::Normalize);
    render::PushMatrix();
    RenderClosedModel(own.island, kIsland);
    render::PopMatrix();
    own.sky.DrawBehind();  // the island covers much of it; the tube adds to it

    DrawTube();
    render::PopMatrix();

    DrawNoiseOverlay(own.noiseTrack, 4, time);
    render::Disable(render::Feature::CullFace);  // the tube's; the poem's quads face either way
    DrawSceneFrame(own.frame, own.still, FindImage(content::SceneFiles<3>().still), time);
}

void Rewind() {
    own.camera.Rewind();
    own.frame.poem.Rewind();
}

}  // namespace

extern const SceneKind islandScene = {
    "island", Init, Render, Rewind,
    {kOwnModels, kOwnImages, {}, kOwnSkyboxes, kOwnCameraPaths},
};

}  // namespace driftmark
