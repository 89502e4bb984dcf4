// The shell's calls into loading and the timeline: the real ones.
#include "shell/shell_hooks.h"

#include "loading/archive.h"
#include "loading/loader.h"
#include "timeline/sequencer.h"

namespace driftmark {

ShellHooks shellHooks = {StartArchiveExtraction, LoadNextStage, RunFrame, ReleaseResources};

}  // namespace driftmark
