// The scene table, filled with the scene modules' routines.
#include "scenes/scene_table.h"

#include "animation/camera.h"   // pathTimeOffset
#include "scenes/scenes.h"

namespace driftmark {

// Maps a scene type to its routines by plain index, so type 5 is sceneTable[5] and the order of
// the rows matters. RewindScenes walks the same table, so a scene entered here is rewound along
// with the others.
SceneRoutines sceneTable[kSceneTypes + 1] = {
    {nullptr, nullptr},
    {InitScene1, RenderScene1, RewindScene1},    {InitScene2, RenderScene2, RewindScene2},
    {InitScene3, RenderScene3, RewindScene3},    {InitScene4, RenderScene4, RewindScene4},
    {InitScene5, RenderScene5, RewindScene5},    {InitScene6, RenderScene6, RewindScene6},
    {InitScene7, RenderScene7, RewindScene7},    {InitScene8, RenderScene8, RewindScene8},
    {InitScene9, RenderScene9, RewindScene9},    {InitScene10, RenderScene10, RewindScene10},
    {InitScene11, RenderScene11, RewindScene11},
};

void RewindScenes() {
    // Row 0 has no rewind routine, hence the null test.
    for (const SceneRoutines& scene : sceneTable)
        if (scene.rewind) scene.rewind();
    pathTimeOffset = 0.0f;
}

}  // namespace driftmark
