// driftmark's table: its scene kinds in timeline order (row type N runs entry N), its
// resource tables and its data files. Adding a scene kind is its module and one line
// in kSceneKinds.
#include "shows/driftmark/driftmark_show.h"

#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/scenes.h"
#include "shows/driftmark/screen_effects.h"

#include <array>

namespace driftmark {

namespace {

const SceneKind kSceneKinds[] = {
    {"opening", InitScene1, RenderScene1, RewindScene1},
    {"island", InitScene2, RenderScene2, RewindScene2},
    {"lattice glow", InitScene3, RenderScene3, RewindScene3},
    {"temple", InitScene4, RenderScene4, RewindScene4},
    {"column ring", InitScene5, RenderScene5, RewindScene5},
    {"glass town", InitScene6, RenderScene6, RewindScene6},
    {"lake", InitScene7, RenderScene7, RewindScene7},
    {"ruins", InitScene8, RenderScene8, RewindScene8},
    {"sculpture", InitScene9, RenderScene9, RewindScene9},
    {"greetings", InitScene10, RenderScene10, RewindScene10},
    {"credits", InitScene11, RenderScene11, RewindScene11},
};

// Each still is the first frame of a scene that flies a camera path, written where the
// manifest puts it.
const ShowTable<StillFile>& Stills() {
    static const auto stills = [] {
        std::array<StillFile, content::kSceneCount> made{};
        for (int i = 0; i < content::kSceneCount; ++i) made[i] = {content::kScenes[i].type, content::kScenes[i].still};
        return made;
    }();
    static const ShowTable<StillFile> table(stills.data(), static_cast<int>(stills.size()));
    return table;
}

void EnableCrossFades(bool stillsPassRunning) {
    screenEffects.imageTracksEnabled = !stillsPassRunning;
}

Show MakeShow() {
    Show show;
    show.name = "driftmark";
    show.scenes = kSceneKinds;
    show.models = modelFiles;
    show.images = imageFiles;
    show.textures = textureFiles;
    show.skyboxes = skyboxFiles;
    show.cameraPaths = cameraPathFiles;
    show.stills = Stills();
    show.musicFile = kMusicFile;
    show.dataFiles = content::DataFiles;
    show.rowChanged = ResetEffectCounter;
    show.stillsPass = EnableCrossFades;
    return show;
}

}  // namespace

const Show& DriftmarkShow() {
    static const Show show = MakeShow();
    return show;
}

}  // namespace driftmark
