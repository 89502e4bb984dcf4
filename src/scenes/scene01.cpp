// Scene 1 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene1() {}

void RenderScene1() {}
