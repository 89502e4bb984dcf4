// lanternfall's table: its scene kinds in timeline order (row type N runs entry N),
// then the resources they share and its data files. Adding a scene kind is its module
// (which defines the kind) and one line here.
#include "shows/lanternfall/lanternfall_show.h"

#include "shows/lanternfall/data_manifest.h"
#include "shows/lanternfall/resources.h"

namespace driftmark {

namespace lanternfall {

// Each defined by its scene module.
extern const SceneKind nightFieldScene, harbourScene, ribbonsScene, dawnFieldScene;

namespace {

const SceneKind* const kSceneKinds[] = {
    &nightFieldScene,  // 1: the opening, under the title
    &harbourScene,     // 2
    &ribbonsScene,     // 3
    &dawnFieldScene,   // 4: the close
};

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
