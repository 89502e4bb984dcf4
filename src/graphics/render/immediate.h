// Immediate-mode drawing: begin a primitive, give its vertices with their texture
// coordinates, colours and normals, end it. The attribute calls set the current value
// that the next vertex takes (and, outside Begin/End, what the next primitive starts
// with), as the scenes have always drawn.
#pragma once

#include "graphics/render/types.h"

namespace driftmark::render {

void Begin(Primitive primitive);
void End();

void Vertex(float x, float y, float z);
void Vertex(float x, float y);  // z = 0
void TexCoord(float s, float t);
void Color(float r, float g, float b);  // alpha 1
void Color(float r, float g, float b, float a);
void Normal(float x, float y, float z);

// Rasterised sizes of points and lines, in pixels.
void PointSize(float size);
void LineWidth(float width);

}  // namespace driftmark::render
