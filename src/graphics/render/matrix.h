// The matrix stacks: model-view, projection and texture, each with push and pop. Every
// call acts on the stack SelectMatrix chose (model-view unless told otherwise) and
// multiplies on the right, so the last transform given is the first applied.
#pragma once

#include "graphics/render/types.h"

namespace driftmark::render {

void SelectMatrix(MatrixStack stack);
void PushMatrix();
void PopMatrix();
void LoadIdentity();
void Translate(float x, float y, float z);
void Rotate(float degrees, float x, float y, float z);
void Scale(float x, float y, float z);
void MultMatrix(const Matrix4& matrix);
// A perspective projection: vertical field of view in degrees.
void Perspective(double fovY, double aspect, double zNear, double zFar);

// The top of a stack.
Matrix4 CurrentMatrix(MatrixStack stack);

}  // namespace driftmark::render
