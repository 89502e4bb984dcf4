// The shell's calls into loading and the timeline: the real ones.
#include "shell/shell_hooks.h"

#include "loading/loader.h"
#include "timeline/sequencer.h"

ShellHooks shellHooks = {LoadNextStage, RunFrame, ReleaseResources};
