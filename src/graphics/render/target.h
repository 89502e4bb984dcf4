// Render targets: the window's back buffer (target 0) and offscreen targets of a
// colour and an optional depth buffer, multisampled or not. Also where drawing lands
// in them (viewport, scissor), clearing, copying between targets and reading pixels.
#pragma once

#include "graphics/render/types.h"

#include <cstddef>
#include <cstdint>

namespace driftmark::render {

// An offscreen RGBA8 target (with 24-bit depth when asked). 0 when the driver cannot
// make it whole; nothing is left bound.
TargetId CreateTarget(int width, int height, int samples, bool withDepth);
// Deletes the target (0 is ignored) and sets *target to 0.
void DeleteTarget(TargetId* target);
// Samples the target's colour really has (the driver may round up).
int TargetSamples(TargetId target);
// The most samples a target may have.
int MaxTargetSamples();

// Where drawing and reading go (0: the window).
void BindTarget(TargetId target);
void BindDrawTarget(TargetId target);
void BindReadTarget(TargetId target);
// The targets bound now, to put back after a copy or a read.
TargetId CurrentDrawTarget();
TargetId CurrentReadTarget();
// Copies colour from the read target's `from` to the draw target's `to`, filtered
// linearly when asked (for different sizes).
void CopyTarget(const Rect& from, const Rect& to, bool linear);

void SetViewport(const Rect& viewport);
Rect CurrentViewport();
void SetScissor(const Rect& scissor);

void SetClearColor(float r, float g, float b, float a);
void Clear(bool color, bool depth);

// The lower-left width x height of the read target as tight RGB rows, bottom row first.
void ReadPixelsRgb(int width, int height, uint8_t* out);

// Read-backs that finish later, so reading a frame overlaps drawing the next: a
// driver buffer of `bytes`; StartReadback copies into it what ReadPixelsRgb would give
// without waiting; MapReadback waits for the copy and lends the rows until
// UnmapReadback (null where the driver cannot map it).
ReadbackId CreateReadback(size_t bytes);
void DeleteReadback(ReadbackId* readback);
void StartReadback(ReadbackId readback, int width, int height);
// The same with four bytes a pixel in `order`; reading in ReadTargetOrder's order lets
// the driver copy rows as they are.
void StartReadback(ReadbackId readback, int width, int height, PixelOrder order);
PixelOrder ReadTargetOrder();
const uint8_t* MapReadback(ReadbackId readback);
void UnmapReadback(ReadbackId readback);

}  // namespace driftmark::render
