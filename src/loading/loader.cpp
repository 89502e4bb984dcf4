// Staged loader (placeholder: six empty stages until the loaders land).
#include "loading/loader.h"

bool loadingStarted = false;
bool texturesLoaded = false;
bool modelsLoaded = false;
bool skyboxesLoaded = false;
bool pbuffersReady = false;

namespace {
int stagesRun = 0;
ProgressDisplay progressDisplay = nullptr;
}

void SetProgressDisplay(ProgressDisplay display) { progressDisplay = display; }

bool LoadNextStage() {
    static const float progress[] = {5, 25, 50, 75, 100, 100};
    SetProgress(progress[stagesRun < 6 ? stagesRun : 5]);
    ++stagesRun;
    return stagesRun >= 6;
}

void SetProgress(float percent) {
    if (progressDisplay) progressDisplay(static_cast<int>(percent));
}

void ReleaseResources() {}
