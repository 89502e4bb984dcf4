// The noise overlay's shared segment index.
#include "animation/screen_effects.h"

int effectKey = 0;

void ResetEffectCounter() { effectKey = 0; }
