// Text blocks: the 20-key track, the font, and the framed and plain draws.
#include "animation/text_block.h"

#include "core/log.h"
#include "graphics/bitmap_font.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "platform/file_system.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace driftmark {

namespace {
constexpr float kOffsetX = -15.0f;
constexpr float kOffsetZ = -20.0f;
constexpr float kFramedDropY = -12.0f;
constexpr float kGlyphScale = 0.1f;
constexpr int kKeysPerLine = 4;

// Thin lines above and below the band; the upper one wobbles by w along x.
void DrawOrnaments(float a, float w) {
    render::Color(a, a, a, a);
    render::Disable(render::Feature::Texture2D);
    render::LineWidth(2.0f);
    render::Begin(render::Primitive::Lines);
    render::Vertex(w - 15, 0.15f, -1);    render::Vertex(w - 1, 0.15f, -1);
    render::Vertex(w - 1, 0.15f, -1);     render::Vertex(w - 0.931f, 0.08f, -1);
    render::Vertex(w + 0.931f, -0.051f, -1); render::Vertex(w + 1, -0.12f, -1);
    render::Vertex(w + 1, -0.12f, -1);    render::Vertex(w + 15, -0.12f, -1);
    render::Vertex(-15, 0.08f, -1);       render::Vertex(15, 0.08f, -1);
    render::Vertex(-15, -0.05f, -1);      render::Vertex(15, -0.05f, -1);
    render::End();
}

// Multiplies the frame buffer under the band by 1.5 - a (clamped to 1).
void DrawBand(float a) {
    render::SetBlendFunc({render::BlendFactor::DstColor, render::BlendFactor::Zero});
    render::Enable(render::Feature::Blend);
    render::Color(1.5f - a, 1.5f - a, 1.5f - a, 0.5f * a);
    render::Begin(render::Primitive::Quads);
    render::Vertex(-15, -0.05f, -1);
    render::Vertex(-15, 0.08f, -1);
    render::Vertex(15, 0.08f, -1);
    render::Vertex(15, -0.05f, -1);
    render::End();
}
// Twenty blocks would otherwise hold twenty copies of the same atlas, in memory and
// as textures. A refused font is not kept: each block tries, and logs, for itself. The
// atlas is shared only while the file is the one it was read from: a font file
// replaced since (a new data tree unpacked) is read anew.
std::shared_ptr<BFLFont> SharedFont(FILE* file, const std::string& identity) {
    static std::weak_ptr<BFLFont> shared;
    static std::string sharedIdentity;
    if (std::shared_ptr<BFLFont> font = shared.lock(); font && identity == sharedIdentity) return font;
    std::shared_ptr<BFLFont> font(BFL_LoadFont(file), BFL_FreeFont);
    if (font) {
        shared = font;
        sharedIdentity = identity;
    }
    return font;
}

}  // namespace

void TextBlock::Setup(float t1, float x1, float y1, float z1, const char* text1,
                      float t2, float x2, float y2, float z2, const char* text2,
                      float t3, float x3, float y3, float z3, const char* text3,
                      float t4, float x4, float y4, float z4, const char* text4,
                      float t5, float x5, float y5, float z5, const char* text5,
                      float duration) {
    const struct { float t, x, y, z; const char* text; } lines[5] = {
        {t1, x1, y1, z1, text1}, {t2, x2, y2, z2, text2}, {t3, x3, y3, z3, text3},
        {t4, x4, y4, z4, text4}, {t5, x5, y5, z5, text5}};
    // With start 1000 and duration 4000 the keys fall at 1000, 2000, 3000 and 4000 ms with these
    // opacities. The line is gone at 4000, and the segment to the next line's first key runs from
    // 0 to 0.
    const float opacity[kKeysPerLine] = {0, 1, 1, 0};
    for (int n = 0; n < 5; ++n) {
        for (int j = 0; j < kKeysPerLine; ++j) {
            scratchKey.Set(lines[n].t + float(j) * duration / 4, lines[n].x + kOffsetX,
                           lines[n].y, lines[n].z + kOffsetZ, opacity[j], 0, 0);
            // strncpy pads the rest with zeros, so nothing of the previous line's text remains,
            // but it adds no terminator to a text that fills the space; the next statement does.
            std::strncpy(scratchKey.text, lines[n].text ? lines[n].text : "",
                         Keyframe::kTextSize - 1);
            scratchKey.text[Keyframe::kTextSize - 1] = '\0';
            scratchKey.mode = 1;
            keys[n * kKeysPerLine + j] = scratchKey;
        }
    }
    LoadFont();
}

void TextBlock::LoadFont() {
    const std::string path = PlatformFindFileAnyCase(kFontPath);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) FatalError("can't find font: %s\n", kFontPath);
    LogText("reading font: %s\n", kFontPath);
    if (!font) {
        font = SharedFont(file, PlatformFileIdentity(path));
        if (!font) {
            std::string why = std::string(kFontPath) + " (" + BFL_GetError() + ")";
            LogText("TextBlock->LoadFont: refused %s\n", why.c_str());
        }
    }
    std::fclose(file);
}

TextLineState TextBlock::Advance(float t) {
    TextLineState line;
    // The last key starts no segment: nothing after it is drawn.
    if (currentKey >= kKeyCount - 1) return line;
    Keyframe state;
    // The time since the segment's start goes in and the fraction comes back in state.time: 500 ms
    // into a 1000 ms segment gives 0.5.
    state.Interpolate(keys[currentKey], keys[currentKey + 1], t - keys[currentKey].time);
    const float u = state.time;
    if (u <= 0.0f) return line;
    if (u < 1.0f) {
        line.position = state.position;
        line.opacity = state.rotation.x;
    } else {
        // The new key's own values are shown instead of values extrapolated past the old segment.
        // A NaN fraction also lands here, as it fails both comparisons.
        ++currentKey;
        line.position = keys[currentKey].position;
        line.opacity = keys[currentKey].rotation.x;
    }
    // Read after the step, so a line change already shows the new text. The pointer refers to the
    // block's own key and holds only as long as that key is unchanged.
    line.text = keys[currentKey].text;
    line.visible = line.opacity > 0.0f;
    return line;
}

void TextBlock::Draw(const SceneTime& time) { DrawFrame(time, true); }

void TextBlock::DrawPlain(const SceneTime& time) { DrawFrame(time, false); }

void TextBlock::DrawFrame(const SceneTime& time, bool framed) {
    // Left set after the call, drawn or not.
    render::Disable(render::Feature::DepthTest);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::Disable(render::Feature::Lighting);

    const float t = time.ElapsedMs();
    const TextLineState line = Advance(t);
    if (!line.visible || !font) return;
    const float a = line.opacity;

    render::PushState();
    render::LoadIdentity();
    render::Translate(0, -0.6f, 0);
    const float w = float(std::sin(double(time.now * 4.0f)) / 20.0);
    if (framed) {
        DrawOrnaments(a, w);
        DrawBand(a);
    }
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::Enable(render::Feature::Texture2D);
    render::Color(a, a, a, a);
    const float y = framed ? line.position.y + kFramedDropY : line.position.y;
    DrawString(line.position.x, y, line.position.z, line.text);
    render::PopState();
}

void TextBlock::DrawString(float x, float y, float z, const char* text) {
    render::PushMatrix();
    render::LoadIdentity();
    render::Translate(x, y, z);
    render::Scale(kGlyphScale, kGlyphScale, kGlyphScale);
    BFL_DrawString(font.get(), text, int(std::strlen(text)) + 1);
    render::PopMatrix();
}

}  // namespace driftmark
