// lanternfall's shared resources: the lantern sprite and the lake's ripples, which
// every kind draws, and the night sky round both flights. In the show's table as its
// shared tables; the kinds reach them here.
#pragma once

#include "graphics/skybox.h"
#include "graphics/texture.h"
#include "timeline/show.h"

namespace driftmark {

namespace lanternfall {

struct SharedResources {
    Texture lantern;
    Texture water;
    Skybox nightSky;
};
extern SharedResources shared;

// In loading order, after every kind's own.
extern const SceneResources kSharedResources;

}  // namespace lanternfall

}  // namespace driftmark
