// Filtering of full-screen layers that are (nearly) never minified. Under the pictures'
// linear-mipmap-nearest filter, a texture drawn at up to sqrt(2) texels per pixel always
// samples level 0 bilinearly, which is exactly linear filtering; without the mipmap step the
// driver's fragment code skips the level choice, a good part of such a layer's fill.
#pragma once

namespace driftmark {

// Sets the bound texture's minification to linear when the layer draws at most
// sqrt(2) texels per pixel in both directions, and back to linear-mipmap-nearest
// when it draws more. For textures made with those filters and linear magnification.
void FilterForScale(float texelsPerPixelX, float texelsPerPixelY);

// The same for a texture stretched once over the whole viewport.
void FilterForFullViewport();

}  // namespace driftmark
