// The gl1 back end's translation of the layer's vocabulary into OpenGL 1.1 enums.
// Only the back end's own files include this (and with it the GL headers).
#pragma once

#include "graphics/render/types.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace driftmark::render::gl1 {

GLenum PrimitiveName(Primitive primitive);
GLenum FeatureName(Feature feature);
GLenum BlendFactorName(BlendFactor factor);
GLenum CompareName(Compare func);
GLenum FaceName(Face face);
GLenum FilterName(Filter filter);
Filter FilterFromName(GLint name);
GLenum WrapName(Wrap wrap);
Wrap WrapFromName(GLint name);
GLenum LightName(int index);

}  // namespace driftmark::render::gl1
