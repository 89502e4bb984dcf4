// The noise overlay's shared segment index.
#include "scenes/screen_effects.h"

int effectKey = 0;

void ResetEffectCounter() { effectKey = 0; }
