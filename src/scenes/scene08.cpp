// Scene 8 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene8() {}

void RenderScene8() {}
