// A scene's frame depends only on the time it is given: played right after another
// scene, it draws what it draws alone. Each pair puts a scene after one that used to
// leave something behind for it (a model's placement, the cull mode, the glow texture,
// the noise segment). The scenes are rewound before each play, as a show that starts
// again (--loop) rewinds them, so the scene's own keys start from the first each time.
#include "gl/scene_fixture.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

using namespace driftmark;

namespace {

struct Pair {
    int before;
    int scene;
};

class SceneIsolationGL : public SceneGL {
protected:
    // Plays scene `type` from its start, as the first play of a show, and reads the
    // whole picture at scene time ms.
    std::vector<uint8_t> FrameAt(int type, float ms) {
        RewindScenes();
        std::vector<uint8_t> rgb(800 * 600 * 3);
        At(ms, [&] {
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        });
        const SceneKind& scene = *SceneKindOf(type);
        Play(scene, 250);
        return rgb;
    }
};

size_t DifferentPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

TEST_F(SceneIsolationGL, ASceneDrawsTheSameAfterAnotherAsAlone) {
    const Pair pairs[] = {{5, 11}, {2, 3}, {3, 6}, {2, 4}, {6, 7}, {9, 10}, {11, 1}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "scene " << pair.scene << " after scene " << pair.before);
        const std::vector<uint8_t> alone = FrameAt(pair.scene, 3000);
        FrameAt(pair.before, 2000);
        const std::vector<uint8_t> after = FrameAt(pair.scene, 3000);
        EXPECT_EQ(DifferentPixels(alone, after), 0u);
    }
}

}  // namespace
