// Staged loader: fills every resource of the show in use (timeline/show.h) in six stages, one per
// dialog-timer tick, so the dialog's progress bar can move between stages; releases
// the pictures, sky boxes and music at the end of the show.
//
// Stages: (1) archive and timeline script, (2) pictures and textures, (3) models,
// (4) sky boxes, (5) the p-buffer check, (6) camera paths and the music, which starts
// playing. A stage that fails ends the process through the failing loader's fatal error.
#pragma once

namespace driftmark {

// Stage flags, written only by the loader (all false at program start). One record, so
// `loaderState = LoaderState();` starts loading afresh.
struct LoaderState {
    bool loadingStarted = false;
    bool texturesLoaded = false;
    bool modelsLoaded = false;
    bool skyboxesLoaded = false;
    bool pbuffersReady = false;
};
extern LoaderState loaderState;

// Runs the next loading stage; true once everything is loaded (from the sixth call on).
// Needs the show's GL context current.
bool LoadNextStage();

// Moves the dialog's progress bar to percent (truncated), then draws the same bar
// (clamped to 100) into the hidden GL back buffer. Leaves GL_TEXTURE_2D enabled.
void SetProgress(float percent);

// What SetProgress moves besides the GL bar: the start-up dialog hands its bar down
// when it opens (the loader lies below the shell); tests record the values with it.
// Null: nothing but the GL bar.
using ProgressDisplay = void (*)(int percent);
void SetProgressDisplay(ProgressDisplay display);

void LoadTextures();   // the show's pictures, then its textures
void LoadModels();     // the show's models
void LoadSkyboxes();   // the show's sky boxes
void InitPBuffers();   // fatal "Cant initialize PBuffers!" when the driver has no p-buffers

// The show from its beginning again (--loop): the timeline back to its first row, the
// scenes' and pictures' animation back to their first keys, and the music closed if it
// still plays, then opened and started from its start.
void RestartShow();

// Frees the pictures the show frees at its end (its stills), the sky boxes and the
// music; called by the end sequence with the GL context still current. Models, the
// other pictures, the textures and the camera paths live until the process ends.
void ReleaseResources();

}  // namespace driftmark
