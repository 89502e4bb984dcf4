// gl1 back end: immediate mode is GL 1.1's own, call for call.
#include "graphics/render/immediate.h"

#include "graphics/render/gl1/gl_names.h"

namespace driftmark::render {

void Begin(Primitive primitive) { glBegin(gl1::PrimitiveName(primitive)); }
void End() { glEnd(); }

void Vertex(float x, float y, float z) { glVertex3f(x, y, z); }
void Vertex(float x, float y) { glVertex2f(x, y); }
void TexCoord(float s, float t) { glTexCoord2f(s, t); }
void Color(float r, float g, float b) { glColor3f(r, g, b); }
void Color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void Normal(float x, float y, float z) { glNormal3f(x, y, z); }

void PointSize(float size) { glPointSize(size); }
void LineWidth(float width) { glLineWidth(width); }

}  // namespace driftmark::render
