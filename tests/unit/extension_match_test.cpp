// Whole-word extension matching, and the p-buffer check without any context.
#include "graphics/pbuffer.h"

#include <gtest/gtest.h>

using namespace driftmark;

TEST(ExtensionSupported, MatchesWholeWordsOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"WGL_ARB_pbuffer WGL_ARB_pixel_format", "WGL_ARB_pbuffer", true},
        {"WGL_ARB_pbuffer WGL_ARB_pixel_format", "WGL_ARB_pixel_format", true},  // at the end
        {"WGL_ARB_pbuffer_extra WGL_ARB_pixel_format", "WGL_ARB_pbuffer", false},
        {"WGL_ARB_pbuffer_extra WGL_ARB_pbuffer", "WGL_ARB_pbuffer", true},  // later match
        {"X_WGL_ARB_pbuffer", "WGL_ARB_pbuffer", false},
        {"WGL_ARB_pbuffer ", "WGL_ARB_pbuffer", true},
        {"WGL_ARB", "WGL_ARB_pbuffer", false},
        {"", "WGL_ARB_pbuffer", false},
        {"A B", "A B", false},  // names with a space never match
        {"A B", "", false},
        {"EGL_KHR_image EGL_KHR_image_base", "EGL_KHR_image_base", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionSupported(c.list, c.name), c.found) << c.list << " / " << c.name;
    EXPECT_FALSE(ExtensionSupported(nullptr, "A"));
}

TEST(InitPBufferExtensions, FalseWithoutAContext) {
    // unit_tests never creates a GL context: nothing to ask, so no.
    EXPECT_FALSE(InitPBufferExtensions());
}
