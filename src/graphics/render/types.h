// The render layer's own vocabulary: primitives, matrices, colours, the states a
// draw depends on as small records, and handles for what lives in the driver.
//
// Nothing here names a GL type: a back end maps these to its API (gl1 to OpenGL 1.1's
// enums and calls, gles3 to its shaders and buffers). Matrices are column-major, the
// order OpenGL and the quaternion code use.
#pragma once

#include <cstdint>

namespace driftmark::render {

// What Begin starts. Quads, quad strips and polygons are drawn as GL 1.1 draws them
// (convex, split along the first vertex).
enum class Primitive {
    Points, Lines, LineStrip, LineLoop, Triangles, TriangleStrip, TriangleFan, Quads, QuadStrip, Polygon,
};

// Which matrix stack the matrix calls act on.
enum class MatrixStack { ModelView, Projection, Texture };

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// On/off switches of the pipeline. TextureGen turns on generation of both s and t;
// RasterizerDiscard drops every primitive before it reaches a pixel.
enum class Feature {
    Blend, DepthTest, CullFace, Lighting, Normalize, Texture2D, TextureGen, ScissorTest, RasterizerDiscard,
};

enum class BlendFactor {
    Zero, One, SrcColor, OneMinusSrcColor, DstColor, OneMinusDstColor,
    SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha,
};

// result = source * fragment + dest * frame buffer (with Feature::Blend on).
struct BlendFunc {
    BlendFactor source = BlendFactor::One;
    BlendFactor dest = BlendFactor::Zero;
};

enum class Compare { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// The depth test's comparison and where the depth range maps the far and near ends.
struct DepthMode {
    Compare func = Compare::Less;
    bool write = true;
    float rangeNear = 0.0f;
    float rangeFar = 1.0f;
};

enum class Face { Front, Back, FrontAndBack };

// How a texture unit's colour meets the fragment's. SquarePrevious is the one-pass
// picture's second unit: colour = previous colour squared, alpha = previous alpha.
enum class TextureEnv { Modulate, Replace, SquarePrevious };

// Texture-coordinate generation: sphere mapping from the eye-space normal.
enum class TextureGenMode { SphereMap };

// One light of the lighting equation; the position (w = 0: a direction) is taken
// through the model-view matrix current when the light is set.
struct LightRecord {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{1, 1, 1, 1};
    Vec4 specular{1, 1, 1, 1};
    Vec4 position{0, 0, 1, 0};
};

struct LightAttenuation {
    float constant = 1.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
};

constexpr int kMaxLights = 4;

// Texture storage: what the pixels given hold and how the texture keeps them.
// Rgb and Rgba are stored as given; LuminanceAlpha keeps grey and alpha; Intensity
// takes one grey byte per texel and returns it in colour and alpha alike.
enum class TexelFormat { Rgb, Rgba, LuminanceAlpha, Intensity };

enum class Filter {
    Nearest, Linear, NearestMipmapNearest, LinearMipmapNearest, NearestMipmapLinear, LinearMipmapLinear,
};

// Clamp is GL 1.1's clamp, which blends with the border at the edges where the driver
// does; ClampToEdge never reaches the border.
enum class Wrap { Repeat, Clamp, ClampToEdge };

// A texture's sampling, as one record.
struct Sampler {
    Filter minification = Filter::NearestMipmapLinear;
    Filter magnification = Filter::Linear;
    Wrap wrapS = Wrap::Repeat;
    Wrap wrapT = Wrap::Repeat;
};

// Handles; 0 is "none" for each.
using TextureId = uint32_t;
using MeshId = uint32_t;
using TargetId = uint32_t;
using FenceId = uintptr_t;
using ReadbackId = uint32_t;

// The byte order of four-byte colour read back from a target.
enum class PixelOrder { Rgba, Bgra };

// A rectangle in target pixels, origin bottom left.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace driftmark::render
