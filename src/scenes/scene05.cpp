// Scene 5 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene5() {}

void RenderScene5() {}
