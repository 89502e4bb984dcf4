// Staged loader: fills every global resource in six stages, one per dialog-timer tick,
// and releases pictures, sky boxes and music at the end of the show.
#pragma once

// Runs the next loading stage; true once everything is loaded.
bool LoadNextStage();

// Moves the dialog's progress bar (percent, 0..100).
void SetProgress(float percent);

// Frees pictures, sky boxes and the music; called by the end sequence.
void ReleaseResources();
