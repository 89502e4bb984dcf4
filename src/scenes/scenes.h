// Scene routines: one module per timeline scene type (scene01.cpp … scene11.cpp).
//
// The sequencer calls InitSceneN once on the first frame of a row of type N and
// RenderSceneN on every frame of that row. Each routine reads the shared state it needs
// (frameTime, the resource objects) itself.
#pragma once

// RewindSceneN puts the scene's own animation state (its camera's and poem's keys)
// back to the start, for a show that plays again; RewindScenes (scene_table.h) calls
// them all.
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
void RenderScene1();
void InitScene2();
void RenderScene2();
void InitScene3();
void RenderScene3();
void InitScene4();
void RenderScene4();
void InitScene5();
void RenderScene5();
void InitScene6();
void RenderScene6();
void InitScene7();
void RenderScene7();
void InitScene8();
void RenderScene8();
void InitScene9();
void RenderScene9();
void InitScene10();
void RenderScene10();
void InitScene11();
void RenderScene11();
