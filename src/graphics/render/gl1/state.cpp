// gl1 back end: the state records become the fixed-function calls that set them.
#include "graphics/render/state.h"

#include "graphics/render/gl1/gl_names.h"

namespace driftmark::render {

namespace {

// Turns switches, blending, depth, texture environment and lights into fixed-function GL calls. No
// value is cached here, and IsEnabled asks the driver. Enable and Disable both go through
// SetEnabled, which knows that texture generation is two GL switches. The light setters drop an
// index outside 0 to kMaxLights - 1 before it becomes a GL light name. Texture environment and
// generation act on the unit SelectTextureUnit last chose.
bool ValidLight(int index) { return index >= 0 && index < kMaxLights; }

void LightVector(int index, GLenum name, const Vec4& v) {
    const GLfloat values[4] = {v.x, v.y, v.z, v.w};
    glLightfv(gl1::LightName(index), name, values);
}

}  // namespace

void SetEnabled(Feature feature, bool on) {
    // Generation is one switch here; GL has one per coordinate.
    if (feature == Feature::TextureGen) {
        if (on) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        return;
    }
    if (on) glEnable(gl1::FeatureName(feature));
    else glDisable(gl1::FeatureName(feature));
}

bool IsEnabled(Feature feature) {
    // SetEnabled switches S and T together, so S alone answers for both.
    const GLenum name = feature == Feature::TextureGen ? GL_TEXTURE_GEN_S : gl1::FeatureName(feature);
    return glIsEnabled(name) == GL_TRUE;
}

void Enable(Feature feature) { SetEnabled(feature, true); }
void Disable(Feature feature) { SetEnabled(feature, false); }

void SetBlendFunc(const BlendFunc& blend) {
    glBlendFunc(gl1::BlendFactorName(blend.source), gl1::BlendFactorName(blend.dest));
}

void SetDepthFunc(Compare func) { glDepthFunc(gl1::CompareName(func)); }
void SetDepthWrite(bool write) { glDepthMask(write ? GL_TRUE : GL_FALSE); }
void SetDepthRange(float zNear, float zFar) { glDepthRange(zNear, zFar); }

// Sets all three depth values, so nothing of an earlier mode remains. The depth test switch itself
// is separate and is not touched.
void SetDepthMode(const DepthMode& mode) {
    SetDepthFunc(mode.func);
    SetDepthWrite(mode.write);
    SetDepthRange(mode.rangeNear, mode.rangeFar);
}

void SetCullFace(Face face) { glCullFace(gl1::FaceName(face)); }

void SetColorWrite(bool red, bool green, bool blue, bool alpha) {
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}

// GL numbers its units in sequence, so unit 1 becomes GL_TEXTURE1. Texture bindings, the texturing
// switch and the texture matrix are all held per unit and follow this choice.
void SelectTextureUnit(int unit) { glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit)); }

void SetTextureEnv(TextureEnv env) {
    switch (env) {
        case TextureEnv::Modulate:
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            return;
        case TextureEnv::Replace:
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            return;
        // Multiplies the incoming colour by itself and passes alpha through: 0.5 comes out as
        // 0.25, 1 stays 1. The unit's own texture adds nothing to the result, but texturing must
        // be enabled on the unit for this stage to run.
        case TextureEnv::SquarePrevious:
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
            // Operands are set as well as sources, because the combiner keeps whatever an earlier
            // user of the unit left there.
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            return;
    }
}

// Only chooses how the coordinates are made; they are used once Feature::TextureGen is enabled.
void SetTextureGen(TextureGenMode mode) {
    if (mode != TextureGenMode::SphereMap) return;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void SetLight(int index, const LightRecord& light) {
    if (!ValidLight(index)) return;
    LightVector(index, GL_AMBIENT, light.ambient);
    LightVector(index, GL_DIFFUSE, light.diffuse);
    LightVector(index, GL_SPECULAR, light.specular);
    // GL transforms the position by the model-view matrix current at this call, so the view must
    // be loaded first, and the light must be set again when the view changes.
    LightVector(index, GL_POSITION, light.position);
}

void SetLightAttenuation(int index, const LightAttenuation& attenuation) {
    if (!ValidLight(index)) return;
    glLightf(gl1::LightName(index), GL_CONSTANT_ATTENUATION, attenuation.constant);
    glLightf(gl1::LightName(index), GL_LINEAR_ATTENUATION, attenuation.linear);
    glLightf(gl1::LightName(index), GL_QUADRATIC_ATTENUATION, attenuation.quadratic);
}

void EnableLight(int index, bool on) {
    if (!ValidLight(index)) return;
    if (on) glEnable(gl1::LightName(index));
    else glDisable(gl1::LightName(index));
}

void SetTwoSidedLighting(bool on) { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE); }

void PreferNicestInterpolation() { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }

// Each push needs its own PopState, as the driver's stack is of limited depth. Client state, such
// as enabled vertex arrays and pixel-store settings, is not saved, nor are framebuffer bindings.
void PushState() { glPushAttrib(GL_ALL_ATTRIB_BITS); }
void PopState() { glPopAttrib(); }

}  // namespace driftmark::render
