// Scene 7 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene7() {}

void RenderScene7() {}
