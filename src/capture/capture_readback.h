// Reading the drawn picture back. The capture reads asynchronously through a ring of
// pixel-buffer objects: the read of frame k is queued behind its drawing and mapped a
// frame later, when the driver has long finished it; the mapped pixels then go to the
// capture's worker threads, and the buffer comes back to the ring once they are done
// with it. The reads are in the framebuffer's own layout (BGRA, bottom row first), so
// the driver copies rows instead of repacking pixels. The stills read RGB at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

// Bytes per pixel of a frame read: B, G, R and an unused fourth byte.
constexpr int kFrameReadBytes = 4;
constexpr int kMaxFrameReads = 16;

// Copies height rows of width RGB pixels, bottom row first (as GL reads them), into
// target top row first; target's rows lie targetStride bytes apart.
void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride);

// The same from a frame read's BGRA rows to RGB.
void FlipBgraToRgb(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride);

// The lower-left width x height RGB pixels of the picture drawn so far, top row
// first, read at once (waits for the drawing to finish).
std::vector<uint8_t> ReadPicture(int width, int height);

// Makes a ring of `buffers` (1..kMaxFrameReads) for reads of width x height.
void MakeFrameReads(int buffers, int width, int height);

// True when a buffer of the ring is free for the next read.
bool FrameReadFree();

// Queues the read of the back buffer's lower-left picture into a free buffer; its
// number, or -1 when every buffer is in use.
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
