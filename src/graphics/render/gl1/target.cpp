// gl1 back end: offscreen targets are framebuffer objects with renderbuffers (GL 3.0
// or ARB_framebuffer_object, which the screen target checks before it asks).
#include "graphics/render/target.h"

#include "graphics/render/gl1/gl_names.h"

#include <map>

namespace driftmark::render {

namespace {

// Creates and binds offscreen framebuffers, copies between them and reads pixels back, either
// straight to memory or through a pixel pack buffer. CreateTarget records each framebuffer's
// renderbuffers in attachments, where DeleteTarget and TargetSamples find them. A buffered read
// goes CreateReadback, StartReadback, MapReadback, UnmapReadback, with DeleteReadback at the end.
// Each of these unbinds the pack buffer it bound, because a bound one would make GL take the
// pointer given to ReadPixelsRgb as an offset.
struct Renderbuffers {
    GLuint color = 0;
    GLuint depth = 0;
};

// The renderbuffers behind each framebuffer, to delete them with it.
std::map<TargetId, Renderbuffers> attachments;

GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    // Samples of 0 gives ordinary single-sampled storage. The driver may give more samples than
    // asked, which is why TargetSamples queries the real number.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return id;
}

}  // namespace

// Returns 0 when the framebuffer is incomplete. Either way the window's framebuffer is bound
// afterwards, for drawing and reading, so a caller that had another target bound must bind it
// again.
TargetId CreateTarget(int width, int height, int samples, bool withDepth) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    Renderbuffers buffers;
    // RGBA and 24-bit depth: the window's own pixel format, so frames come out the same.
    buffers.color = MakeRenderbuffer(GL_RGBA8, width, height, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers.color);
    if (withDepth) {
        buffers.depth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers.depth);
    }
    // Checked while the framebuffer is still bound, since the status is that of the bound one.
    // Colour and depth must have the same sample count to be complete, so both get the same
    // samples.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Recorded even when incomplete, so that DeleteTarget below finds the renderbuffers and frees
    // them with the framebuffer.
    attachments[fbo] = buffers;
    TargetId target = fbo;
    if (!complete) DeleteTarget(&target);
    return target;
}

void DeleteTarget(TargetId* target) {
    if (*target) {
        const GLuint fbo = *target;
        glDeleteFramebuffers(1, &fbo);
        const auto found = attachments.find(*target);
        if (found != attachments.end()) {
            if (found->second.color) glDeleteRenderbuffers(1, &found->second.color);
            if (found->second.depth) glDeleteRenderbuffers(1, &found->second.depth);
            attachments.erase(found);
        }
    }
    *target = 0;
}

int TargetSamples(TargetId target) {
    const auto found = attachments.find(target);
    // The window (0) and unknown targets have no entry and report 0.
    if (found == attachments.end()) return 0;
    GLint samples = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, found->second.color);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return samples;
}

int MaxTargetSamples() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    return most;
}

// Binds for both drawing and reading; BindDrawTarget and BindReadTarget change one side only, as
// CopyTarget needs when its source and destination differ.
void BindTarget(TargetId target) { glBindFramebuffer(GL_FRAMEBUFFER, target); }
void BindDrawTarget(TargetId target) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target); }

// The window's back buffer is read where it is drawn.
void BindReadTarget(TargetId target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    if (target == 0) glReadBuffer(GL_BACK);
}

TargetId CurrentDrawTarget() {
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    return static_cast<TargetId>(target);
}

TargetId CurrentReadTarget() {
    GLint target = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &target);
    return static_cast<TargetId>(target);
}

// Copies colour only, from the bound read target to the bound draw target. GL wants corners, not
// sizes: x 10 with width 20 spans 10 to 30. When the source is multisampled this resolves it, and
// GL then requires both rectangles to have the same size.
void CopyTarget(const Rect& from, const Rect& to, bool linear) {
    glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                      to.y + to.height, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
}

void SetViewport(const Rect& viewport) { glViewport(viewport.x, viewport.y, viewport.width, viewport.height); }

Rect CurrentViewport() {
    GLint values[4] = {};
    glGetIntegerv(GL_VIEWPORT, values);
    return {values[0], values[1], values[2], values[3]};
}

void SetScissor(const Rect& scissor) { glScissor(scissor.x, scissor.y, scissor.width, scissor.height); }

void SetClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

// Clearing obeys the scissor and the colour and depth write masks, so a depth clear with depth
// writes off changes nothing.
void Clear(bool color, bool depth) {
    const GLbitfield mask = (color ? GL_COLOR_BUFFER_BIT : 0u) | (depth ? GL_DEPTH_BUFFER_BIT : 0u);
    if (mask) glClear(mask);
}

namespace {

// Rows as ReadPixelsRgb gives them, whatever the caller's pixel-store state.
void ReadTightRgb(int width, int height, void* out) {
    // Pixel-store settings are client state, which PushState does not cover, so they are saved and
    // restored here.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out);
    glPopClientAttrib();
}

// Four-byte rows, which are aligned to 4 whatever the width.
void ReadFourByte(int width, int height, PixelOrder order, void* out) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, width, height, order == PixelOrder::Rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, out);
    glPopClientAttrib();
}

}  // namespace

ReadbackId CreateReadback(size_t bytes) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    // Only reserves the storage. It must hold the whole image: 3 * width * height bytes for the
    // RGB read, 4 * width * height for the ordered one.
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return buffer;
}

void DeleteReadback(ReadbackId* readback) {
    if (*readback) {
        const GLuint buffer = *readback;
        glDeleteBuffers(1, &buffer);
    }
    *readback = 0;
}

void StartReadback(ReadbackId readback, int width, int height) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer. The call can then
    // return before the pixels have arrived.
    ReadTightRgb(width, height, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void StartReadback(ReadbackId readback, int width, int height, PixelOrder order) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback);
    ReadFourByte(width, height, order, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// Asks which layout the driver prefers for the bound read target, to be passed to StartReadback.
// Anything but RGBA in bytes counts as BGRA, including a query the driver does not answer, as both
// values start at 0.
PixelOrder ReadTargetOrder() {
    GLint format = 0, type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    return format == GL_RGBA && type == GL_UNSIGNED_BYTE ? PixelOrder::Rgba : PixelOrder::Bgra;
}

const uint8_t* MapReadback(ReadbackId readback) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback);
    // Waits if the read is still under way, so mapping right after StartReadback loses the gain of
    // the buffer. The pointer is null on failure, and otherwise stays valid after the unbinding
    // until UnmapReadback.
    const void* rows = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return static_cast<const uint8_t*>(rows);
}

// Must come before the next StartReadback on the same buffer, since GL refuses to write into a
// mapped one.
void UnmapReadback(ReadbackId readback) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// Tight rows in memory (a row of 3 * width bytes need not be a multiple of 4), and the
// caller's pixel-store state left as it was.
void ReadPixelsRgb(int width, int height, uint8_t* out) { ReadTightRgb(width, height, out); }

}  // namespace driftmark::render
