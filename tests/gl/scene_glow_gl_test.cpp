// The glow scenes 3, 6 and 9 played through their timelines: each grabs a 128 x 92
// corner into the shared glow texture and must give the whole window back to the full
// pass; scene 3 clears the corner and draws the glow upright, scene 6 keeps the small
// picture in the corner, scene 9 clears it.
#include "gl/scene_fixture.h"
#include "graphics/screen_target.h"
#include "shows/driftmark/scene_common.h"
#include "timeline/show.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

using namespace driftmark;

namespace {

// Brightest red value of the glow texture: the small pass's model colour.
int BrightestGlowRed() {
    glBindTexture(GL_TEXTURE_2D, GlowTexture().id);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    int best = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) best = std::max(best, int(rgb[i]));
    return best;
}

void ExpectFullViewport(const int* viewport, int width, int height) {
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

TEST_F(SceneGL, Scene3GlowIsUprightOverAClearedFrameAndShowsNoText) {
    // The camera sits 3 units below the model: the model shows above the middle.
    const Px model{400, 400}, mirrored{400, 200}, smallModel{64, 61};
    ExpectTransitions(kBlue, 600, kGreen, 23415.965f, 24015.965f);
    At(3000, [&] {
        ExpectFullViewport(viewportAfterRender, 800, 600);
        const int lit = BrightestGlowRed();
        EXPECT_GT(lit, 20) << "the small pass drew the model into the glow texture";
        EXPECT_NEAR(Level(model, kRed), std::min(255, 2 * lit), 8) << "model plus its glow";
        EXPECT_EQ(Level(mirrored, kRed), 0) << "glow drawn upside down";
        EXPECT_EQ(Level(smallModel, kRed), 0) << "small pass left on screen";
    });
    At(4500, [&] { EXPECT_EQ(Level(PoemGlyph("x"), kRed), 0) << "the block is never drawn"; });
    At(23000, [&] { EXPECT_EQ(Level(PoemGlyph("x"), kRed), 0); });
    Play(*SceneKindOf(3), 200);
}

TEST_F(SceneGL, Scene6GlowKeepsTheSmallPictureInTheCornerAtEveryResolution) {
    ExpectTransitions(kGreen, 600, kBlue, 23415.965f, 24015.965f);
    ExpectPoem();
    At(3000, [&] {
        ExpectFullViewport(viewportAfterRender, 800, 600);
        // Unlit grey model (200): the corner keeps the small picture, only depth is
        // cleared; the middle gets the model and its glow.
        EXPECT_NEAR(Level({64, 46}, kRed), 200, 3);
        EXPECT_EQ(Level({400, 300}, kRed), 255);
        EXPECT_EQ(Level({400, 500}, kRed), 0);
        for (auto [w, h] : {std::pair{640, 480}, {1024, 768}}) {
            ConfigureScreenTarget(w, h, 0);
            RenderFrame(SceneKindOf(6)->render);
            ExpectFullViewport(viewportAfterRender, w, h);
        }
        ConfigureScreenTarget(800, 600, 0);
    });
    Play(*SceneKindOf(6), 200);
}

TEST_F(SceneGL, Scene9GlowOverAFullyClearedFrame) {
    ExpectTransitions(kBlue, 500, kGreen, 23515.965f, 24015.965f);
    ExpectPoem();
    At(3000, [&] {
        ExpectFullViewport(viewportAfterRender, 800, 600);
        EXPECT_GT(Level({400, 300}, kBlue), 20) << "the blue model in the middle";
        EXPECT_EQ(Level({64, 46}, kBlue), 0) << "small pass left in the corner";
    });
    Play(*SceneKindOf(9), 200);
}

}  // namespace
