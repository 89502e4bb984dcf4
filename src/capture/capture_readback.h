// Reading the drawn picture back. The capture never waits for the frame it has just
// drawn: at the end of frame k the picture is copied on the GPU side (a blit, queued
// behind the drawing like any draw), during frame k+1 that copy, long finished, is
// read into one of a ring of pixel-buffer objects, and a frame later the buffer is
// mapped and its pixels go to the capture's worker threads; the buffer comes back to
// the ring once they are done with it. Reads are in the order the driver keeps the
// pixels in (RGBA or BGRA, bottom row first), so the driver copies rows instead of
// repacking pixels. The stills read RGB at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

// Bytes per pixel of a frame read: three colours and an unused fourth byte.
constexpr int kFrameReadBytes = 4;
enum class FrameReadOrder { Rgba, Bgra };
constexpr int kMaxFrameReads = 16;

// Copies height rows of width RGB pixels, bottom row first (as GL reads them), into
// target top row first; target's rows lie targetStride bytes apart.
void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride);

// The same from a frame read's rows to RGB.
void FlipFrameReadToRgb(const uint8_t* bottomUp, FrameReadOrder order, int width, int height, uint8_t* target,
                        size_t targetStride);

// The lower-left width x height RGB pixels of the picture drawn so far, top row
// first, read at once (waits for the drawing to finish).
std::vector<uint8_t> ReadPicture(int width, int height);

// Makes the copy and a ring of `buffers` (1..kMaxFrameReads) for pictures of width x
// height.
void MakeFrameReads(int buffers, int width, int height);

// The order of the colours in a frame read (known once the reads are made).
FrameReadOrder FrameReadFormat();

// Copies the lower-left picture drawn so far (the frame's end, before the overlay);
// the framebuffer bindings stay as they were. Read the last copy first.
void CopyFramePicture();

// True when a copy waits to be read.
bool FramePictureCopied();

// True when a buffer of the ring is free for the next read.
bool FrameReadFree();

// Queues the read of the last copy into a free buffer; its number, or -1 when every
// buffer is in use or no copy waits.
int StartFrameRead();

// The pixels of read `buffer` (waits for the read to finish); valid, from any thread,
// until ReleaseFrameRead. Null when the buffer cannot be mapped.
const uint8_t* MapFrameRead(int buffer);

// Unmaps `buffer` (if mapped) and returns it to the ring.
void ReleaseFrameRead(int buffer);

// Buffers read or mapped and not yet released.
int FrameReadsInUse();

// Deletes the ring; reads in use are dropped. The capture's context is current.
void DeleteFrameReads();

}  // namespace driftmark
