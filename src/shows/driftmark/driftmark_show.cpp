// driftmark's table: its scene kinds in timeline order (row type N runs entry N), each
// with the resources it owns, then the resources its kinds share and its data files.
// Adding a scene kind is its module (which defines the kind) and one line here.
#include "shows/driftmark/driftmark_show.h"

#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/resources.h"
#include "shows/driftmark/screen_effects.h"

// The kinds, one line each in timeline order: KIND(name) names the `extern const
// SceneKind name` that its scene module defines (see SHOW_SCENE_KINDS).
#define DRIFTMARK_SCENE_KINDS(KIND) \
    KIND(openingScene)      /* 1 */ \
    KIND(islandScene)       /* 2 */ \
    KIND(latticeGlowScene)  /* 3 */ \
    KIND(templeScene)       /* 4 */ \
    KIND(columnRingScene)   /* 5 */ \
    KIND(glassTownScene)    /* 6 */ \
    KIND(lakeScene)         /* 7 */ \
    KIND(ruinsScene)        /* 8 */ \
    KIND(sculptureScene)    /* 9 */ \
    KIND(greetingsScene)    /* 10 */ \
    KIND(creditsScene)      /* 11 */

namespace driftmark {

SHOW_SCENE_KINDS(kSceneKinds, DRIFTMARK_SCENE_KINDS)

namespace {

void EnableCrossFades(bool stillsPassRunning) { EnableImageTracks(!stillsPassRunning); }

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
