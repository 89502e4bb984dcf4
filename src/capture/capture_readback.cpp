// Two pixel-pack buffers used in turn.
#include "capture/capture_readback.h"

#include "graphics/screen_target.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace driftmark {

namespace {

// Reads pictures back through a small ring of buffers, so that rendering need not wait for each
// copy. StartFrameRead queues a read, TakeOldestFrameRead maps the oldest one, and
// ReleaseFrameRead unmaps it and frees its slot, in that order. ReadPicture stands apart: it waits
// for the result and leaves the ring alone.
constexpr int kBuffers = 2;

struct Readback {
    GLuint buffers[kBuffers] = {0, 0};
    GLsizeiptr size = 0;
    int next = 0;      // buffer of the next read
    int pending = 0;   // reads started, not yet taken; the oldest is next - pending
};

Readback readback;

// New storage replaces the old in both buffers, discarding any pixels still in them.
void MakeBuffers(GLsizeiptr size) {
    if (!readback.buffers[0]) glGenBuffers(kBuffers, readback.buffers);
    for (GLuint buffer : readback.buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readback.size = size;
}

// Adding kBuffers keeps the index from going negative: next 0 with 1 pending gives (0 - 1 + 2) % 2
// = 1.
int OldestBuffer() { return (readback.next - readback.pending + kBuffers) % kBuffers; }

}  // namespace

bool StartFrameRead(int width, int height) {
    if (readback.pending >= kBuffers) return false;
    const GLsizeiptr size = static_cast<GLsizeiptr>(width) * height * 3;
    if (size != readback.size) MakeBuffers(size);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    // Rows must be packed without padding: a 3-pixel row is 9 bytes, which an alignment of 4 would
    // stretch to 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // The picture may live in the screen target's framebuffer (scaled or multisampled).
    BindPictureForRead(width, height);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[readback.next]);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, not client memory.
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopAttrib();
    glPopClientAttrib();
    readback.next = (readback.next + 1) % kBuffers;
    ++readback.pending;
    return true;
}

int PendingFrameReads() { return readback.pending; }

// The read stays pending and the pointer valid until ReleaseFrameRead. Null means nothing was
// pending or the mapping failed.
const uint8_t* TakeOldestFrameRead() {
    if (readback.pending == 0) return nullptr;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[OldestBuffer()]);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return static_cast<const uint8_t*>(pixels);
}

void ReleaseFrameRead() {
    if (readback.pending == 0) return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[OldestBuffer()]);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Lowered last, since OldestBuffer depends on it to find the mapped buffer.
    --readback.pending;
}

void DeleteFrameReads() {
    if (readback.buffers[0]) glDeleteBuffers(kBuffers, readback.buffers);
    // The size returns to 0, so the next read of a picture creates buffers again.
    readback = Readback();
}

// With height 3, target row 0 comes from source row 2. Bytes beyond each row's width * 3 stay
// untouched, so a picture can be placed inside a wider frame.
void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(target + static_cast<size_t>(y) * targetStride,
                    bottomUp + static_cast<size_t>(height - 1 - y) * row, row);
}

std::vector<uint8_t> ReadPicture(int width, int height) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    glFinish();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    BindPictureForRead(width, height);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPopAttrib();
    glPopClientAttrib();
    std::vector<uint8_t> topDown(bottomUp.size());
    FlipRows(bottomUp.data(), width, height, topDown.data(), static_cast<size_t>(width) * 3);
    return topDown;
}

}  // namespace driftmark
