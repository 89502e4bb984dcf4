// Screen target: the back buffer, or an offscreen framebuffer of the picture's size
// that is resolved and scaled onto the back buffer once per frame.
#include "graphics/screen_target.h"

#include "graphics/pbuffer.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace driftmark {

namespace {

// One offscreen target, made once: a failure is not retried every frame.
struct Framebuffer {
    render::TargetId target = 0;
    bool tried = false;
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

void DeleteFramebuffer(Framebuffer* framebuffer) {
    render::DeleteTarget(&framebuffer->target);
    *framebuffer = Framebuffer();
}

// Makes the framebuffer on first use; true when it is complete. Leaves the window's
// framebuffer bound.
bool EnsureFramebuffer(Framebuffer* framebuffer, int samples, bool withDepth) {
    if (framebuffer->tried) return framebuffer->complete;
    framebuffer->tried = true;
    if (!state.framebufferObjects) return false;
    framebuffer->target = render::CreateTarget(state.pictureWidth, state.pictureHeight, samples, withDepth);
    framebuffer->complete = framebuffer->target != 0;
    return framebuffer->complete;
}

// The anti-aliasing samples the driver can give for `wanted`, or 0 after saying why not.
int AvailableSamples(int wanted) {
    if (wanted <= 0) return 0;
    if (!state.framebufferObjects) {
        std::fprintf(stderr, "driftmark: %dx anti-aliasing is not available here (no framebuffer objects); "
                             "going on without it\n", wanted);
        return 0;
    }
    const int most = render::MaxTargetSamples();
    if (wanted > most) {
        std::fprintf(stderr, "driftmark: %dx anti-aliasing is not available here (the driver offers at most %dx); "
                             "going on without it\n", wanted, most);
        return 0;
    }
    if (!EnsureFramebuffer(&state.drawn, wanted, true) || !EnsureFramebuffer(&state.resolved, 0, false)) {
        std::fprintf(stderr, "driftmark: the driver cannot make a %dx anti-aliased framebuffer; "
                             "going on without it\n", wanted);
        DeleteFramebuffer(&state.drawn);
        DeleteFramebuffer(&state.resolved);
        return 0;
    }
    return render::TargetSamples(state.drawn.target);
}

// Copies the lower-left width x height of the multisampled picture into `resolved`.
void Resolve(int width, int height) {
    render::BindReadTarget(state.drawn.target);
    render::BindDrawTarget(state.resolved.target);
    render::CopyTarget({0, 0, width, height}, {0, 0, width, height}, false);
}

// The single-sampled target that holds the whole finished picture.
render::TargetId FinishedPicture() {
    if (state.samples == 0) return state.drawn.target;
    Resolve(state.pictureWidth, state.pictureHeight);
    return state.resolved.target;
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

void SetPictureViewport() { render::SetViewport({0, 0, state.pictureWidth, state.pictureHeight}); }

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
    render::BindTarget(state.offscreen ? state.drawn.target : 0);
}

void BindPictureForRead(int width, int height) {
    if (!state.offscreen) {
        render::BindReadTarget(0);
        return;
    }
    if (state.samples == 0) return;   // the picture's framebuffer is bound for reading already
    if (width > state.pictureWidth) width = state.pictureWidth;
    if (height > state.pictureHeight) height = state.pictureHeight;
    Resolve(width, height);
    // Reads come from the resolved copy; drawing goes on into the multisampled one.
    render::BindReadTarget(state.resolved.target);
    render::BindDrawTarget(state.drawn.target);
}

void PresentScreenFrame() {
    if (!state.offscreen) return;
    const render::TargetId picture = FinishedPicture();
    render::BindDrawTarget(0);
    // Pushed with the window's framebuffer bound, so the pop restores its draw buffer.
    render::PushState();
    render::Disable(render::Feature::ScissorTest);
    render::SetColorWrite(true, true, true, true);
    const ScreenRect& to = state.placement;
    if (!CoversScreen(to)) {
        render::SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        render::Clear(true, false);
    }
    const bool sameSize = to.width == state.pictureWidth && to.height == state.pictureHeight;
    render::BindReadTarget(picture);
    render::CopyTarget({0, 0, state.pictureWidth, state.pictureHeight}, {to.x, to.y, to.width, to.height},
                       !sameSize);
    render::PopState();
    render::BindTarget(0);
}

void ReleaseScreenTarget() {
    if (state.drawn.target || state.resolved.target) render::BindTarget(0);
    DeleteFramebuffer(&state.drawn);
    DeleteFramebuffer(&state.resolved);
    state.offscreen = false;
    state.samples = 0;
}

bool ScreenTargetIsOffscreen() { return state.offscreen; }
int ScreenTargetSamples() { return state.samples; }
ScreenRect ScreenTargetPlacement() { return state.placement; }

}  // namespace driftmark
