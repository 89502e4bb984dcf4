// Scene 6 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene6() {}

void RenderScene6() {}
