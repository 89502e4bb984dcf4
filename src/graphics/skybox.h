// Sky boxes: an axis-aligned box around the camera whose six inner faces carry six
// bitmaps, recorded into one mesh when loaded and drawn with one call.
#pragma once

#include "graphics/render/types.h"
#include "graphics/texture.h"

namespace driftmark {

class Skybox {
public:
    render::MeshId mesh = 0;  // the six faces; 0 until loaded
    Texture back;   // <base>bk.bmp
    Texture front;  // <base>ft.bmp
    Texture down;   // <base>dn.bmp
    Texture up;     // <base>up.bmp
    Texture left;   // <base>lf.bmp
    Texture right;  // <base>rt.bmp

    Skybox() = default;
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Loads the six faces from base + "bk.bmp" ... (no separator added) and compiles a
    // box centred on (x, y, z). A base longer than 253 characters is fatal. sameFaces,
    // when given, is a box loaded from the same base: its textures are shared, not
    // loaded again (the log still names every face).
    void Load(float x, float y, float z, float width, float height, float depth,
              const char* base, const Skybox* sameFaces = nullptr);
    // Draws the box; the caller sets depth test, lighting, colour and camera.
    void Draw();
    // Draws the sky after the opaque picture instead of before it: only where the depth
    // buffer is still clear (depth test equal at the far end, no depth writes), in the
    // state the scenes draw their sky in (white, unlit, unblended, no culling). Pixels
    // the models covered are never filled twice.
    void DrawBehind();
    // Deletes the mesh (needs the context); safe to call more than once.
    // The destructor calls it too, so a released box is never released twice.
    void Release();
};

}  // namespace driftmark
