// Level-0 filtering for layers drawn at up to sqrt(2) texels per pixel.
#include "graphics/magnified_filter.h"

#include "graphics/render/target.h"
#include "graphics/render/textures.h"

namespace driftmark {

namespace {
// Up to this scale the level of detail stays at or below 0.5, where the nearest level is 0.
constexpr float kLevelZeroScale = 1.41f;
}  // namespace

void FilterForScale(float texelsPerPixelX, float texelsPerPixelY) {
    const bool levelZero = texelsPerPixelX > 0.0f && texelsPerPixelY > 0.0f &&
                           texelsPerPixelX <= kLevelZeroScale && texelsPerPixelY <= kLevelZeroScale;
    render::SetMinFilter(levelZero ? render::Filter::Linear : render::Filter::LinearMipmapNearest);
}

void FilterForFullViewport() {
    const render::Rect viewport = render::CurrentViewport();
    int width = 0, height = 0;
    render::LevelSize(0, &width, &height);
    if (viewport.width <= 0 || viewport.height <= 0) return;
    FilterForScale(static_cast<float>(width) / static_cast<float>(viewport.width),
                   static_cast<float>(height) / static_cast<float>(viewport.height));
}

}  // namespace driftmark
