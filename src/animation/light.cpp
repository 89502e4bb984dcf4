// Lights.
#include "animation/light.h"

#include "graphics/render/state.h"

namespace driftmark {

namespace {

// The scenes still name their lights by GL's numbers, where light 0 is 0x4000.
constexpr int kFirstLightName = 0x4000;

render::Vec4 Channels(const Vector4& v) { return {v.a, v.b, v.c, v.d}; }

}  // namespace

void Light::Set(int newId, Vector4 newAmbient, Vector4 newDiffuse, Vector4 newSpecular,
                Vector4 newPosition) {
    id = newId;
    ambient = newAmbient;
    diffuse = newDiffuse;
    specular = newSpecular;
    lightPosition = newPosition;
    render::Enable(render::Feature::Lighting);
    render::SetLight(Index(), {Channels(ambient), Channels(diffuse), Channels(specular), Channels(lightPosition)});
    Enable();
}

void Light::Enable() {
    if (id != -1) render::EnableLight(Index(), true);
}

int Light::Index() const { return id - kFirstLightName; }

}  // namespace driftmark
