// The scene table, filled with the scene modules' routines.
#include "scenes/scene_table.h"

#include "animation/camera.h"   // pathTimeOffset
#include "scenes/scenes.h"

SceneRoutines sceneTable[kSceneTypes + 1] = {
    {nullptr, nullptr},
    {InitScene1, RenderScene1},   {InitScene2, RenderScene2},   {InitScene3, RenderScene3},
    {InitScene4, RenderScene4},   {InitScene5, RenderScene5},   {InitScene6, RenderScene6},
    {InitScene7, RenderScene7},   {InitScene8, RenderScene8},   {InitScene9, RenderScene9},
    {InitScene10, RenderScene10}, {InitScene11, RenderScene11},
};

void RewindScenes() {
    // Each scene starts its own camera, text and picture tracks afresh in its init; what
    // the cameras share, the time a looping path has added, goes back here.
    pathTimeOffset = 0.0f;
}
