// The wordmark of the title: "driftmark" drawn from our own strokes (round-capped
// lines and rounded bowls of one width, leaning forward), not set in a font. Given as a
// signed distance so the pictures can bevel, outline and glow it.
#pragma once

namespace art {

// Letter units: the baseline at y = 0, the x-height 1, ascenders 1.45; x runs from 0
// at the left of the word to WordmarkWidth().
float WordmarkWidth();

// Signed distance from (x, y) to the letters' edge, negative inside.
float WordmarkDistance(float x, float y);

// Where the dot over the "i" sits, for the picture's sparkle.
void WordmarkSparkle(float* x, float* y);

}  // namespace art
