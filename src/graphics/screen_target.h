// Screen target: where the show draws its frames and how they reach the screen.
//
// The scenes always draw a picture of the chosen size: the viewport, the overlays, the
// glow passes, the text layout and the FPS counter are laid out for it. When the
// window's drawable has exactly that size and no anti-aliasing is asked for, they draw
// straight into the back buffer, as they always did. Otherwise (full screen on a
// desktop with no mode of that size, a scaled desktop, anti-aliasing) they draw into
// an offscreen framebuffer of the picture's size with a depth buffer, multisampled for
// anti-aliasing, and the present step copies it to the back buffer once per frame:
// resolved, and where the sizes differ scaled with linear filtering to the largest
// rectangle of the picture's shape, centred, the bars black.
//
// Every call needs the show's context current. The driver is asked once, when the
// target is configured; whatever it cannot give is said once on stderr and the show
// goes on without it.
#pragma once

namespace driftmark {

// A rectangle in window pixels, origin bottom left (as OpenGL counts).
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the picture's shape inside the screen, centred.
ScreenRect FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

// Sets the picture size and the anti-aliasing samples wanted (0: none). Checks what
// the driver offers; without framebuffer objects or enough samples it goes on without
// anti-aliasing and says so.
void ConfigureScreenTarget(int pictureWidth, int pictureHeight, int samples);

// The viewport of the whole picture (the glow scenes draw a small pass first and give
// the picture back with this).
void SetPictureViewport();

// Binds where this frame is drawn, for a drawable of this size.
void BeginScreenFrame(int screenWidth, int screenHeight);

// Makes the lower-left width x height of the picture drawn so far the source of
// the read-backs (resolving anti-aliasing first). Call before reading the picture back.
void BindPictureForRead(int width, int height);

// Brings the frame to the back buffer: nothing to do when it was drawn there.
void PresentScreenFrame();

// Deletes the framebuffer objects; until configured again, frames of the picture's
// size go straight to the back buffer and no anti-aliasing is used.
void ReleaseScreenTarget();

// What the current frame goes through (for tests and diagnostics).
bool ScreenTargetIsOffscreen();
int ScreenTargetSamples();
ScreenRect ScreenTargetPlacement();

}  // namespace driftmark
