// Scene 9 (not built yet: the scene draws nothing).
#include "scenes/scenes.h"

void InitScene9() {}

void RenderScene9() {}
