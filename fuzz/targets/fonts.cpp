// The two font readers: the texture font (.glf, its GL-free half) and the bitmap font
// (.bf), whose metrics are also measured the way a draw would walk them.
#include "fuzz_support.h"
#include "targets.h"

#include "graphics/bitmap_font.h"
#include "timeline/glf_font.h"

#include <vector>

using namespace driftmark;

int FuzzGlf(const uint8_t* data, size_t size) {
    FILE* file = FuzzMemoryFile(data, size);
    if (!file) return 0;
    GlfFont font;
    std::vector<unsigned char> sheet;
    if (font.Read(file, "fuzz.glf", &sheet)) {
        FuzzCheck(font.glyphs.size() == size_t(font.lastChar - font.firstChar + 1), "one glyph per character");
        FuzzCheck(sheet.size() == size_t(font.textureWidth) * font.textureHeight * 2, "sheet fills the texture");
    }
    std::fclose(file);
    return 0;
}

int FuzzBf(const uint8_t* data, size_t size) {
    FILE* file = FuzzMemoryFile(data, size);
    if (!file) return 0;
    BFLFont* font = BFL_LoadFont(file);
    std::fclose(file);
    char all[128];
    for (int i = 0; i < 127; ++i) all[i] = char(i + 1);
    all[127] = '\0';
    BFL_StringWidth(font, all, 128);
    BFL_FreeFont(font);
    return 0;
}
