// <GL/gl.h> for the Windows build. Mesa's, which the program is written against,
// declares OpenGL up to 1.3 and includes glext.h; MinGW-w64's stops at 1.1. This folder
// comes first on the Windows build's include path (cmake/windows.cmake), so the header
// means the same on both; the calls past 1.1 are the platform layer's
// (gl_entry_points_windows.cpp).
#pragma once
#include_next <GL/gl.h>
#include <GL/glext.h>
