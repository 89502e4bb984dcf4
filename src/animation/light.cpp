// Lights.
#include "animation/light.h"

#include <GL/gl.h>

namespace driftmark {

namespace {
void LightParameter(int id, GLenum name, const Vector4& v) {
    const GLfloat values[4] = {v.a, v.b, v.c, v.d};
    glLightfv(GLenum(id), name, values);
}
}  // namespace

void Light::Set(int newId, Vector4 newAmbient, Vector4 newDiffuse, Vector4 newSpecular,
                Vector4 newPosition) {
    // The id is stored first because the parameter calls and Enable below use the member.
    id = newId;
    ambient = newAmbient;
    diffuse = newDiffuse;
    specular = newSpecular;
    lightPosition = newPosition;
    glEnable(GL_LIGHTING);
    LightParameter(id, GL_AMBIENT, ambient);
    LightParameter(id, GL_DIFFUSE, diffuse);
    LightParameter(id, GL_SPECULAR, specular);
    // OpenGL transforms the position when this call is made, so the camera must already be on the
    // model-view matrix; moving the camera afterwards does not move the light.
    LightParameter(id, GL_POSITION, lightPosition);
    Enable();
}

void Light::Enable() {
    if (id != -1) glEnable(GLenum(id));
}

}  // namespace driftmark
