// The show's resources as the engine gathers them: each sort as every kind's own in kind
// order, then the shared ones; the stills from the kinds; a resource found by its file
// name, and a name the show lacks reported as a fatal error. A small show of its own,
// nothing loaded (no GL needed).
#include "core/log.h"
#include "shows/driftmark/driftmark_show.h"
#include "support/test_support.h"
#include "timeline/show.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

void Nothing(const SceneRow&) {}
void NoFrame(const SceneTime&) {}

// Kind 1 owns a model and a still; kind 2 owns two models, a sky and a path and no
// still; the show shares a picture, a texture and a second box over kind 2's faces.
Model3DS rock, tower, wall;
MaskedImage firstStill, frame;
Texture grain;
Skybox dusk, duskAgain;
CameraPath flight;

const ModelFile kFirstModels[] = {{&rock, "rock.3ds"}};
const ImageFile kFirstImages[] = {{&firstStill, "first.jpg", nullptr, PictureUse::Still}};
const ModelFile kSecondModels[] = {{&tower, "tower.3ds"}, {&wall, "wall.3ds"}};
const SkyboxFile kSecondSkies[] = {{&dusk, "dusk", 80, 20, 80}};
const CameraPathFile kSecondPaths[] = {{&flight, "second.vkc"}};
const ImageFile kSharedImages[] = {{&frame, "frame.jpg", "frame-mask.jpg"}};
const TextureFile kSharedTextures[] = {{&grain, "grain.jpg", TextureLoader::JPG}};
const SkyboxFile kSharedSkies[] = {{&duskAgain, "dusk", 80, 20, 80}};

const SceneKind kFirst = {"first", Nothing, NoFrame, nullptr, {kFirstModels, kFirstImages, {}, {}, {}}};
const SceneKind kSecond = {"second", Nothing, NoFrame, nullptr,
                           {kSecondModels, {}, {}, kSecondSkies, kSecondPaths}};
const SceneKind* const kKinds[] = {&kFirst, &kSecond};

class ShowResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        show_.name = "small";
        show_.scenes = kKinds;
        show_.shared = {{}, kSharedImages, kSharedTextures, kSharedSkies, {}};
        UseShow(show_);
        SetFatalHandler(ThrowFatal);
    }
    void TearDown() override {
        SetFatalHandler(nullptr);
        UseShow(DriftmarkShow());
    }
    Show show_;
};

std::vector<std::string> ModelPaths() {
    std::vector<std::string> paths;
    for (const ModelFile& file : CurrentResources().models) paths.push_back(file.path);
    return paths;
}

}  // namespace

TEST_F(ShowResourcesTest, EachSortIsTheKindsOwnInKindOrderThenTheShared) {
    const ShowResources& all = CurrentResources();
    EXPECT_EQ(ModelPaths(), (std::vector<std::string>{"rock.3ds", "tower.3ds", "wall.3ds"}));
    ASSERT_EQ(all.images.size(), 2u);
    EXPECT_EQ(all.images[0].image, &firstStill);
    EXPECT_EQ(all.images[1].image, &frame);
    ASSERT_EQ(all.skyboxes.size(), 2u);
    EXPECT_EQ(all.skyboxes[0].skybox, &dusk);
    EXPECT_EQ(all.skyboxes[1].skybox, &duskAgain);
    ASSERT_EQ(all.textures.size(), 1u);
    ASSERT_EQ(all.cameraPaths.size(), 1u);

    // Only a picture marked as a still is one, under its kind's type.
    ASSERT_EQ(all.stills.size(), 1u);
    EXPECT_EQ(all.stills[0].sceneType, 1);
    EXPECT_STREQ(all.stills[0].file, "first.jpg");
}

TEST_F(ShowResourcesTest, AResourceIsFoundByItsFileWhoeverOwnsIt) {
    EXPECT_EQ(&FindModel("wall.3ds"), &wall);
    EXPECT_EQ(&FindImage("first.jpg"), &firstStill);
    EXPECT_EQ(&FindImage("frame.jpg"), &frame);
    EXPECT_EQ(&FindTexture("grain.jpg"), &grain);
    EXPECT_EQ(&FindCameraPath("second.vkc"), &flight);

    EXPECT_THROW(FindImage("frame-mask.jpg"), FatalCalled);  // a mask is no picture of its own
    EXPECT_THROW(FindImage("grain.jpg"), FatalCalled);       // a texture is no picture
    EXPECT_THROW(FindModel("rock"), FatalCalled);            // whole names only
    try {
        FindModel("nowhere.3ds");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalCalled& error) {
        EXPECT_NE(std::string(error.what()).find("nowhere.3ds"), std::string::npos) << error.what();
    }
}
