// Sky boxes in a real context: each face shows its picture, upright, on its plane.
#include "shows/driftmark/data_manifest.h"
#include "core/log.h"
#include "formats/bmp_writer.h"
#include "graphics/skybox.h"
#include "support/test_support.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

struct Colour {
    uint8_t r, g, b;
};

// 8 x 8 picture: the top half in `top`, the bottom half in `bottom`, with the left
// column of the bottom half white (shows the picture is not mirrored).
std::vector<uint8_t> Face(Colour top, Colour bottom) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Colour c = y < 4 ? top : (x < 4 ? Colour{255, 255, 255} : bottom);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

const auto& kSuffixes = content::kSkyFaceSuffixes;
const Colour kTops[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

class SkyboxTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        MakeDirs("sky");
        for (int i = 0; i < 6; ++i) {
            std::vector<uint8_t> rgb = Face(kTops[i], {40, 40, 40});
            ASSERT_TRUE(formats::WriteBMP(std::string("sky/box") + kSuffixes[i] + ".bmp", 8, 8, rgb.data()));
        }
    }
    ScopedWorkDir dir;
};

TEST_F(SkyboxTest, EachFaceShowsItsPictureUpright) {
    Skybox box;
    EXPECT_EQ(box.mesh, 0u);
    box.Load(0, 0, 0, 80, 20, 80, "sky/box");
    EXPECT_NE(box.mesh, 0u);
    EXPECT_EQ(ReadFile("demo.log"),
              "VKTexture->LoadSkyboxTex: sky/boxbk.bmp\nVKTexture->LoadSkyboxTex: sky/boxft.bmp\n"
              "VKTexture->LoadSkyboxTex: sky/boxdn.bmp\nVKTexture->LoadSkyboxTex: sky/boxup.bmp\n"
              "VKTexture->LoadSkyboxTex: sky/boxlf.bmp\nVKTexture->LoadSkyboxTex: sky/boxrt.bmp\n");

    // From the centre: yaw turns to each wall. A wall 80 wide and 20 high at distance
    // 40 spans x 100..700 and y 225..375 on screen: the top half of its picture lies
    // above the middle, the white quarter at the lower left.
    struct View {
        const char* face;
        float yaw;  // degrees about y, applied to the scene
        Colour top;
    };
    const View views[] = {
        {"back (z = -40)", 0, kTops[0]},
        {"front (z = +40)", 180, kTops[1]},
        {"left (x = -40)", -90, kTops[4]},
        {"right (x = +40)", 90, kTops[5]},
    };
    for (const View& v : views) {
        GLTest::SetUp();
        glRotatef(v.yaw, 0, 1, 0);
        box.Draw();
        EXPECT_TRUE(PixelNear(Pixel(400, 350), v.top.r, v.top.g, v.top.b, 10)) << v.face;
        EXPECT_TRUE(PixelNear(Pixel(250, 250), 255, 255, 255, 10)) << v.face;  // lower left
        EXPECT_TRUE(PixelNear(Pixel(550, 250), 40, 40, 40, 10)) << v.face;     // lower right
    }

    // Up and down: the ceiling and floor are 10 away, so the screen shows the middle of
    // their pictures, where the quarters meet; each shows its own top colour.
    bool upHasYellow = false, downHasBlue = false;
    for (int dx : {-200, 200})
        for (int dy : {-200, 200}) {
            GLTest::SetUp();
            glRotatef(-90, 1, 0, 0);
            box.Draw();
            upHasYellow |= PixelNear(Pixel(400 + dx, 300 + dy), 255, 255, 0, 10);
            GLTest::SetUp();
            glRotatef(90, 1, 0, 0);
            box.Draw();
            downHasBlue |= PixelNear(Pixel(400 + dx, 300 + dy), 0, 0, 255, 10);
        }
    EXPECT_TRUE(upHasYellow);
    EXPECT_TRUE(downHasBlue);

    box.Release();
    EXPECT_EQ(box.mesh, 0u);
    box.Release();  // a second release does nothing
}

TEST_F(SkyboxTest, BaseEndingInASeparatorNamesFilesInThatDirectory) {
    MakeDirs("dir");
    std::vector<uint8_t> rgb = Face({1, 2, 3}, {4, 5, 6});
    for (const char* suffix : kSuffixes)
        ASSERT_TRUE(formats::WriteBMP(std::string("dir/") + suffix + ".bmp", 8, 8, rgb.data()));
    Skybox box;
    box.Load(0, 0, 0, 80, 60, 80, "dir/");
    EXPECT_NE(box.back.id, 0u);
    EXPECT_NE(box.right.id, 0u);
    EXPECT_NE(ReadFile("demo.log").find("VKTexture->LoadSkyboxTex: dir/bk.bmp\n"), std::string::npos);
}

TEST_F(SkyboxTest, MissingFaceAndOverlongBaseAreFatal) {
    SetFatalHandler(ThrowFatal);
    Skybox box;
    std::string message;
    try {
        box.Load(0, 0, 0, 80, 20, 80, "sky/none");
    } catch (const FatalCalled& fatal) {
        message = fatal.what();
    }
    EXPECT_EQ(message, "cant open sky/nonebk.bmp!");

    message.clear();
    std::string longBase(254, 'a');
    try {
        box.Load(0, 0, 0, 80, 20, 80, longBase.c_str());
    } catch (const FatalCalled& fatal) {
        message = fatal.what();
    }
    EXPECT_NE(message.find(longBase), std::string::npos);
    SetFatalHandler(nullptr);
}

// Where two faces meet, each pixel shows one face's own colour: the edge texels are
// repeated, never blended with a border colour (a dark line around the sky otherwise).
TEST_F(SkyboxTest, FaceEdgesShowNoSeam) {
    const Colour kFaces[6] = {{200, 60, 60}, {60, 200, 60}, {60, 60, 200},
                              {200, 200, 60}, {200, 60, 200}, {60, 200, 200}};
    MakeDirs("plain");
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> plain;
        for (int p = 0; p < 8 * 8; ++p) plain.insert(plain.end(), {kFaces[i].r, kFaces[i].g, kFaces[i].b});
        ASSERT_TRUE(formats::WriteBMP(std::string("plain/box") + kSuffixes[i] + ".bmp", 8, 8, plain.data()));
    }
    Skybox box;
    box.Load(0, 0, 0, 80, 80, 80, "plain/box");

    // Into a corner where two walls meet the ceiling, and one where they meet the floor.
    struct View {
        float pitch, yaw;  // degrees, applied to the scene
    };
    const View views[] = {{-35, 45}, {-35, -135}, {35, 135}, {35, -45}, {0, 45}};
    std::vector<uint8_t> rgba(kWidth * kHeight * 4);
    for (const View& v : views) {
        GLTest::SetUp();
        glRotatef(v.pitch, 1, 0, 0);
        glRotatef(v.yaw, 0, 1, 0);
        box.Draw();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int seamPixels = 0;
        for (size_t at = 0; at < rgba.size(); at += 4) {
            bool ownColour = false;
            for (const Colour& c : kFaces)
                ownColour |= std::abs(rgba[at] - c.r) <= 3 && std::abs(rgba[at + 1] - c.g) <= 3 &&
                             std::abs(rgba[at + 2] - c.b) <= 3;
            seamPixels += !ownColour;
        }
        EXPECT_EQ(seamPixels, 0) << "pitch " << v.pitch << ", yaw " << v.yaw;
    }
}

std::vector<uint8_t> Frame() {
    std::vector<uint8_t> rgba(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Drawn after the opaque picture, the sky fills only what the picture left clear, with
// the same pixels as a sky drawn first, whatever state the picture left behind.
TEST_F(SkyboxTest, DrawnBehindFillsOnlyWhatThePictureLeftClear) {
    Skybox box;
    box.Load(0, 0, 0, 80, 20, 80, "sky/box");
    glRotatef(30, 0, 1, 0);
    box.Draw();
    const std::vector<uint8_t> skyFirst = Frame();

    GLTest::SetUp();
    glRotatef(30, 0, 1, 0);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.25f, 0.5f, 0.75f);
    glBegin(GL_QUADS);  // the left half of the screen, near
    glVertex3f(-10, -10, -5); glVertex3f(0, -10, -5); glVertex3f(0, 10, -5); glVertex3f(-10, 10, -5);
    glEnd();
    glPopMatrix();
    glEnable(GL_LIGHTING);  // what a lit, blended model might leave
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    box.DrawBehind();
    const std::vector<uint8_t> skyBehind = Frame();
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) {
            const size_t at = (static_cast<size_t>(y) * 800 + x) * 4;
            if (x < 400)
                EXPECT_TRUE(PixelNear(Pixel(x, y), 64, 128, 191, 1)) << x << "," << y;
            else
                EXPECT_TRUE(std::equal(&skyBehind[at], &skyBehind[at + 3], &skyFirst[at])) << x << "," << y;
        }
    // The state the picture left is back; the depth buffer holds the picture alone.
    GLint func = 0;
    GLboolean mask = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(func, GL_LESS);
    EXPECT_TRUE(mask);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    float depth = 0;
    glReadPixels(600, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
}

}  // namespace
