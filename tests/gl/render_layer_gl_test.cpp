// The render layer in a real context: everything drawn through its calls and read back
// as pixels, so a back end that maps a primitive, a blend factor, a matrix or a state
// record wrongly shows here rather than as a changed scene.
#include "graphics/render/driver.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/mesh.h"
#include "graphics/render/shapes.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "graphics/render/textures.h"
#include "support/test_support.h"

#include <GL/gl.h>   // only to set and see the pixel-store state a read must leave alone

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

struct Rgb {
    int r, g, b;
};

class RenderLayerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Clip space straight onto the viewport: (-1, -1) is the lower-left pixel.
        render::SelectMatrix(render::MatrixStack::Projection);
        render::LoadIdentity();
        render::SelectMatrix(render::MatrixStack::ModelView);
        render::LoadIdentity();
    }

    // The pixel under the clip-space point (x, y).
    static std::array<uint8_t, 4> At(float x, float y) {
        return Pixel(static_cast<int>((x + 1.0f) * 0.5f * kWidth), static_cast<int>((y + 1.0f) * 0.5f * kHeight));
    }

    // An axis-aligned square centred on (x, y), counter-clockwise.
    static void Square(float x, float y, float half) {
        render::Begin(render::Primitive::Quads);
        render::Vertex(x - half, y - half);
        render::Vertex(x + half, y - half);
        render::Vertex(x + half, y + half);
        render::Vertex(x - half, y + half);
        render::End();
    }
};

// Every filled primitive covers the square [-0.5, 0.5]^2 from its own vertex order;
// a kind mapped to another leaves part of it (or the outside) wrong.
TEST_F(RenderLayerTest, EveryFilledPrimitiveCoversTheShapeItsVerticesDescribe) {
    using P = render::Primitive;
    const float a = -0.5f, b = 0.5f;
    struct Case {
        const char* name;
        P primitive;
        std::vector<std::array<float, 2>> vertices;
    };
    const Case cases[] = {
        {"triangles", P::Triangles, {{a, a}, {b, a}, {b, b}, {a, a}, {b, b}, {a, b}}},
        {"triangle strip", P::TriangleStrip, {{a, a}, {b, a}, {a, b}, {b, b}}},
        {"triangle fan", P::TriangleFan, {{a, a}, {b, a}, {b, b}, {a, b}}},
        {"quads", P::Quads, {{a, a}, {b, a}, {b, b}, {a, b}}},
        {"quad strip", P::QuadStrip, {{a, a}, {b, a}, {a, b}, {b, b}}},
        {"polygon", P::Polygon, {{a, a}, {b, a}, {b, b}, {a, b}}},
    };
    for (const Case& c : cases) {
        render::SetClearColor(0, 0, 0, 0);
        render::Clear(true, true);
        render::Color(0.0f, 1.0f, 0.0f);
        render::Begin(c.primitive);
        for (const auto& v : c.vertices) render::Vertex(v[0], v[1]);
        render::End();
        for (const auto& inside : {std::array<float, 2>{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}})
            EXPECT_TRUE(PixelNear(At(inside[0], inside[1]), 0, 255, 0)) << c.name << " at " << inside[0] << ", " << inside[1];
        EXPECT_TRUE(PixelNear(At(0.7f, 0.7f), 0, 0, 0)) << c.name << " outside";
    }
}

// Colours interpolate between vertices and the last colour given stays current.
TEST_F(RenderLayerTest, VertexColoursInterpolateAndTheLastOneStaysCurrent) {
    render::Begin(render::Primitive::Quads);
    render::Color(1, 0, 0);
    render::Vertex(-1, -1);
    render::Vertex(-1, 1);
    render::Color(0, 0, 1);
    render::Vertex(1, 1);
    render::Vertex(1, -1);
    render::End();
    EXPECT_TRUE(PixelNear(Pixel(2, 300), 255, 0, 0, 6));
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 128, 0, 128, 6));
    EXPECT_TRUE(PixelNear(Pixel(797, 300), 0, 0, 255, 6));
    render::SetClearColor(0, 0, 0, 0);
    render::Clear(true, false);
    Square(0, 0, 0.2f);
    EXPECT_TRUE(PixelNear(At(0, 0), 0, 0, 255));
}

// Transforms compose on the right (the last given is applied first), a pop gives back
// the matrix of the push, and the matrix read back is the one drawn with.
TEST_F(RenderLayerTest, MatrixStacksComposePushAndPop) {
    render::Color(1, 1, 1);
    render::PushMatrix();
    render::Rotate(90, 0, 0, 1);   // applied second: (0.5, 0) goes to (0, 0.5)
    render::Translate(0.5f, 0, 0);  // applied first
    Square(0, 0, 0.1f);
    const render::Matrix4 drawn = render::CurrentMatrix(render::MatrixStack::ModelView);
    render::PopMatrix();
    EXPECT_TRUE(PixelNear(At(0, 0.5f), 255, 255, 255));
    EXPECT_TRUE(PixelNear(At(0.5f, 0), 0, 0, 0));
    EXPECT_NEAR(drawn.m[12], 0.0f, 1e-6f);
    EXPECT_NEAR(drawn.m[13], 0.5f, 1e-6f);

    const render::Matrix4 restored = render::CurrentMatrix(render::MatrixStack::ModelView);
    const render::Matrix4 identity;
    EXPECT_EQ(std::vector<float>(restored.m, restored.m + 16), std::vector<float>(identity.m, identity.m + 16));

    // MultMatrix by a scale of 2 along x, as a matrix of the layer's own.
    render::Matrix4 wide;
    wide.m[0] = 2.0f;
    render::MultMatrix(wide);
    Square(-0.3f, -0.5f, 0.1f);  // lands on x = -0.8 .. -0.4
    EXPECT_TRUE(PixelNear(At(-0.75f, -0.5f), 255, 255, 255));
    EXPECT_TRUE(PixelNear(At(-0.3f, -0.5f), 0, 0, 0));

    // The projection stack is its own.
    render::LoadIdentity();
    render::SelectMatrix(render::MatrixStack::Projection);
    render::Scale(0.5f, 0.5f, 1.0f);
    render::SelectMatrix(render::MatrixStack::ModelView);
    EXPECT_FLOAT_EQ(render::CurrentMatrix(render::MatrixStack::Projection).m[0], 0.5f);
    EXPECT_FLOAT_EQ(render::CurrentMatrix(render::MatrixStack::ModelView).m[0], 1.0f);
}

// Blending: the factors the scenes use, over a frame buffer of (0.5, 0.5, 0.5).
TEST_F(RenderLayerTest, BlendFactorsGiveTheirResults) {
    using F = render::BlendFactor;
    struct Case {
        const char* name;
        render::BlendFunc blend;
        float colour[4];
        Rgb expected;
    };
    const Case cases[] = {
        {"add", {F::One, F::One}, {0.25f, 0.0f, 0.5f, 1.0f}, {191, 128, 255}},
        {"multiply by the fragment", {F::DstColor, F::Zero}, {0.5f, 1.0f, 0.0f, 1.0f}, {64, 128, 0}},
        {"mix by alpha", {F::SrcAlpha, F::OneMinusSrcAlpha}, {1.0f, 0.0f, 0.0f, 0.25f}, {159, 96, 96}},
        {"add weighted by itself", {F::SrcColor, F::One}, {0.5f, 0.5f, 0.0f, 1.0f}, {191, 191, 128}},
        {"add over dest alpha", {F::One, F::SrcAlpha}, {0.25f, 0.25f, 0.25f, 0.5f}, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        render::Disable(render::Feature::Blend);
        render::SetClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        render::Clear(true, true);
        render::SetBlendFunc(c.blend);
        render::Enable(render::Feature::Blend);
        render::Color(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
        Square(0, 0, 0.5f);
        EXPECT_TRUE(PixelNear(At(0, 0), c.expected.r, c.expected.g, c.expected.b, 2)) << c.name;
    }
    render::Disable(render::Feature::Blend);
}

// The sky box's trick: depth test Equal at the far end draws only where the depth is
// still clear; a draw without depth writes leaves it clear.
TEST_F(RenderLayerTest, DepthModeDrawsOnlyWhereTheDepthIsClear) {
    render::Enable(render::Feature::DepthTest);
    render::SetDepthMode({});
    render::Color(1, 0, 0);
    Square(-0.5f, 0, 0.3f);  // leaves a nearer depth on the left
    render::SetDepthMode({render::Compare::Always, false, 0.0f, 1.0f});
    render::Color(0, 0, 1);
    Square(0, 0, 1.0f);  // everything blue, the depth as it was
    render::SetDepthMode({render::Compare::Equal, false, 1.0f, 1.0f});
    render::Color(0, 1, 0);
    Square(0, 0, 1.0f);
    EXPECT_TRUE(PixelNear(At(-0.5f, 0), 0, 0, 255)) << "drawn where the depth was not clear";
    EXPECT_TRUE(PixelNear(At(0.5f, 0), 0, 255, 0)) << "not drawn where the depth was clear";
    render::SetDepthMode({});
    render::Disable(render::Feature::DepthTest);
}

// Culling drops faces by their winding; the face chosen decides which.
TEST_F(RenderLayerTest, CullingDropsTheChosenFaces) {
    auto clockwise = [] {
        render::Begin(render::Primitive::Quads);
        render::Vertex(-0.5f, -0.5f);
        render::Vertex(-0.5f, 0.5f);
        render::Vertex(0.5f, 0.5f);
        render::Vertex(0.5f, -0.5f);
        render::End();
    };
    render::Color(1, 1, 1);
    render::Enable(render::Feature::CullFace);
    render::SetCullFace(render::Face::Back);
    clockwise();
    EXPECT_TRUE(PixelNear(At(0, 0), 0, 0, 0));
    render::SetCullFace(render::Face::Front);
    clockwise();
    EXPECT_TRUE(PixelNear(At(0, 0), 255, 255, 255));
    render::SetCullFace(render::Face::Back);
    render::Disable(render::Feature::CullFace);
}

// PopState gives back switches, blending, colour, colour writes, viewport and scissor
// as they were at PushState.
// Every switch reads back as it was last set, and as PopState gives it back; texture
// generation is one switch over GL's two. GL's attribute stack does not keep the
// discard switch (Mesa leaves it as it is), so that one is only read back.
TEST_F(RenderLayerTest, SwitchesReadBackAsSetAndAsPopStateLeavesThem) {
    const struct {
        render::Feature feature;
        bool keptByPushState;
    } cases[] = {
        {render::Feature::Blend, true},      {render::Feature::DepthTest, true},
        {render::Feature::CullFace, true},   {render::Feature::Lighting, true},
        {render::Feature::Normalize, true},  {render::Feature::Texture2D, true},
        {render::Feature::TextureGen, true}, {render::Feature::ScissorTest, true},
        {render::Feature::RasterizerDiscard, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.feature));
        render::Disable(c.feature);
        EXPECT_FALSE(render::IsEnabled(c.feature));
        render::PushState();
        render::Enable(c.feature);
        EXPECT_TRUE(render::IsEnabled(c.feature));
        render::PopState();
        if (c.keptByPushState) {
            EXPECT_FALSE(render::IsEnabled(c.feature));
        }
        render::Disable(c.feature);
    }
}

TEST_F(RenderLayerTest, PopStateGivesBackWhatPushStateSaw) {
    render::Color(0, 1, 0);
    render::PushState();
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::Zero, render::BlendFactor::Zero});
    render::Color(1, 0, 0);
    render::SetColorWrite(false, true, true, true);
    render::SetViewport({0, 0, 10, 10});
    render::SetScissor({0, 0, 1, 1});
    render::Enable(render::Feature::ScissorTest);
    render::PopState();
    const render::Rect viewport = render::CurrentViewport();
    EXPECT_EQ(viewport.width, kWidth);
    EXPECT_EQ(viewport.height, kHeight);
    Square(0, 0, 0.5f);
    EXPECT_TRUE(PixelNear(At(0, 0), 0, 255, 0));
}

// A texture uploaded through the layer is what it samples and what it reads back; the
// environment decides whether the colour modulates it.
TEST_F(RenderLayerTest, TexturesUploadSampleAndReadBack) {
    const std::vector<uint8_t> texels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};  // 2 x 2, bottom row first
    render::TextureId texture = render::CreateTexture();
    ASSERT_NE(texture, 0u);
    render::SetSampler({render::Filter::Nearest, render::Filter::Nearest, render::Wrap::ClampToEdge,
                        render::Wrap::Repeat});
    render::UploadLevel(0, render::TexelFormat::Rgb, 2, 2, texels.data());
    render::SetMaxLevel(0);
    EXPECT_EQ(render::ReadLevelRgb(0), texels);
    EXPECT_TRUE(render::ReadLevelRgb(1).empty());
    int width = 0, height = 0;
    render::LevelSize(0, &width, &height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    const render::Sampler sampler = render::CurrentSampler();
    EXPECT_EQ(sampler.minification, render::Filter::Nearest);
    EXPECT_EQ(sampler.wrapS, render::Wrap::ClampToEdge);
    EXPECT_EQ(sampler.wrapT, render::Wrap::Repeat);

    for (const render::TextureEnv env : {render::TextureEnv::Replace, render::TextureEnv::Modulate}) {
        render::Enable(render::Feature::Texture2D);
        render::SetTextureEnv(env);
        render::Color(0.5f, 0.5f, 0.5f);
        render::Begin(render::Primitive::Quads);
        render::TexCoord(0, 0); render::Vertex(-1, -1);
        render::TexCoord(1, 0); render::Vertex(1, -1);
        render::TexCoord(1, 1); render::Vertex(1, 1);
        render::TexCoord(0, 1); render::Vertex(-1, 1);
        render::End();
        const int full = env == render::TextureEnv::Replace ? 255 : 128;
        EXPECT_TRUE(PixelNear(At(-0.5f, -0.5f), full, 0, 0)) << "lower left";
        EXPECT_TRUE(PixelNear(At(0.5f, -0.5f), 0, full, 0)) << "lower right";
        EXPECT_TRUE(PixelNear(At(-0.5f, 0.5f), 0, 0, full)) << "upper left";
        EXPECT_TRUE(PixelNear(At(0.5f, 0.5f), full, full, full)) << "upper right";
    }
    render::SetTextureEnv(render::TextureEnv::Modulate);
    render::Disable(render::Feature::Texture2D);
    render::DeleteTexture(&texture);
    EXPECT_EQ(texture, 0u);
    render::DeleteTexture(&texture);  // 0 is ignored
}

// Intensity texels land in colour and alpha alike (the glyph atlas under alpha blending).
TEST_F(RenderLayerTest, IntensityTexelsCarryTheirGreyInAlpha) {
    const uint8_t grey[1] = {64};
    render::TextureId texture = render::CreateTexture();
    render::SetFilters(render::Filter::Nearest, render::Filter::Nearest);
    render::UploadLevel(0, render::TexelFormat::Intensity, 1, 1, grey);
    render::SetClearColor(1, 1, 1, 1);
    render::Clear(true, false);
    render::Enable(render::Feature::Texture2D);
    render::SetTextureEnv(render::TextureEnv::Replace);
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::SrcAlpha, render::BlendFactor::OneMinusSrcAlpha});
    render::Begin(render::Primitive::Quads);
    render::TexCoord(0, 0); render::Vertex(-1, -1);
    render::TexCoord(1, 0); render::Vertex(1, -1);
    render::TexCoord(1, 1); render::Vertex(1, 1);
    render::TexCoord(0, 1); render::Vertex(-1, 1);
    render::End();
    // 64/255 of grey 64 plus 191/255 of white.
    EXPECT_TRUE(PixelNear(At(0, 0), 207, 207, 207, 2));
    render::Disable(render::Feature::Blend);
    render::Disable(render::Feature::Texture2D);
    render::SetTextureEnv(render::TextureEnv::Modulate);
    render::DeleteTexture(&texture);
}

// A recorded mesh draws nothing while recorded and replays its geometry and its state
// calls every time; a deleted one is gone.
TEST_F(RenderLayerTest, RecordedMeshesReplayGeometryAndState) {
    render::MeshId mesh = render::BeginMesh();
    render::Color(1, 0, 1);
    Square(0, 0, 0.25f);
    render::EndMesh();
    EXPECT_TRUE(PixelNear(At(0, 0), 0, 0, 0)) << "recording drew";
    ASSERT_TRUE(render::IsMesh(mesh));

    render::Color(0, 1, 0);
    for (float x : {-0.5f, 0.5f}) {
        render::PushMatrix();
        render::Translate(x, 0, 0);
        render::DrawMesh(mesh);
        render::PopMatrix();
        EXPECT_TRUE(PixelNear(At(x, 0), 255, 0, 255)) << x;
    }
    const render::MeshId deleted = mesh;
    render::DeleteMesh(&mesh);
    EXPECT_EQ(mesh, 0u);
    EXPECT_FALSE(render::IsMesh(deleted));
}

// An indexed mesh keeps copies of its arrays: each triangle list draws the triangles it
// names, after the caller's arrays are gone; lists that name no vertex are refused.
TEST_F(RenderLayerTest, IndexedMeshesDrawEachTriangleListFromTheirOwnCopy) {
    render::MeshId mesh = 0;
    int lowerRight = -1, upperLeft = -1;
    {
        std::vector<float> positions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        std::vector<float> normals(12, 0.0f);
        std::vector<float> texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh = render::CreateIndexedMesh({positions.data(), normals.data(), texCoords.data()}, 4);
        const uint16_t first[] = {0, 1, 2};
        const uint16_t second[] = {0, 2, 3};
        const uint16_t beyond[] = {0, 2, 4};
        lowerRight = render::AddTriangleList(mesh, first, 3);
        upperLeft = render::AddTriangleList(mesh, second, 3);
        EXPECT_EQ(render::AddTriangleList(mesh, beyond, 3), -1);
        EXPECT_EQ(render::AddTriangleList(0, first, 3), -1);
        positions.assign(positions.size(), 9.0f);  // the mesh must not read these
    }
    ASSERT_TRUE(render::IsMesh(mesh));
    EXPECT_EQ(lowerRight, 0);
    EXPECT_EQ(upperLeft, 1);

    render::Color(1, 1, 0);
    render::DrawTriangleList(mesh, lowerRight);
    EXPECT_TRUE(PixelNear(At(0.3f, -0.3f), 255, 255, 0));
    EXPECT_TRUE(PixelNear(At(-0.3f, 0.3f), 0, 0, 0));
    render::DrawTriangleList(mesh, upperLeft);
    render::DrawTriangleList(mesh, 2);  // no such list: nothing
    EXPECT_TRUE(PixelNear(At(-0.3f, 0.3f), 255, 255, 0));
    EXPECT_TRUE(PixelNear(At(0.7f, 0.7f), 0, 0, 0));

    // Each list with its own texture, in one call; a list the mesh lacks is skipped.
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    render::TextureId textures[2] = {};
    for (int i = 0; i < 2; ++i) {
        textures[i] = render::CreateTexture();
        render::SetFilters(render::Filter::Nearest, render::Filter::Nearest);
        render::UploadLevel(0, render::TexelFormat::Rgb, 1, 1, i == 0 ? red : blue);
    }
    render::Color(1, 1, 1);
    const render::TexturedList draws[] = {{lowerRight, textures[0]}, {7, textures[0]}, {upperLeft, textures[1]}};
    render::DrawTexturedLists(mesh, draws, 3);
    render::Disable(render::Feature::Texture2D);
    EXPECT_TRUE(PixelNear(At(0.3f, -0.3f), 255, 0, 0));
    EXPECT_TRUE(PixelNear(At(-0.3f, 0.3f), 0, 0, 255));
    for (render::TextureId& texture : textures) render::DeleteTexture(&texture);

    const render::MeshId deleted = mesh;
    render::DeleteMesh(&mesh);
    EXPECT_EQ(mesh, 0u);
    EXPECT_FALSE(render::IsMesh(deleted));
}

// A tube seen from inside along its axis fills the view around its far opening; its
// outside faces are culled away from inside, its inside ones are not.
TEST_F(RenderLayerTest, CylindersFaceTheWayTheyAreAskedTo) {
    render::SelectMatrix(render::MatrixStack::Projection);
    render::LoadIdentity();
    render::Perspective(90.0, 4.0 / 3.0, 0.01, 100.0);
    render::SelectMatrix(render::MatrixStack::ModelView);
    render::Translate(0, 0, -1);   // the tube runs from z = -1 back to the eye and past it
    render::Rotate(180, 0, 1, 0);  // +z of the tube away from the eye: z = -1 .. -11
    render::Enable(render::Feature::CullFace);
    render::Color(1, 1, 1);
    render::Cylinder tube;
    tube.baseRadius = tube.topRadius = 0.5;
    tube.height = 10;
    tube.slices = 32;
    tube.flatNormals = true;
    render::DrawCylinder(tube);
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 0, 0)) << "the far opening";
    EXPECT_TRUE(PixelNear(Pixel(400, 200), 0, 0, 0)) << "outside faces seen from inside";
    tube.inside = true;
    render::DrawCylinder(tube);
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 0, 0)) << "the far opening";
    EXPECT_TRUE(PixelNear(Pixel(400, 200), 255, 255, 255)) << "inside faces";
    render::Disable(render::Feature::CullFace);
}

// A light's record lights a face turned to it; the light off (or one that does not
// exist) leaves only the ambient term.
TEST_F(RenderLayerTest, LightsLightFacesTurnedToThem) {
    render::LightRecord red;
    red.ambient = {0, 0, 0, 1};
    red.diffuse = {1, 0, 0, 1};
    red.specular = {0, 0, 0, 1};
    red.position = {0, 0, 1, 0};  // from the viewer's side
    render::SetLight(0, red);
    render::SetLight(render::kMaxLights, red);  // no such light: ignored
    render::Enable(render::Feature::Lighting);
    auto litSquare = [this](float x) {
        render::Begin(render::Primitive::Quads);
        render::Normal(0, 0, 1);
        render::Vertex(x - 0.2f, -0.2f);
        render::Vertex(x + 0.2f, -0.2f);
        render::Vertex(x + 0.2f, 0.2f);
        render::Vertex(x - 0.2f, 0.2f);
        render::End();
    };
    render::EnableLight(0, true);
    litSquare(-0.5f);
    render::EnableLight(0, false);
    render::EnableLight(render::kMaxLights, true);
    litSquare(0.5f);
    render::Disable(render::Feature::Lighting);
    // The default material's diffuse is 0.8; the scene's ambient 0.2 x material 0.2.
    EXPECT_TRUE(PixelNear(At(-0.5f, 0), 214, 10, 10, 3));
    EXPECT_TRUE(PixelNear(At(0.5f, 0), 10, 10, 10, 3));
}

// An offscreen target holds what is drawn into it, copies onto the window (scaled when
// the sizes differ) and reads back, at once or later.
TEST_F(RenderLayerTest, TargetsDrawCopyAndReadBack) {
    render::TargetId target = render::CreateTarget(64, 32, 0, true);
    ASSERT_NE(target, 0u);
    EXPECT_EQ(render::TargetSamples(target), 0);
    render::BindTarget(target);
    render::SetViewport({0, 0, 64, 32});
    render::SetClearColor(0, 0, 1, 1);
    render::Clear(true, true);
    render::Color(1, 1, 0);
    render::Begin(render::Primitive::Quads);  // the left half
    render::Vertex(-1, -1);
    render::Vertex(0, -1);
    render::Vertex(0, 1);
    render::Vertex(-1, 1);
    render::End();

    std::vector<uint8_t> now(64 * 32 * 3);
    render::ReadPixelsRgb(64, 32, now.data());
    EXPECT_EQ((std::vector<uint8_t>(now.begin(), now.begin() + 3)), (std::vector<uint8_t>{255, 255, 0}));
    EXPECT_EQ((std::vector<uint8_t>(now.end() - 3, now.end())), (std::vector<uint8_t>{0, 0, 255}));

    render::ReadbackId later = render::CreateReadback(now.size());
    ASSERT_NE(later, 0u);
    render::StartReadback(later, 64, 32);
    const uint8_t* mapped = render::MapReadback(later);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + now.size()), now);
    render::UnmapReadback(later);
    render::DeleteReadback(&later);

    render::BindReadTarget(target);
    render::BindDrawTarget(0);
    render::CopyTarget({0, 0, 64, 32}, {0, 0, kWidth, kHeight}, true);
    render::BindTarget(0);
    render::SetViewport({0, 0, kWidth, kHeight});
    EXPECT_TRUE(PixelNear(Pixel(100, 300), 255, 255, 0));
    EXPECT_TRUE(PixelNear(Pixel(700, 300), 0, 0, 255));

    render::DeleteTarget(&target);
    EXPECT_EQ(target, 0u);
    render::DeleteTarget(&target);  // 0 is ignored
}

// Reads of a target 5 pixels wide (rows of 15 RGB bytes, not a multiple of 4): four-byte
// reads in either order, the bindings a caller puts back, and a caller's pixel-store
// state left alone by the RGB read.
TEST_F(RenderLayerTest, ReadBacksKeepTheirOrderAndTheCallersState) {
    render::TargetId target = render::CreateTarget(5, 3, 0, false);
    ASSERT_NE(target, 0u);
    render::BindTarget(target);
    render::SetViewport({0, 0, 5, 3});
    render::SetClearColor(1.0f, 0.0f, 0.2f, 1.0f);
    render::Clear(true, false);
    render::BindDrawTarget(0);
    EXPECT_EQ(render::CurrentReadTarget(), target);
    EXPECT_EQ(render::CurrentDrawTarget(), 0u);

    struct Case {
        render::PixelOrder order;
        std::vector<uint8_t> pixel;
    };
    const render::PixelOrder native = render::ReadTargetOrder();
    for (const Case& c : {Case{render::PixelOrder::Rgba, {255, 0, 51, 255}}, Case{render::PixelOrder::Bgra, {51, 0, 255, 255}}}) {
        SCOPED_TRACE(c.order == native ? "the target's own order" : "the other order");
        render::ReadbackId later = render::CreateReadback(5 * 3 * 4);
        render::StartReadback(later, 5, 3, c.order);
        const uint8_t* mapped = render::MapReadback(later);
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 4), c.pixel);
        EXPECT_EQ(std::vector<uint8_t>(mapped + 56, mapped + 60), c.pixel);  // the last pixel
        render::UnmapReadback(later);
        render::DeleteReadback(&later);
    }

    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    std::vector<uint8_t> rgb(5 * 3 * 3);
    render::ReadPixelsRgb(5, 3, rgb.data());
    EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{255, 0, 51}));
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    render::BindTarget(0);
    render::DeleteTarget(&target);
}

TEST_F(RenderLayerTest, TargetsTheDriverCannotMakeAreRefusedAndMultisamplingIsCounted) {
    EXPECT_EQ(render::CreateTarget(0, 0, 0, false), 0u);
    const int most = render::MaxTargetSamples();
    if (most >= 4) {
        render::TargetId multisampled = render::CreateTarget(16, 16, 4, true);
        ASSERT_NE(multisampled, 0u);
        EXPECT_GE(render::TargetSamples(multisampled), 4);
        render::DeleteTarget(&multisampled);
    }
    render::BindTarget(0);
}

// The driver behind the layer says what it is, and fences are waited on.
TEST_F(RenderLayerTest, DriverQueriesAndFences) {
    EXPECT_GE(render::DriverMajorVersion(), 1);
    EXPECT_NE(render::DriverVersion().find('.'), std::string::npos);
    const render::FenceId fence = render::InsertFence();
    ASSERT_NE(fence, 0u) << "llvmpipe has sync objects";
    render::WaitFence(fence);
    render::DeleteFence(fence);
    render::DeleteFence(0);  // ignored
    render::Finish();
}

}  // namespace
