// The effects' shared state and the noise overlay's segment reset.
#include "shows/driftmark/screen_effects.h"

namespace driftmark {

ScreenEffectsState screenEffects;

void ResetEffectCounter() { screenEffects.effectKey = 0; }

}  // namespace driftmark
