// Masked images: the quad, the two blending passes (or their one-pass form with a grey
// mask), the key track, and whether a frame's picture blacks out the whole screen.
#include "graphics/masked_image.h"

#include "core/log.h"
#include "graphics/magnified_filter.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/mesh.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"
#include "graphics/render/textures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace driftmark {

namespace {

// What the picture's recorded quad sets before it draws; also set when the quad is
// skipped, so what follows in the frame sees the same state.
void SetPictureState() {
    render::Disable(render::Feature::Lighting);
    render::Enable(render::Feature::Texture2D);
    render::Disable(render::Feature::DepthTest);
}

// One level of a texture as tight RGB rows; empty when the level does not exist.
std::vector<uint8_t> ReadLevel(render::TextureId texture, int level, int* width, int* height) {
    render::BindTexture(texture);
    render::LevelSize(level, width, height);
    return render::ReadLevelRgb(level);
}

bool IsGrey(const std::vector<uint8_t>& rgb) {
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) return false;
    return true;
}

// Face and mask level by level as RGBA: the face's colour, the mask's grey in alpha.
// Empty when a mask texel is not grey or the two chains differ in size.
std::vector<std::vector<uint8_t>> CombineLevels(render::TextureId face, render::TextureId mask,
                                                std::vector<std::pair<int, int>>* sizes) {
    std::vector<std::vector<uint8_t>> levels;
    for (int level = 0;; ++level) {
        int w = 0, h = 0, mw = 0, mh = 0;
        std::vector<uint8_t> rgb = ReadLevel(face, level, &w, &h);
        std::vector<uint8_t> grey = ReadLevel(mask, level, &mw, &mh);
        if (rgb.empty() && grey.empty()) return levels;
        if (w != mw || h != mh || !IsGrey(grey)) return {};
        std::vector<uint8_t> rgba(rgb.size() / 3 * 4);
        for (size_t p = 0; p < rgb.size() / 3; ++p) {
            for (int c = 0; c < 3; ++c) rgba[p * 4 + c] = rgb[p * 3 + c];
            rgba[p * 4 + 3] = grey[p * 3];
        }
        sizes->emplace_back(w, h);
        levels.push_back(std::move(rgba));
    }
}

// The combined texture under the face's filters and wrap modes; 0 when the mask does
// not fit (see CombineLevels).
render::TextureId CombineFaceAndMask(render::TextureId face, render::TextureId mask) {
    std::vector<std::pair<int, int>> sizes;
    const std::vector<std::vector<uint8_t>> levels = CombineLevels(face, mask, &sizes);
    if (levels.empty()) return 0;
    render::BindTexture(face);
    const render::Sampler sampler = render::CurrentSampler();
    const render::TextureId combined = render::CreateTexture();
    render::SetSampler(sampler);
    std::vector<render::Level> chain;
    for (size_t level = 0; level < levels.size(); ++level)
        chain.push_back({sizes[level].first, sizes[level].second, levels[level].data()});
    render::UploadLevels(render::TexelFormat::Rgba, chain);
    return combined;
}

// Is the point (px, py) inside the convex quad a-b-c-d (either winding)?
bool InsideQuad(const float (&quad)[4][2], float px, float py) {
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const float* a = quad[i];
        const float* b = quad[(i + 1) % 4];
        const float cross = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
        if (cross > 0) ++positive;
        if (cross < 0) ++negative;
    }
    return positive == 0 || negative == 0;
}

}  // namespace

void MaskedImage::Load(float x, float y, float z, float width, float height,
                       const char* facePath, const char* maskPath) {
    float left = x - width / 2.0f;
    float bottom = y - height / 2.0f;
    face.Load(facePath);
    if (maskPath && maskPath[0]) {
        LogText("face: %s\n", facePath);
        LogText("mask: %s\n", maskPath);
        hasMask = true;
        mask.Load(maskPath);
        combined = CombineFaceAndMask(face.id, mask.id);
        // The mask lives on in the combined texture's alpha and the face in its colour:
        // their own copies would only take memory (the two-pass draw runs only without
        // a combined texture). Binding the face, as the draws do to leave the state the
        // passes leave, binds the combined texture from here on.
        if (combined) {
            face.Release();
            mask.Release();
            face.id = combined;
        }
    }
    quadLeft = left;
    quadBottom = bottom;
    quadZ = z;
    quadWidth = width;
    quadHeight = height;

    // t = 0 at the top edge: pictures are uploaded top row first.
    quad = render::BeginMesh();
    SetPictureState();
    render::Begin(render::Primitive::Quads);
    render::TexCoord(0, 1);
    render::Vertex(left, bottom, z);
    render::TexCoord(0, 0);
    render::Vertex(left, bottom + height, z);
    render::TexCoord(1, 0);
    render::Vertex(left + width, bottom + height, z);
    render::TexCoord(1, 1);
    render::Vertex(left + width, bottom, z);
    render::End();
    render::EndMesh();
}

void MaskedImage::ReleaseTextures() {
    face.Release();   // with a combined texture, the face's id names it
    mask.Release();
    combined = 0;
}

void MaskedImage::ReleaseQuad() { render::DeleteMesh(&quad); }

void MaskedImage::Draw() {
    render::PushMatrix();
    render::LoadIdentity();
    render::Translate(position.x, position.y, position.z);
    if (HidesScreen())
        ClearToBlack();
    else if (hasMask && combined)
        DrawCombined();
    else
        DrawPasses();
    render::PopMatrix();
}

void MaskedImage::DrawPasses() {
    if (hasMask) {
        // Darken the frame buffer where the picture goes: dest *= mask * alpha.
        render::SetBlendFunc({render::BlendFactor::DstColor, render::BlendFactor::Zero});
        render::Enable(render::Feature::Blend);
        render::Color(alpha, alpha, alpha, 1.0f);
        mask.Bind();
        FilterForQuad();
        render::DrawMesh(quad);
    }
    // Add the face, modulated by the colour and weighted by itself.
    render::SetBlendFunc({render::BlendFactor::SrcColor, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    render::Color(red, green, blue, alpha);
    face.Bind();
    // A black face adds nothing (the track's fully faded ends): skip the fill.
    if (red <= 0.0f && green <= 0.0f && blue <= 0.0f) {
        SetPictureState();
    } else {
        FilterForQuad();
        render::DrawMesh(quad);
    }
}

// Both passes in one: unit 0 gives (face * colour, mask * alpha), unit 1 squares the
// colour, and the blend adds it to dest * alpha. Leaves the state the passes leave.
void MaskedImage::DrawCombined() {
    render::SelectTextureUnit(1);
    render::BindTexture(combined);
    render::Enable(render::Feature::Texture2D);
    render::SetTextureEnv(render::TextureEnv::SquarePrevious);
    render::SelectTextureUnit(0);
    render::BindTexture(combined);
    FilterForQuad();
    render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::SrcAlpha});
    render::Enable(render::Feature::Blend);
    render::Color(red, green, blue, alpha);
    render::DrawMesh(quad);

    render::SelectTextureUnit(1);
    render::SetTextureEnv(render::TextureEnv::Modulate);
    render::Disable(render::Feature::Texture2D);
    render::BindTexture(0);
    render::SelectTextureUnit(0);
    render::SetBlendFunc({render::BlendFactor::SrcColor, render::BlendFactor::One});
    face.Bind();
}

// What the passes give when HidesScreen holds, for the price of a clear: black colour
// over the viewport, alpha and depth untouched.
void MaskedImage::ClearToBlack() {
    render::PushState();
    render::SetScissor(render::CurrentViewport());
    render::Enable(render::Feature::ScissorTest);
    render::SetColorWrite(true, true, true, false);
    render::SetClearColor(0, 0, 0, 0);
    render::Clear(true, false);
    render::PopState();
    render::SetBlendFunc({render::BlendFactor::SrcColor, render::BlendFactor::One});
    render::Enable(render::Feature::Blend);
    face.Bind();
    SetPictureState();
}

bool MaskedImage::ProjectQuad(float (&corners)[4][2]) const {
    const render::Matrix4 projection = render::CurrentMatrix(render::MatrixStack::Projection);
    const float* m = projection.m;
    const float xs[4] = {quadLeft, quadLeft, quadLeft + quadWidth, quadLeft + quadWidth};
    const float ys[4] = {quadBottom, quadBottom + quadHeight, quadBottom + quadHeight, quadBottom};
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i] + position.x, y = ys[i] + position.y, z = quadZ + position.z;
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (w <= 0.0f) return false;
        corners[i][0] = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
        corners[i][1] = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    }
    return true;
}

bool MaskedImage::HidesScreen() const {
    if (!hasMask || alpha > 0.0f || red > 0.0f || green > 0.0f || blue > 0.0f) return false;
    float corners[4][2];
    if (!ProjectQuad(corners)) return false;
    // The viewport is the square [-1, 1]^2 after projection.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            if (!InsideQuad(corners, sx, sy)) return false;
    return true;
}

// Level-0 filtering for the bound picture texture when the quad shows it at up to
// sqrt(2) texels per pixel (the full-screen stills at 800 x 600 and up).
void MaskedImage::FilterForQuad() const {
    float corners[4][2];
    const render::Rect viewport = render::CurrentViewport();
    int width = 0, height = 0;
    render::LevelSize(0, &width, &height);
    if (!ProjectQuad(corners)) {
        FilterForScale(0, 0);
        return;
    }
    const float across = std::min(std::fabs(corners[3][0] - corners[0][0]), std::fabs(corners[2][0] - corners[1][0])) *
                         static_cast<float>(viewport.width) / 2.0f;
    const float down = std::min(std::fabs(corners[1][1] - corners[0][1]), std::fabs(corners[2][1] - corners[3][1])) *
                       static_cast<float>(viewport.height) / 2.0f;
    FilterForScale(across > 0 ? static_cast<float>(width) / across : 0,
                   down > 0 ? static_cast<float>(height) / down : 0);
}

void MaskedImage::PlayTrack(const Keyframe* keys, int count, int restartIndex,
                            const SceneTime& time) {
    AdvanceTrack(keys, count, restartIndex, time);
    Draw();
}

void MaskedImage::RewindTrack() {
    currentKey = 0;
    red = green = blue = alpha = 1.0f;
    position = Vector3();
    timeOffset = 0.0f;
}

void MaskedImage::AdvanceTrack(const Keyframe* keys, int count, int restartIndex,
                               const SceneTime& time) {
    float t = time.ElapsedMs() - timeOffset;
    if (currentKey < count) {
        Keyframe now;
        now.Interpolate(keys[currentKey], keys[currentKey + 1], t - keys[currentKey].time);
        if (now.time < 1.0f) {
            red = now.rotation.x;
            green = now.rotation.y;
            blue = now.rotation.z;
            position = now.position;
        } else {
            ++currentKey;
            red = keys[currentKey].rotation.x;
            green = keys[currentKey].rotation.y;
            blue = keys[currentKey].rotation.z;
            position = keys[currentKey].position;
        }
        alpha = (red + green + blue) / 3.0f;
    } else if (restartIndex != 0 && count > 0) {
        currentKey = restartIndex;
        timeOffset += keys[count - 1].time;
    }
}

}  // namespace driftmark
