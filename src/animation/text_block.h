// Text blocks: up to five timed lines per scene, each fading in, holding and fading
// out, drawn with the bitmap-font library either plain or set in a darkened band with
// thin ornament lines.
#pragma once

#include "content/data_tree.h"
#include "core/scene_time.h"
#include "graphics/keyframe.h"
#include "graphics/math.h"

#include <memory>

namespace driftmark {

struct BFLFont;

// What a text block shows at one moment.
struct TextLineState {
    bool visible = false;    // false: nothing is drawn
    Vector3 position;        // eye coordinates of the line's start
    float opacity = 0.0f;
    const char* text = "";
};

class TextBlock {
public:
    // Back to the first key, for a show that plays again from its start.
    void Rewind() { currentKey = 0; }
    static constexpr int kKeyCount = 20;  // five lines x four keys
    static constexpr const char* kFontPath = content::kTextFontFile;

    int currentKey = 0;        // key that starts the current segment; never reset but by Rewind
    // Loaded by the first LoadFont. Every block reads the same file, so the blocks
    // share one parsed font and one texture; it goes with the last block holding it.
    std::shared_ptr<BFLFont> font;
    Keyframe keys[kKeyCount];  // rotation.x is the opacity
    Keyframe scratchKey;

    TextBlock() = default;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    virtual ~TextBlock() = default;

    // Five lines: start time tn (ms, scene clock), place (xn, yn, zn) and text (empty
    // where the scene shows fewer lines); every line lasts duration ms: fade in over
    // the first quarter, hold, fade out over the third, hidden for the fourth. The line
    // is placed at (xn - 15, yn, zn - 20). currentKey is kept. Then LoadFont.
    void Setup(float t1, float x1, float y1, float z1, const char* text1,
               float t2, float x2, float y2, float z2, const char* text2,
               float t3, float x3, float y3, float z3, const char* text3,
               float t4, float x4, float y4, float z4, const char* text4,
               float t5, float x5, float y5, float z5, const char* text5,
               float duration);

    // Opens the font file (missing: fatal "can't find font: %s\n") and logs
    // "reading font: %s\n". The font is read on the first call only; later calls reuse
    // it. A font the library refuses is logged and leaves the block drawing nothing.
    void LoadFont();

    // The framed variant: band, ornaments and the line 12 units lower.
    void Draw(const SceneTime& time);
    // The plain variant: the line alone.
    void DrawPlain(const SceneTime& time);
    // One line at an eye-space position, scaled 0.1, whatever the current camera.
    void DrawString(float x, float y, float z, const char* text);

    // The frame step of both draw operations at scene time t (ms): steps currentKey at
    // most once (when the fraction reaches 1) and says what to show.
    TextLineState Advance(float t);

private:
    void DrawFrame(const SceneTime& time, bool framed);
};

}  // namespace driftmark
