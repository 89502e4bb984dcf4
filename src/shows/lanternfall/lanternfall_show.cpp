// lanternfall's table: its scene kinds in timeline order (row type N runs entry N),
// then the resources they share and its data files. Adding a scene kind is its module
// (which defines the kind) and one line here.
#include "shows/lanternfall/lanternfall_show.h"

#include "shows/lanternfall/data_manifest.h"
#include "shows/lanternfall/resources.h"

// The kinds, one line each in timeline order: KIND(name) names the `extern const
// SceneKind name` that its scene module defines (see SHOW_SCENE_KINDS).
#define LANTERNFALL_SCENE_KINDS(KIND) \
    KIND(nightFieldScene)  /* 1: the opening, under the title */ \
    KIND(harbourScene)     /* 2 */ \
    KIND(ribbonsScene)     /* 3 */ \
    KIND(dawnFieldScene)   /* 4: the close */

namespace driftmark {

namespace lanternfall {

SHOW_SCENE_KINDS(kSceneKinds, LANTERNFALL_SCENE_KINDS)

namespace {

Show MakeShow() {
    Show show;
    show.name = "lanternfall";
    show.archive = kArchiveName;
    show.scenes = kSceneKinds;
    show.shared = kSharedResources;
    show.musicFile = kMusicFile;
    show.frameRails = false;  // its lake and sky fill the picture
    show.dataFiles = DataFiles;
    return show;
}

}  // namespace

}  // namespace lanternfall

const Show& LanternfallShow() {
    static const Show show = lanternfall::MakeShow();
    return show;
}

}  // namespace driftmark
