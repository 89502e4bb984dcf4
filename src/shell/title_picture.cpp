// Title picture: a dark blue ground and the word in 5 x 7 block letters.
#include "shell/title_picture.h"

#include <cstring>

namespace driftmark {

namespace {

// Paints the picture into one RGB buffer: a ground that brightens downwards, the word from small
// letter bitmaps, then a line below it. Later steps overwrite earlier ones, so the ground has to
// come first. Pixels are written through Put, which drops those outside the picture.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// A bitmap cell becomes a block of 3 x 3 pixels, so a letter covers 15 x 21.
constexpr int kScale = 3;

// Rows run from top to bottom and '#' marks a filled cell. A row needs kGlyphWidth characters, as
// DrawWord indexes it without checking its length.
struct Glyph {
    char letter;
    const char* rows[kGlyphHeight];
};

const Glyph kGlyphs[] = {
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
};

const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.letter == letter) return &glyph;
    return nullptr;
}

void Put(std::vector<uint8_t>& pixels, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= kTitlePictureWidth || y >= kTitlePictureHeight) return;
    // Three bytes per pixel, row after row: x 10, y 2 gives (2 * 200 + 10) * 3 = 1230.
    uint8_t* p = &pixels[(static_cast<size_t>(y) * kTitlePictureWidth + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// Integer division makes the steps: green goes from 8 at the top to 20 in row 99, blue from 20 to
// 53.
void DrawGround(std::vector<uint8_t>& pixels) {
    for (int y = 0; y < kTitlePictureHeight; ++y)
        for (int x = 0; x < kTitlePictureWidth; ++x)
            Put(pixels, x, y, 4, static_cast<uint8_t>(8 + y / 8), static_cast<uint8_t>(20 + y / 3));
}

void DrawWord(std::vector<uint8_t>& pixels, const char* word, int left, int top) {
    for (size_t i = 0; i < std::strlen(word); ++i) {
        const Glyph* glyph = FindGlyph(word[i]);
        // A letter without a bitmap leaves a gap, since positions follow the index in the word.
        if (!glyph) continue;
        // Five cells and one of spacing make 18 pixels per letter, so the third letter starts 36
        // pixels from the left.
        int glyphLeft = left + static_cast<int>(i) * (kGlyphWidth + 1) * kScale;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col) {
                if (glyph->rows[row][col] != '#') continue;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        Put(pixels, glyphLeft + col * kScale + dx, top + row * kScale + dy, 200, 235, 255);
            }
    }
}

}  // namespace

std::vector<uint8_t> MakeTitlePicture() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kTitlePictureWidth) * kTitlePictureHeight * 3);
    DrawGround(pixels);
    const char* word = "driftmark";
    // The spacing after the last letter is taken off so that the word centres: 9 * 18 - 3 = 159,
    // which puts its left edge at 20. Its top is at 39, and the line falls on row 66.
    int wordWidth = static_cast<int>(std::strlen(word)) * (kGlyphWidth + 1) * kScale - kScale;
    int top = (kTitlePictureHeight - kGlyphHeight * kScale) / 2;
    DrawWord(pixels, word, (kTitlePictureWidth - wordWidth) / 2, top);
    // A thin rule under the word.
    for (int x = 30; x < kTitlePictureWidth - 30; ++x) Put(pixels, x, top + kGlyphHeight * kScale + 6, 90, 140, 190);
    return pixels;
}

}  // namespace driftmark
