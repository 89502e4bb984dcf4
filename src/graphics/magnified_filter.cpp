// Level-0 filtering for layers drawn at up to sqrt(2) texels per pixel.
#include "graphics/magnified_filter.h"

#include <GL/gl.h>

namespace driftmark {

namespace {
// Up to this scale the level of detail stays at or below 0.5, where the nearest level is 0.
constexpr float kLevelZeroScale = 1.41f;
}  // namespace

void FilterForScale(float texelsPerPixelX, float texelsPerPixelY) {
    const bool levelZero = texelsPerPixelX > 0.0f && texelsPerPixelY > 0.0f &&
                           texelsPerPixelX <= kLevelZeroScale && texelsPerPixelY <= kLevelZeroScale;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levelZero ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
}

void FilterForFullViewport() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (viewport[2] <= 0 || viewport[3] <= 0) return;
    FilterForScale(static_cast<float>(width) / static_cast<float>(viewport[2]),
                   static_cast<float>(height) / static_cast<float>(viewport[3]));
}

}  // namespace driftmark
