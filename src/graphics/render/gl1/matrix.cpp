// gl1 back end: the driver's own matrix stacks, so every product is the one the
// fixed-function pipeline has always computed.
#include "graphics/render/matrix.h"

#include "graphics/render/gl1/gl_names.h"

#include <GL/glu.h>

namespace driftmark::render {

namespace {

// Passes matrix work to the driver's own stacks and keeps no copy here. SelectMatrix sets the
// stack that later pushes, loads and products act on, so a caller that switches stacks must switch
// back. CurrentMatrix takes its stack as an argument instead and leaves that selection alone.
GLenum ModeName(MatrixStack stack) {
    switch (stack) {
        case MatrixStack::ModelView: return GL_MODELVIEW;
        case MatrixStack::Projection: return GL_PROJECTION;
        case MatrixStack::Texture: return GL_TEXTURE;
    }
    return GL_MODELVIEW;
}

GLenum QueryName(MatrixStack stack) {
    switch (stack) {
        case MatrixStack::ModelView: return GL_MODELVIEW_MATRIX;
        case MatrixStack::Projection: return GL_PROJECTION_MATRIX;
        case MatrixStack::Texture: return GL_TEXTURE_MATRIX;
    }
    return GL_MODELVIEW_MATRIX;
}

}  // namespace

void SelectMatrix(MatrixStack stack) { glMatrixMode(ModeName(stack)); }
void PushMatrix() { glPushMatrix(); }
void PopMatrix() { glPopMatrix(); }
void LoadIdentity() { glLoadIdentity(); }
void Translate(float x, float y, float z) { glTranslatef(x, y, z); }
void Rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void Scale(float x, float y, float z) { glScalef(x, y, z); }
void MultMatrix(const Matrix4& matrix) { glMultMatrixf(matrix.m); }

// Multiplies onto the top of the selected stack and does not replace it, so LoadIdentity has to
// come first for a plain projection.
void Perspective(double fovY, double aspect, double zNear, double zFar) {
    gluPerspective(fovY, aspect, zNear, zFar);
}

Matrix4 CurrentMatrix(MatrixStack stack) {
    Matrix4 matrix;
    glGetFloatv(QueryName(stack), matrix.m);
    return matrix;
}

}  // namespace driftmark::render
