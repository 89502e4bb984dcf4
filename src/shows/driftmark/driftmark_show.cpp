// driftmark's table: its scene kinds in timeline order (row type N runs entry N), each
// with the resources it owns, then the resources its kinds share and its data files.
// Adding a scene kind is its module (which defines the kind) and one line here.
#include "shows/driftmark/driftmark_show.h"

#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/screen_effects.h"

namespace driftmark {

// Each defined by its scene module.
extern const SceneKind openingScene, islandScene, latticeGlowScene, templeScene, columnRingScene,
    glassTownScene, lakeScene, ruinsScene, sculptureScene, greetingsScene, creditsScene;

namespace {

const SceneKind* const kSceneKinds[] = {
    &openingScene,      // 1
    &islandScene,       // 2
    &latticeGlowScene,  // 3
    &templeScene,       // 4
    &columnRingScene,   // 5
    &glassTownScene,    // 6
    &lakeScene,         // 7
    &ruinsScene,        // 8
    &sculptureScene,    // 9
    &greetingsScene,    // 10
    &creditsScene,      // 11
};

void EnableCrossFades(bool stillsPassRunning) {
    screenEffects.imageTracksEnabled = !stillsPassRunning;
}

Show MakeShow() {
    Show show;
    show.name = "driftmark";
    show.scenes = kSceneKinds;
    show.shared = kSharedResources;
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
