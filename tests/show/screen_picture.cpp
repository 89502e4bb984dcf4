// Reading the show's picture off a screenshot.
#include "show/screen_picture.h"

#include <algorithm>

namespace {

// The part of `area` the screenshot has: none of a failed one (grim or XGetImage gave
// nothing), so that reading it never runs off its pixels.
Area Within(const Screenshot& shot, Area area) {
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, shot.width), bottom = std::min(area.y + area.height, shot.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

}  // namespace

int LitPixels(const Screenshot& shot, Area area) {
    area = Within(shot, area);
    int lit = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint8_t* p = shot.At(x, y);
            if (p[0] || p[1] || p[2]) ++lit;
        }
    return lit;
}

namespace {

// A fully lit row across the picture within four rows of `height` (a share of it).
bool RailAt(const Screenshot& shot, Area picture, double height) {
    const int expected = picture.y + static_cast<int>(height * picture.height);
    for (int y = expected - 4; y <= expected + 4; ++y)
        if (y >= 0 && y < shot.height && LitPixels(shot, {picture.x, y, picture.width, 1}) == picture.width)
            return true;
    return false;
}

}  // namespace

bool RailsSpan(const Screenshot& shot, Area picture) {
    return shot.width > 0 && RailAt(shot, picture, 0.06) && RailAt(shot, picture, 0.925);
}

bool SceneShows(const Screenshot& shot, Area picture) {
    if (shot.width == 0) return false;
    Area between{picture.x, picture.y + picture.height / 10, picture.width, picture.height * 8 / 10};
    return LitPixels(shot, between) > between.width * between.height / 500;
}

// The FPS counter's text, top right: a dim pure red below 25 frames a second (51, 0, 0 on
// screen), pure green above.
// Only a channel that stands far above the other two counts, so the warm and cool tones
// of the scenes (the show runs ahead of real time at a fixed step) are not taken for it.
int CounterPixels(const Screenshot& shot, Area picture) {
    const Area corner = Within(shot, {picture.x + picture.width * 80 / 100, picture.y, picture.width * 20 / 100,
                                      picture.height * 8 / 100});
    int coloured = 0;
    for (int y = corner.y; y < corner.y + corner.height; ++y)
        for (int x = corner.x; x < corner.x + corner.width; ++x) {
            const uint8_t* p = shot.At(x, y);
            const int r = p[0], g = p[1], b = p[2];
            if ((r >= 40 && g * 8 < r && b * 8 < r) || (g >= 40 && r * 8 < g && b * 8 < g)) ++coloured;
        }
    return coloured;
}

