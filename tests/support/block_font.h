// A tiny ".bf" font for tests: every printable character but the space is a solid
// block 16 glyph units wide and 20 high standing on the baseline, and each advances by
// 20 units. Drawn at scale 0.1, a glyph is a 1.6 x 2 rectangle whose place on the
// screen is easy to predict.
#pragma once

#include "formats/bf_writer.h"

#include <string>

inline BfFont MakeBlockFont() {
    BfFont font;
    font.firstChar = 32;
    font.pixelsPerEm = 10;
    font.unitsPerEm = 20;  // one pixel is two glyph units
    font.atlasWidth = 16;
    font.atlasHeight = 16;
    font.atlas.assign(16 * 16, 0);
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 9; ++x) font.atlas[y * 16 + x] = 255;
    for (int c = 32; c < 127; ++c) {
        BfGlyph g;
        g.advance64 = 10 * 64;
        if (c != ' ') {
            g.top = 10;
            g.width = 8;
            g.height = 10;
            g.atlasX = 1;
            g.atlasY = 1;
        }
        font.glyphs.push_back(g);
    }
    return font;
}

inline std::string BlockFontBytes() { return EncodeBf(MakeBlockFont()); }
