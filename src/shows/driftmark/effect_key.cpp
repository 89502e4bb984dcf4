// The effects' shared state: the noise overlay's segment reset, the image tracks' switch.
#include "shows/driftmark/screen_effects.h"

namespace driftmark {

ScreenEffectsState screenEffects;

void ResetEffectCounter() { screenEffects.effectKey = 0; }

void EnableImageTracks(bool enabled) { screenEffects.imageTracksEnabled = enabled; }

}  // namespace driftmark
