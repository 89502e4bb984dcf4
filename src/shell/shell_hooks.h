// The shell's calls into loading and the timeline. They go through this record so
// that tests can drive the dialog and the frame loop with stand-in stages and frames;
// the program itself never changes it.
#pragma once

namespace driftmark {

struct ShellHooks {
    void (*startLoading)();      // on "start", before the window: work that needs no GL
    bool (*loadNextStage)();     // one loading stage per dialog-timer tick
    bool (*runFrame)();          // one frame of the timeline; true at its end
    void (*releaseResources)();  // first step of the end sequence
};

// Defaults: StartArchiveExtraction, LoadNextStage, RunFrame and ReleaseResources.
extern ShellHooks shellHooks;

}  // namespace driftmark
