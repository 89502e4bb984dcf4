// Staged loader (placeholder: six empty stages until the loaders land).
#include "loading/loader.h"

namespace {
int stagesRun = 0;
}

bool LoadNextStage() {
    static const float progress[] = {5, 25, 50, 75, 100, 100};
    SetProgress(progress[stagesRun < 6 ? stagesRun : 5]);
    ++stagesRun;
    return stagesRun >= 6;
}

void SetProgress(float) {}

void ReleaseResources() {}
