// Scene 4 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene4() {}

void RenderScene4() {}
