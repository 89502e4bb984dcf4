// Scene 11 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene11() {}

void RenderScene11() {}
