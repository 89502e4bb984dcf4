// Screen effects: the full-screen overlays scenes draw over their 3D picture.
#pragma once

// Current segment of the noise overlay, shared by every scene. Written by the overlay
// and set back to 0 by the sequencer at every timeline row change.
extern int effectKey;

void ResetEffectCounter();
