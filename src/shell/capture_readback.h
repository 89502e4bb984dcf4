// Asynchronous read-back of captured frames through two pixel-buffer objects: the read
// of frame k is queued behind its drawing, and its pixels are taken one frame later,
// when the driver has long finished it, so no frame waits for its own read.
#pragma once

#include <cstdint>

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
