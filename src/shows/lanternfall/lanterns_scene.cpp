// The lantern field, lanternfall's own: from a boat low on a still lake, lanterns are
// lit across the water and rise into the sky, each doubled by its reflection. Two
// kinds play it: the night of the opening, under the title, and the dawn of the close,
// the sky warming while the last lanterns burn out high up and the closing lines pass.
#include "animation/text_block.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/lanternfall/backdrop.h"
#include "shows/lanternfall/lantern_field.h"
#include "shows/lanternfall/resources.h"
#include "shows/lanternfall/texts.h"
#include "timeline/show.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace driftmark {

namespace lanternfall {

namespace {

// The boat's eye: this high over the water, looking a little above the horizon. At
// night the boat turns slowly along the shore and the eye lifts after the rising
// lanterns; at dawn it rests.
constexpr float kEyeHeight = 1.2f;
constexpr float kDawnPitch = 8.0f, kNightPitchFrom = 3.0f, kNightPitchTo = 12.0f;  // degrees
constexpr float kNightYawFrom = -7.0f, kNightYawTo = 7.0f;                         // degrees
constexpr float kFadeInMs = 1500;
constexpr float kNever = 1e9f;        // a text block's unused entries

struct State {
    SceneRow row;
    bool dawn = false;
    TextBlock first, second, third;
} state;

Rgb Mix(Rgb a, Rgb b, float f) { return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f}; }

// One line centred across the picture at depth 20 (the block puts it at z - 20), at
// height y: the text font advances about 1.25 units a character there.
void ShowLine(TextBlock& block, float at, float duration, const char* text, float y) {
    const float x = 15.0f - 0.625f * float(std::strlen(text));
    block.Setup(at, x, y, 0, text, kNever, 0, 0, 0, "", kNever + 1, 0, 0, 0, "", kNever + 2, 0, 0, 0, "",
                kNever + 3, 0, 0, 0, "", duration);
}

void Rewind() {
    state.first.Rewind();
    state.second.Rewind();
    state.third.Rewind();
}

struct View {
    float pitch, yaw;  // degrees
};

// A steady turn over the whole night row, the lift easing off towards its end.
View BoatView(float elapsedMs) {
    if (state.dawn) return {kDawnPitch, 0};
    const float f = std::clamp(elapsedMs / float(std::max(state.row.lengthMs, 1)), 0.0f, 1.0f);
    return {kNightPitchFrom + (kNightPitchTo - kNightPitchFrom) * f * (2 - f),
            kNightYawFrom + (kNightYawTo - kNightYawFrom) * f};
}

// Where the horizon lies on the picture (-1 bottom .. 1 top) for an eye looking
// `pitch` degrees up, with the show's 90-degree view.
float Horizon(float pitch) { return -std::tan(pitch * 3.14159265f / 180); }

// 0 at the row's start, rising to 1 by four fifths of a dawn row; always 0 at night.
float Daylight(float elapsedMs) {
    if (!state.dawn) return 0;
    const float f = std::clamp(elapsedMs / (0.8f * float(std::max(state.row.lengthMs, 1))), 0.0f, 1.0f);
    return f * f * (3 - 2 * f);
}

void Start(const SceneRow& row, bool dawn) {
    state.row = row;
    state.dawn = dawn;
    // The two kinds share the lines: each starts them from the first.
    Rewind();
    const float length = float(row.lengthMs);
    if (!state.dawn) {
        ShowLine(state.first, 0.16f * length, 0.7f * length, kTitle, 2);
        ShowLine(state.second, 0.34f * length, 0.62f * length, kSubtitle, -2);
        ShowLine(state.third, kNever, 1, "", 0);
    } else {
        ShowLine(state.first, 0.04f * length, 0.44f * length, kClosing[0], 0);
        ShowLine(state.second, 0.42f * length, 0.56f * length, kClosing[1], 2);
        ShowLine(state.third, 0.48f * length, 0.5f * length, kClosing[2], -2);
    }
}

LanternSwarm Swarm() {
    LanternSwarm s;
    s.count = 120;
    s.seed = state.dawn ? 7 : 3;
    s.minX = -22, s.maxX = 18, s.minZ = -40, s.maxZ = -3.5f, s.baseY = 0;
    s.rise = 0.4f, s.wind = 0.12f, s.ceiling = 16, s.size = 0.45f;
    const float length = float(state.row.lengthMs) / 1000;
    if (state.dawn) {
        s.firstLit = -40, s.lastLit = -6;
    } else {
        s.firstLit = -3, s.lastLit = 0.9f * length;
    }
    return s;
}

// The sun about to rise: a wide glow on the horizon, bright at its middle, fading out
// round it, added to the sky (squashed: more along the horizon than above it).
void DrawSunGlow(float daylight, float horizon) {
    if (daylight <= 0) return;
    render::PushMatrix();
    render::LoadIdentity();
    render::Disable(render::Feature::DepthTest);
    render::Disable(render::Feature::Texture2D);
    render::Enable(render::Feature::Blend);
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
    const float g = 0.55f * daylight;
    const float cx = 1.2f, cy = horizon * 3, w = 3.2f, h = 1.1f;
    render::Begin(render::Primitive::TriangleFan);
    render::Color(g, 0.6f * g, 0.32f * g);
    render::Vertex(cx, cy, -3);
    render::Color(0, 0, 0);
    for (int i = 0; i <= 48; ++i) {
        const float a = 6.2831853f * float(i) / 48;
        render::Vertex(cx + w * std::cos(a), cy + h * std::sin(a), -3);
    }
    render::End();
    render::PopMatrix();
}

void Render(const SceneTime& time) {
    const float elapsedMs = time.ElapsedMs();
    const float day = Daylight(elapsedMs);
    const View view = BoatView(elapsedMs);
    const float horizon = Horizon(view.pitch);
    // At dawn the still water near the horizon mirrors the sky just above it, so the
    // two meet without a line through the sun's glow.
    DrawGradientSky(Mix({0.01f, 0.012f, 0.045f}, {0.10f, 0.09f, 0.24f}, day),
                    Mix({0.05f, 0.07f, 0.15f}, {0.62f, 0.32f, 0.22f}, day),
                    Mix({0.03f, 0.045f, 0.10f}, {0.57f, 0.295f, 0.2f}, day),
                    Mix({0.004f, 0.006f, 0.018f}, {0.05f, 0.04f, 0.08f}, day), horizon);
    DrawStars(time.now, 0.8f * (1 - day), horizon, view.yaw);
    DrawHorizonHaze(Rgb{0.1f, 0.05f, 0.03f} * day, horizon);
    DrawSunGlow(day, horizon);

    render::LoadIdentity();
    render::Rotate(-view.pitch, 1, 0, 0);
    render::Rotate(view.yaw, 0, 1, 0);
    render::Translate(0, -kEyeHeight, 0);
    LanternSwarm swarm = Swarm();
    swarm.brightness = 1 - 0.55f * day;
    DrawLanterns(swarm, elapsedMs / 1000, shared.lantern);

    render::LoadIdentity();
    state.first.DrawPlain(time);
    state.second.DrawPlain(time);
    state.third.DrawPlain(time);
    DrawRowFades(state.row, elapsedMs, state.dawn ? 0 : kFadeInMs);
}

void InitNight(const SceneRow& row) { Start(row, false); }
void InitDawn(const SceneRow& row) { Start(row, true); }

}  // namespace

extern const SceneKind nightFieldScene = {"lanterns at night", InitNight, Render, Rewind, {}};
extern const SceneKind dawnFieldScene = {"lanterns at dawn", InitDawn, Render, Rewind, {}};

}  // namespace lanternfall

}  // namespace driftmark
