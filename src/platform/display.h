// Display modes: enumeration, switching a window to full screen, and restoring the
// desktop mode.
#pragma once

namespace driftmark {

struct PlatformWindow;

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;   // 32 for modes with four bytes per pixel, as the desktop counts them
    int refreshRate = 0;
    int index = -1;         // position in the enumeration of the first display
};

// The mode at index of the first display; false past the last one.
bool PlatformEnumDisplayMode(int index, DisplayMode* mode);

// The desktop's size on the first display.
void PlatformDesktopSize(int* width, int* height);

// Puts the window in full screen: in mode when given, otherwise (or when the switch
// fails) over the desktop without changing its mode.
void PlatformEnterFullScreen(PlatformWindow* window, const DisplayMode* mode);

// Leaves full screen, which gives the desktop its own mode back.
void PlatformRestoreDisplayMode(PlatformWindow* window);

}  // namespace driftmark
