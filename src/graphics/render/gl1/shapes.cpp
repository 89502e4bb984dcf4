// gl1 back end: shapes are GLU's quadrics, one kept for every draw.
#include "graphics/render/shapes.h"

#include "graphics/render/gl1/gl_names.h"

#include <GL/glu.h>

namespace driftmark::render {

namespace {

// Quadric settings are GLU's own (no GL state): set before each draw, they cost nothing.
GLUquadric* Quadric() {
    static GLUquadric* const quadric = gluNewQuadric();
    return quadric;
}

}  // namespace

void DrawCylinder(const Cylinder& cylinder) {
    GLUquadric* quadric = Quadric();
    if (!quadric || cylinder.slices < 2 || cylinder.stacks < 1) return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, cylinder.flatNormals ? GLU_FLAT : GLU_SMOOTH);
    gluQuadricOrientation(quadric, cylinder.inside ? GLU_INSIDE : GLU_OUTSIDE);
    gluQuadricTexture(quadric, cylinder.textured ? GL_TRUE : GL_FALSE);
    gluCylinder(quadric, cylinder.baseRadius, cylinder.topRadius, cylinder.height, cylinder.slices, cylinder.stacks);
}

}  // namespace driftmark::render
