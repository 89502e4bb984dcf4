// ".glf" texture-font writer: rasterises a TrueType font with FreeType into a
// luminance-alpha glyph sheet and a glyph table, and writes the file the program's
// GlfFont reads (little-endian header, six floats per glyph, sheet bottom row first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "timeline/glf_font.h"

struct GlfFontData {
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t firstChar = 0;
    int32_t lastChar = -1;
    std::vector<driftmark::GlfGlyph> glyphs;  // lastChar - firstChar + 1 records
    std::vector<uint8_t> sheet;    // luminance and alpha per texel, bottom row first
};

struct GlfRasterOptions {
    int pixelHeight = 32;       // FreeType pixel size of the em
    float lineUnits = 1.5f;     // glyph quad height (one line) in scene units
    int firstChar = 32;
    int lastChar = 126;
    int sheetWidth = 256;       // the height grows to a power of two as needed
};

// The file's bytes for a font (no checks: tests use it to write malformed fonts too).
std::string EncodeGlf(const GlfFontData& font);

// Renders the characters firstChar..lastChar of a TrueType file. Each glyph is one
// line high and one advance wide; luminance and alpha both carry the coverage, so the
// sheet works with additive and alpha blending alike. False with a reason in `error`.
bool RasteriseGlf(const std::string& ttfPath, const GlfRasterOptions& options,
                  GlfFontData& font, std::string* error = nullptr);

// Rasterises and writes `outPath` (parent directories are created).
bool MakeGlfFont(const std::string& ttfPath, const std::string& outPath,
                 const GlfRasterOptions& options = {}, std::string* error = nullptr);
