// Scene 10 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene10() {}

void RenderScene10() {}
