// Reading the drawn picture back. The capture reads asynchronously through two
// pixel-buffer objects: the read of frame k is queued behind its drawing, and its
// pixels are taken one frame later, when the driver has long finished it, so no frame
// waits for its own read. The stills read at once. Both turn GL's bottom-up rows
// top row first with FlipRows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftmark {

// Copies height rows of width RGB pixels, bottom row first (as GL reads them), into
// target top row first; target's rows lie targetStride bytes apart.
void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride);

// The lower-left width x height RGB pixels of the picture drawn so far, top row
// first, read at once (waits for the drawing to finish).
std::vector<uint8_t> ReadPicture(int width, int height);

// Queues the read of the back buffer's lower-left width x height pixels (tight RGB
// rows, bottom row first). At most two reads are pending; a third start is refused
// (false): take the oldest first.
bool StartFrameRead(int width, int height);

// Reads started and not yet taken.
int PendingFrameReads();

// Pixels of the oldest pending read (waits for it); valid until ReleaseFrameRead.
// Null when none is pending or the buffer cannot be mapped.
const uint8_t* TakeOldestFrameRead();
void ReleaseFrameRead();

// Deletes the buffers; pending reads are dropped. The capture's context is current.
void DeleteFrameReads();

}  // namespace driftmark
