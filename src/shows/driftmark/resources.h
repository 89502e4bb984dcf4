// driftmark's shared resources: what several scene kinds or the screen effects use (the
// frame picture, the spare frame and the textures of ./data/textures), the show's
// shared ones in its table. Each scene kind's own resources are declared in its module;
// a shared one is found by its file name (FindImage, FindTexture in timeline/show.h).
#pragma once

#include "timeline/show.h"

namespace driftmark {

// In loading order, after every kind's own: the frame picture (drawn by the credits),
// the spare frame (loaded and logged, never drawn), then the textures.
extern const SceneResources kSharedResources;

// The music track opened in the last loading stage.
extern const char* const kMusicFile;

}  // namespace driftmark
