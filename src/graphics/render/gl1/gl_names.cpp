// The gl1 back end's enum tables.
#include "graphics/render/gl1/gl_names.h"

namespace driftmark::render::gl1 {

// The switches in this file have no default label, which lets a compiler warn when an enumerator
// is added without a case. The return after each switch serves only values outside the
// enumeration.
GLenum PrimitiveName(Primitive primitive) {
    switch (primitive) {
        case Primitive::Points: return GL_POINTS;
        case Primitive::Lines: return GL_LINES;
        case Primitive::LineStrip: return GL_LINE_STRIP;
        case Primitive::LineLoop: return GL_LINE_LOOP;
        case Primitive::Triangles: return GL_TRIANGLES;
        case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
        case Primitive::Quads: return GL_QUADS;
        case Primitive::QuadStrip: return GL_QUAD_STRIP;
        case Primitive::Polygon: return GL_POLYGON;
    }
    return GL_POINTS;
}

GLenum FeatureName(Feature feature) {
    switch (feature) {
        case Feature::Blend: return GL_BLEND;
        case Feature::DepthTest: return GL_DEPTH_TEST;
        case Feature::CullFace: return GL_CULL_FACE;
        case Feature::Lighting: return GL_LIGHTING;
        case Feature::Normalize: return GL_NORMALIZE;
        case Feature::Texture2D: return GL_TEXTURE_2D;
        // One return value can name only one GL capability, so enabling just this one leaves
        // generation of the T coordinate as it was.
        case Feature::TextureGen: return GL_TEXTURE_GEN_S;  // and T: see state.cpp
        case Feature::ScissorTest: return GL_SCISSOR_TEST;
        case Feature::RasterizerDiscard: return GL_RASTERIZER_DISCARD;
    }
    return GL_BLEND;
}

GLenum BlendFactorName(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum CompareName(Compare func) {
    switch (func) {
        case Compare::Never: return GL_NEVER;
        case Compare::Less: return GL_LESS;
        case Compare::Equal: return GL_EQUAL;
        case Compare::LessEqual: return GL_LEQUAL;
        case Compare::Greater: return GL_GREATER;
        case Compare::NotEqual: return GL_NOTEQUAL;
        case Compare::GreaterEqual: return GL_GEQUAL;
        case Compare::Always: return GL_ALWAYS;
    }
    // Also GL's initial depth function.
    return GL_LESS;
}

GLenum FaceName(Face face) {
    switch (face) {
        case Face::Front: return GL_FRONT;
        case Face::Back: return GL_BACK;
        case Face::FrontAndBack: return GL_FRONT_AND_BACK;
    }
    return GL_BACK;
}

namespace {
// Indexed by the numeric value of Filter, so the order here must follow the enumerators. The table
// is read in both directions: a wrong order would still survive a round trip through
// FilterFromName while GL used another filter.
const GLenum kFilters[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                           GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
// Indexed by Wrap in the same way.
const GLenum kWraps[] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE};
}  // namespace

// The index is not checked, so filter must be a real enumerator, 0 to 5.
GLenum FilterName(Filter filter) { return kFilters[static_cast<int>(filter)]; }

// Reverse search of the table, taking a GLint as GL's integer parameter queries return it.
// GL_NEAREST_MIPMAP_LINEAR is found at index 4 and becomes the Filter with value 4; a name not in
// the table becomes Linear.
Filter FilterFromName(GLint name) {
    // The bound repeats the length of kFilters and has to change with it.
    for (int i = 0; i < 6; ++i)
        if (static_cast<GLint>(kFilters[i]) == name) return static_cast<Filter>(i);
    return Filter::Linear;
}

GLenum WrapName(Wrap wrap) { return kWraps[static_cast<int>(wrap)]; }

// A mode the table lacks, such as GL_MIRRORED_REPEAT, comes back as Repeat, so writing the result
// back would not restore it.
Wrap WrapFromName(GLint name) {
    for (int i = 0; i < 3; ++i)
        if (static_cast<GLint>(kWraps[i]) == name) return static_cast<Wrap>(i);
    return Wrap::Repeat;
}

// GL numbers its lights consecutively, so index 2 gives GL_LIGHT2. The index is not checked; GL
// guarantees at least eight lights, 0 to 7.
GLenum LightName(int index) { return static_cast<GLenum>(GL_LIGHT0 + index); }

}  // namespace driftmark::render::gl1
