// Scene routines: one module per timeline scene type (scene01.cpp … scene11.cpp).
//
// The show's table (driftmark_show.cpp) hands them to the engine as scene kinds: the
// sequencer calls InitSceneN once on the first frame of a row of type N and
// RenderSceneN on every frame of that row, with the frame's scene time: a scene keeps
// no clock of its own. The resource objects it draws it reads itself.
#pragma once

#include "core/scene_time.h"

namespace driftmark {

// RewindSceneN puts the scene's own animation state (its camera's and poem's keys)
// back to the start, for a show that plays again; the sequencer's RestartSequence
// calls them all.
void RewindScene1();
void RewindScene2();
void RewindScene3();
void RewindScene4();
void RewindScene5();
void RewindScene6();
void RewindScene7();
void RewindScene8();
void RewindScene9();
void RewindScene10();
void RewindScene11();

void InitScene1();
void RenderScene1(const SceneTime& time);
void InitScene2();
void RenderScene2(const SceneTime& time);
void InitScene3();
void RenderScene3(const SceneTime& time);
void InitScene4();
void RenderScene4(const SceneTime& time);
void InitScene5();
void RenderScene5(const SceneTime& time);
void InitScene6();
void RenderScene6(const SceneTime& time);
void InitScene7();
void RenderScene7(const SceneTime& time);
void InitScene8();
void RenderScene8(const SceneTime& time);
void InitScene9();
void RenderScene9(const SceneTime& time);
void InitScene10();
void RenderScene10(const SceneTime& time);
void InitScene11();
void RenderScene11(const SceneTime& time);

}  // namespace driftmark
