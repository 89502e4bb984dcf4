// The title picture: a drawn wordmark, not the word set in the type the rest of the
// show uses, with its mask black wherever the picture shows the logo.
#include "art/image.h"
#include "art/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

float Luma(art::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct Box {
    int x0, y0, x1, y1;  // inclusive
};

// The rows and columns where at least a few pixels are bright: the letters (the rule
// and the flare are thin lines, too few pixels a row to count, or below the letters).
Box LetterBox(const art::Image& image, const std::vector<std::vector<bool>>& bright) {
    std::vector<int> rows(image.height, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) rows[y] += bright[y][x];
    // The tallest run of rows with letter pixels.
    Box best{0, 0, -1, -1};
    for (int y = 0; y < image.height;) {
        if (rows[y] < 20) { ++y; continue; }
        int end = y;
        while (end + 1 < image.height && rows[end + 1] >= 20) ++end;
        if (end - y > best.y1 - best.y0) best = {0, y, 0, end};
        y = end + 1;
    }
    best.x0 = image.width, best.x1 = 0;
    for (int y = best.y0; y <= best.y1; ++y)
        for (int x = 0; x < image.width; ++x)
            if (bright[y][x]) best.x0 = std::min(best.x0, x), best.x1 = std::max(best.x1, x);
    return best;
}

}  // namespace

// Laid over the picture's letters, the word in the show's bold type covers a different
// shape: the overlap is well under what the same letters would share. (The title was
// that type, bilinearly scaled, and overlapped it almost wholly.)
TEST(ContentTitle, TheLogoIsDrawnNotSetInTheShowsType) {
    const art::Image logo = art::TitleLogo();
    std::vector<std::vector<bool>> bright(logo.height, std::vector<bool>(logo.width));
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x) bright[y][x] = Luma(logo.Get(x, y)) > 0.45f;
    const Box box = LetterBox(logo, bright);
    ASSERT_GT(box.y1 - box.y0, 20);
    ASSERT_GT(box.x1 - box.x0, logo.width / 3);

    const art::TextMask type = art::RenderText(art::kLogoFont, "driftmark", 160);
    ASSERT_GT(type.width, 0);
    // The type's inked box, stretched over the letters' box.
    int tx0 = type.width, tx1 = 0, ty0 = type.height, ty1 = 0;
    for (int y = 0; y < type.height; ++y)
        for (int x = 0; x < type.width; ++x)
            if (type.coverage[size_t(y) * type.width + x] > 0.5f)
                tx0 = std::min(tx0, x), tx1 = std::max(tx1, x), ty0 = std::min(ty0, y), ty1 = std::max(ty1, y);
    int both = 0, either = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const int sx = tx0 + (x - box.x0) * (tx1 - tx0) / std::max(1, box.x1 - box.x0);
            const int sy = ty0 + (y - box.y0) * (ty1 - ty0) / std::max(1, box.y1 - box.y0);
            const bool inType = type.coverage[size_t(sy) * type.width + sx] > 0.5f;
            both += inType && bright[y][x];
            either += inType || bright[y][x];
        }
    const double overlap = either ? double(both) / either : 1;
    EXPECT_LT(overlap, 0.6) << "the letters share " << overlap << " of their area with the bold type";
}

// The mask keeps the view (white) away from the logo and removes it (black) under every
// bright pixel of the picture, so the logo is added over black, never over the scene.
TEST(ContentTitle, MaskIsBlackUnderEveryBrightPixelOfTheLogo) {
    const art::Image logo = art::TitleLogo(), mask = art::TitleLogoMask();
    ASSERT_EQ(logo.width, mask.width);
    ASSERT_EQ(logo.height, mask.height);
    int bright = 0, uncovered = 0;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x)
            if (Luma(logo.Get(x, y)) > 0.5f) {
                ++bright;
                uncovered += Luma(mask.Get(x, y)) > 0.25f;
            }
    EXPECT_GT(bright, 1000);
    EXPECT_LT(uncovered, bright / 100);
    EXPECT_GT(Luma(mask.Get(5, 5)), 0.95f);  // the corner shows the scene
}
