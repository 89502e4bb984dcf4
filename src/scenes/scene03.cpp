// Scene 3 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene3() {}

void RenderScene3() {}
