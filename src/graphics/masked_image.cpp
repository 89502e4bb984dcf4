// Masked images: the quad, the two blending passes (or their one-pass form with a grey
// mask), the key track, and whether a frame's picture blacks out the whole screen.
#include "graphics/masked_image.h"

#include "core/log.h"
#include "graphics/magnified_filter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace driftmark {

namespace {

// What the picture's display list sets before its quad; also set when the quad is
// skipped, so what follows in the frame sees the same state.
void SetPictureState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

// One level of a texture as tight RGB rows; empty when the level does not exist.
std::vector<uint8_t> ReadLevel(GLuint texture, int level, int* width, int* height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
    if (*width <= 0 || *height <= 0) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

bool IsGrey(const std::vector<uint8_t>& rgb) {
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) return false;
    return true;
}

// Face and mask level by level as RGBA: the face's colour, the mask's grey in alpha.
// Empty when a mask texel is not grey or the two chains differ in size.
std::vector<std::vector<uint8_t>> CombineLevels(GLuint face, GLuint mask,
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
GLuint CombineFaceAndMask(GLuint face, GLuint mask) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::pair<int, int>> sizes;
    const std::vector<std::vector<uint8_t>> levels = CombineLevels(face, mask, &sizes);
    GLuint combined = 0;
    if (!levels.empty()) {
        const GLenum copied[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                  GL_TEXTURE_WRAP_T};
        GLint values[4] = {};
        glBindTexture(GL_TEXTURE_2D, face);
        for (int i = 0; i < 4; ++i) glGetTexParameteriv(GL_TEXTURE_2D, copied[i], &values[i]);
        glGenTextures(1, &combined);
        glBindTexture(GL_TEXTURE_2D, combined);
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, copied[i], values[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        for (size_t level = 0; level < levels.size(); ++level)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, sizes[level].first,
                         sizes[level].second, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[level].data());
    }
    glPopClientAttrib();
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
            const GLuint apart[2] = {face.id, mask.id};
            glDeleteTextures(2, apart);
            face.id = combined;
            mask.id = 0;
        }
    }
    quadLeft = left;
    quadBottom = bottom;
    quadZ = z;
    quadWidth = width;
    quadHeight = height;

    // t = 0 at the top edge: pictures are uploaded top row first.
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    SetPictureState();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(left, bottom, z);
    glTexCoord2f(0, 0);
    glVertex3f(left, bottom + height, z);
    glTexCoord2f(1, 0);
    glVertex3f(left + width, bottom + height, z);
    glTexCoord2f(1, 1);
    glVertex3f(left + width, bottom, z);
    glEnd();
    glEndList();
}

void MaskedImage::ReleaseTextures() {
    face.Release();   // with a combined texture, the face's id names it
    mask.Release();
    combined = 0;
}

void MaskedImage::Draw() {
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(position.x, position.y, position.z);
    if (HidesScreen())
        ClearToBlack();
    else if (hasMask && combined)
        DrawCombined();
    else
        DrawPasses();
    glPopMatrix();
}

void MaskedImage::DrawPasses() {
    if (hasMask) {
        // Darken the frame buffer where the picture goes: dest *= mask * alpha.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glEnable(GL_BLEND);
        glColor4f(alpha, alpha, alpha, 1.0f);
        mask.Bind();
        FilterForQuad();
        glCallList(displayList);
    }
    // Add the face, modulated by the colour and weighted by itself.
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_BLEND);
    glColor4f(red, green, blue, alpha);
    face.Bind();
    // A black face adds nothing (the track's fully faded ends): skip the fill.
    if (red <= 0.0f && green <= 0.0f && blue <= 0.0f) {
        SetPictureState();
    } else {
        FilterForQuad();
        glCallList(displayList);
    }
}

// Both passes in one: unit 0 gives (face * colour, mask * alpha), unit 1 squares the
// colour, and the blend adds it to dest * alpha. Leaves the state the passes leave.
void MaskedImage::DrawCombined() {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, combined);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, combined);
    FilterForQuad();
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    glEnable(GL_BLEND);
    glColor4f(red, green, blue, alpha);
    glCallList(displayList);

    glActiveTexture(GL_TEXTURE1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    face.Bind();
}

// What the passes give when HidesScreen holds, for the price of a clear: black colour
// over the viewport, alpha and depth untouched.
void MaskedImage::ClearToBlack() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_BLEND);
    face.Bind();
    SetPictureState();
}

bool MaskedImage::ProjectQuad(float (&corners)[4][2]) const {
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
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
    GLint viewport[4] = {}, width = 0, height = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (!ProjectQuad(corners)) {
        FilterForScale(0, 0);
        return;
    }
    const float across = std::min(std::fabs(corners[3][0] - corners[0][0]), std::fabs(corners[2][0] - corners[1][0])) *
                         static_cast<float>(viewport[2]) / 2.0f;
    const float down = std::min(std::fabs(corners[1][1] - corners[0][1]), std::fabs(corners[2][1] - corners[3][1])) *
                       static_cast<float>(viewport[3]) / 2.0f;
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
