// The full-screen pictures: the title logo and its mask, the framing picture of the
// credits and its mask, the spare frame. Pictures are composed on a 4:3 canvas (the
// screen they fill) and stored at power-of-two sizes the texture upload keeps.
#pragma once

#include "art/image.h"

#include <string>

namespace art {

// Coverage (0..1) of `text` rendered with a TrueType face at `pixelHeight`; width and
// height are the tight box. Empty (width 0) when the font cannot be loaded.
struct TextMask {
    int width = 0, height = 0;
    std::vector<float> coverage;
};
TextMask RenderText(const std::string& ttfPath, const std::string& text, int pixelHeight);

extern const char* const kLogoFont;

Image TitleLogo();      // dmk.jpg: "driftmark", light on black
Image TitleLogoMask();  // dmkmask.jpg: white, black where the logo is
Image FrameFace();      // mask.jpg: a soft frame and vignette, black in the middle
Image FrameMask();      // scene10/pictures/mask.jpg: white middle, dark frame
Image SpareFrame();     // mask2.jpg: a letterbox variant (loaded, never drawn)

}  // namespace art
