// A copy of the last picture, and a ring of pixel-pack buffers, each free, read into,
// or mapped.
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
    // The picture copied at the end of its frame, read a frame later.
    GLuint copyFbo = 0, copyColor = 0;
    bool copyHeld = false;
    GLenum readFormat = GL_BGRA;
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

// The framebuffer bindings a copy or a read changes, put back afterwards: the frame
// goes on with the overlay and the present step.
struct FramebufferBindings {
    GLint read = 0, draw = 0;
    FramebufferBindings() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    }
    ~FramebufferBindings() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    }
};

void MakeCopy() {
    FramebufferBindings keep;
    glGenRenderbuffers(1, &readback.copyColor);
    glBindRenderbuffer(GL_RENDERBUFFER, readback.copyColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, readback.width, readback.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &readback.copyFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, readback.copyFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, readback.copyColor);
    // Read in the order the driver keeps the pixels in, so a read copies rows.
    GLint format = 0, type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    readback.readFormat = format == GL_RGBA && type == GL_UNSIGNED_BYTE ? GL_RGBA : GL_BGRA;
}

void DeleteCopy() {
    if (readback.copyFbo) glDeleteFramebuffers(1, &readback.copyFbo);
    if (readback.copyColor) glDeleteRenderbuffers(1, &readback.copyColor);
    readback.copyFbo = readback.copyColor = 0;
    readback.copyHeld = false;
}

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
    MakeCopy();
}

FrameReadOrder FrameReadFormat() {
    return readback.readFormat == GL_RGBA ? FrameReadOrder::Rgba : FrameReadOrder::Bgra;
}

void CopyFramePicture() {
    FramebufferBindings keep;
    // Pushed with the frame's framebuffers bound, so the pop restores their state.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_PIXEL_MODE_BIT);
    // The picture may live in the screen target's framebuffer (scaled or multisampled).
    BindPictureForRead(readback.width, readback.height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readback.copyFbo);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, readback.width, readback.height, 0, 0, readback.width, readback.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(keep.read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(keep.draw));
    glPopAttrib();
    readback.copyHeld = true;
}

bool FramePictureCopied() { return readback.copyHeld; }

bool FrameReadFree() { return FreeBuffer() >= 0; }

int StartFrameRead() {
    const int buffer = FreeBuffer();
    if (buffer < 0 || !readback.copyHeld) return -1;
    FramebufferBindings keep;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readback.copyFbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[buffer]);
    glReadPixels(0, 0, readback.width, readback.height, readback.readFormat, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopClientAttrib();
    readback.copyHeld = false;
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
    DeleteCopy();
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

void FlipFrameReadToRgb(const uint8_t* bottomUp, FrameReadOrder order, int width, int height, uint8_t* target,
                        size_t targetStride) {
    const size_t row = static_cast<size_t>(width) * kFrameReadBytes;
    const int red = order == FrameReadOrder::Rgba ? 0 : 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bottomUp + static_cast<size_t>(height - 1 - y) * row;
        uint8_t* to = target + static_cast<size_t>(y) * targetStride;
        for (int x = 0; x < width; ++x, from += kFrameReadBytes, to += 3) {
            to[0] = from[red];
            to[1] = from[1];
            to[2] = from[2 - red];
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
