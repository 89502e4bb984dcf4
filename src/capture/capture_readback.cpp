// A ring of pixel-pack buffers, each free, read into, or mapped.
#include "capture/capture_readback.h"

#include "graphics/screen_target.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace driftmark {

namespace {

enum class BufferUse { Free, Read, Mapped };

struct Readback {
    GLuint buffers[kMaxFrameReads] = {};
    BufferUse use[kMaxFrameReads] = {};
    int count = 0;
    int width = 0, height = 0;
    int next = 0;   // where the search for a free buffer starts: reads go round in turn
};

Readback readback;

int FreeBuffer() {
    for (int i = 0; i < readback.count; ++i) {
        int buffer = (readback.next + i) % readback.count;
        if (readback.use[buffer] == BufferUse::Free) return buffer;
    }
    return -1;
}

bool ValidBuffer(int buffer) { return buffer >= 0 && buffer < readback.count; }

}  // namespace

void MakeFrameReads(int buffers, int width, int height) {
    DeleteFrameReads();
    readback.count = std::clamp(buffers, 1, kMaxFrameReads);
    readback.width = width;
    readback.height = height;
    const GLsizeiptr size = static_cast<GLsizeiptr>(width) * height * kFrameReadBytes;
    glGenBuffers(readback.count, readback.buffers);
    for (int i = 0; i < readback.count; ++i) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[i]);
        glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool FrameReadFree() { return FreeBuffer() >= 0; }

int StartFrameRead() {
    const int buffer = FreeBuffer();
    if (buffer < 0) return -1;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // The picture may live in the screen target's framebuffer (scaled or multisampled).
    BindPictureForRead(readback.width, readback.height);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[buffer]);
    glReadPixels(0, 0, readback.width, readback.height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopAttrib();
    glPopClientAttrib();
    readback.use[buffer] = BufferUse::Read;
    readback.next = (buffer + 1) % readback.count;
    return buffer;
}

const uint8_t* MapFrameRead(int buffer) {
    if (!ValidBuffer(buffer) || readback.use[buffer] != BufferUse::Read) return nullptr;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[buffer]);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (pixels) readback.use[buffer] = BufferUse::Mapped;
    return static_cast<const uint8_t*>(pixels);
}

void ReleaseFrameRead(int buffer) {
    if (!ValidBuffer(buffer)) return;
    if (readback.use[buffer] == BufferUse::Mapped) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[buffer]);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    readback.use[buffer] = BufferUse::Free;
}

int FrameReadsInUse() {
    return static_cast<int>(std::count_if(readback.use, readback.use + readback.count,
                                          [](BufferUse use) { return use != BufferUse::Free; }));
}

void DeleteFrameReads() {
    for (int i = 0; i < readback.count; ++i) ReleaseFrameRead(i);
    if (readback.count > 0) glDeleteBuffers(readback.count, readback.buffers);
    readback = Readback();
}

void FlipRows(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(target + static_cast<size_t>(y) * targetStride,
                    bottomUp + static_cast<size_t>(height - 1 - y) * row, row);
}

void FlipBgraToRgb(const uint8_t* bottomUp, int width, int height, uint8_t* target, size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * kFrameReadBytes;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bottomUp + static_cast<size_t>(height - 1 - y) * row;
        uint8_t* to = target + static_cast<size_t>(y) * targetStride;
        for (int x = 0; x < width; ++x, from += kFrameReadBytes, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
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
