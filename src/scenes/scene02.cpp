// Scene 2 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene2() {}

void RenderScene2() {}
