// Screen target: the back buffer, or an offscreen framebuffer of the picture's size
// that is resolved and scaled onto the back buffer once per frame.
#include "graphics/screen_target.h"

#include "graphics/pbuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace driftmark {

namespace {

// One framebuffer object with its colour and (optionally) depth renderbuffers.
struct Framebuffer {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    bool tried = false;      // made once; a failure is not retried every frame
    bool complete = false;
};

struct TargetState {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int samples = 0;              // in effect: 0 without anti-aliasing
    bool framebufferObjects = false;
    bool offscreen = false;       // this frame goes through `drawn`
    bool warnedNoScaling = false;
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenRect placement;
    Framebuffer drawn;            // where the scenes draw: multisampled with anti-aliasing
    Framebuffer resolved;         // single-sampled copy of a multisampled picture
};

TargetState state;

GLuint MakeRenderbuffer(GLenum format, int samples) {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, state.pictureWidth,
                                     state.pictureHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return id;
}

void DeleteFramebuffer(Framebuffer* framebuffer) {
    if (framebuffer->fbo) glDeleteFramebuffers(1, &framebuffer->fbo);
    if (framebuffer->color) glDeleteRenderbuffers(1, &framebuffer->color);
    if (framebuffer->depth) glDeleteRenderbuffers(1, &framebuffer->depth);
    *framebuffer = Framebuffer();
}

// Makes the framebuffer on first use; true when it is complete. Leaves the default
// framebuffer bound.
bool EnsureFramebuffer(Framebuffer* framebuffer, int samples, bool withDepth) {
    if (framebuffer->tried) return framebuffer->complete;
    framebuffer->tried = true;
    if (!state.framebufferObjects) return false;
    glGenFramebuffers(1, &framebuffer->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->fbo);
    // RGBA and 24-bit depth: the window's own pixel format, so frames come out the same.
    framebuffer->color = MakeRenderbuffer(GL_RGBA8, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, framebuffer->color);
    if (withDepth) {
        framebuffer->depth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer->depth);
    }
    framebuffer->complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!framebuffer->complete) {
        DeleteFramebuffer(framebuffer);
        framebuffer->tried = true;
    }
    return framebuffer->complete;
}

// Samples the multisampled renderbuffer really has (the driver may round up).
int RenderbufferSamples(GLuint renderbuffer) {
    GLint samples = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return samples;
}

// The anti-aliasing samples the driver can give for `wanted`, or 0 after saying why not.
int AvailableSamples(int wanted) {
    if (wanted <= 0) return 0;
    if (!state.framebufferObjects) {
        std::fprintf(stderr, "driftmark: %dx anti-aliasing is not available here (no framebuffer objects); "
                             "going on without it\n", wanted);
        return 0;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (wanted > most) {
        std::fprintf(stderr, "driftmark: %dx anti-aliasing is not available here (the driver offers at most %dx); "
                             "going on without it\n", wanted, static_cast<int>(most));
        return 0;
    }
    if (!EnsureFramebuffer(&state.drawn, wanted, true) || !EnsureFramebuffer(&state.resolved, 0, false)) {
        std::fprintf(stderr, "driftmark: the driver cannot make a %dx anti-aliased framebuffer; "
                             "going on without it\n", wanted);
        DeleteFramebuffer(&state.drawn);
        DeleteFramebuffer(&state.resolved);
        return 0;
    }
    return RenderbufferSamples(state.drawn.color);
}

// Copies the lower-left width x height of the multisampled picture into `resolved`.
void Resolve(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state.drawn.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state.resolved.fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// The single-sampled framebuffer that holds the whole finished picture.
GLuint FinishedPicture() {
    if (state.samples == 0) return state.drawn.fbo;
    Resolve(state.pictureWidth, state.pictureHeight);
    return state.resolved.fbo;
}

bool CoversScreen(const ScreenRect& rect) {
    return rect.x == 0 && rect.y == 0 && rect.width == state.screenWidth && rect.height == state.screenHeight;
}

}  // namespace

ScreenRect FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
    ScreenRect rect;
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return rect;
    const long long wide = static_cast<long long>(screenWidth) * pictureHeight;
    const long long tall = static_cast<long long>(screenHeight) * pictureWidth;
    if (wide >= tall) {
        // The screen is wider than the picture: full height, bars left and right.
        rect.height = screenHeight;
        rect.width = static_cast<int>((static_cast<long long>(screenHeight) * pictureWidth + pictureHeight / 2) /
                                      pictureHeight);
    } else {
        rect.width = screenWidth;
        rect.height = static_cast<int>((static_cast<long long>(screenWidth) * pictureHeight + pictureWidth / 2) /
                                       pictureWidth);
    }
    if (rect.width > screenWidth) rect.width = screenWidth;
    if (rect.height > screenHeight) rect.height = screenHeight;
    rect.x = (screenWidth - rect.width) / 2;
    rect.y = (screenHeight - rect.height) / 2;
    return rect;
}

void ConfigureScreenTarget(int pictureWidth, int pictureHeight, int samples) {
    ReleaseScreenTarget();
    state = TargetState();
    state.pictureWidth = pictureWidth;
    state.pictureHeight = pictureHeight;
    state.framebufferObjects = FramebufferObjectsSupported();
    state.samples = AvailableSamples(samples);
}

void SetPictureViewport() { glViewport(0, 0, state.pictureWidth, state.pictureHeight); }

void BeginScreenFrame(int screenWidth, int screenHeight) {
    state.screenWidth = screenWidth;
    state.screenHeight = screenHeight;
    state.offscreen = state.samples > 0 || screenWidth != state.pictureWidth ||
                      screenHeight != state.pictureHeight;
    if (state.offscreen && !EnsureFramebuffer(&state.drawn, 0, true)) {
        if (!state.warnedNoScaling)
            std::fprintf(stderr, "driftmark: the picture cannot be scaled to the %dx%d screen (no framebuffer "
                                 "objects); it shows at its own size\n", screenWidth, screenHeight);
        state.warnedNoScaling = true;
        state.offscreen = false;
    }
    state.placement = state.offscreen ? FitPicture(state.pictureWidth, state.pictureHeight, screenWidth, screenHeight)
                                       : ScreenRect{0, 0, state.pictureWidth, state.pictureHeight};
    glBindFramebuffer(GL_FRAMEBUFFER, state.offscreen ? state.drawn.fbo : 0);
}

void BindPictureForRead(int width, int height) {
    if (!state.offscreen) {
        glReadBuffer(GL_BACK);
        return;
    }
    if (state.samples == 0) return;   // the picture's framebuffer is bound for reading already
    if (width > state.pictureWidth) width = state.pictureWidth;
    if (height > state.pictureHeight) height = state.pictureHeight;
    Resolve(width, height);
    // Reads come from the resolved copy; drawing goes on into the multisampled one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state.resolved.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state.drawn.fbo);
}

void PresentScreenFrame() {
    if (!state.offscreen) return;
    GLuint picture = FinishedPicture();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Pushed with the window's framebuffer bound, so the pop restores its draw buffer.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const ScreenRect& to = state.placement;
    if (!CoversScreen(to)) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool sameSize = to.width == state.pictureWidth && to.height == state.pictureHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    glBlitFramebuffer(0, 0, state.pictureWidth, state.pictureHeight, to.x, to.y, to.x + to.width,
                      to.y + to.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReleaseScreenTarget() {
    if (state.drawn.fbo || state.resolved.fbo) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebuffer(&state.drawn);
    DeleteFramebuffer(&state.resolved);
    state.offscreen = false;
    state.samples = 0;
}

bool ScreenTargetIsOffscreen() { return state.offscreen; }
int ScreenTargetSamples() { return state.samples; }
ScreenRect ScreenTargetPlacement() { return state.placement; }

}  // namespace driftmark
