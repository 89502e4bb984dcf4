// Shared test helpers: a scratch working directory, file helpers, and a headless GL
// context (SDL offscreen driver over Mesa llvmpipe) with the show's projection.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

// Creates a fresh directory and makes it the working directory; restores and removes
// it when destroyed. The program reads and writes relative paths ("demo.log", ./data).
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);  // creates parents
void MakeDirs(const std::string& path);

// Test fixture with one hidden 800 x 600 GL window per test binary. Each test starts
// from the projection and model-view the shell sets up (90 degree field of view,
// near 0.01, far 110), a black cleared frame and default texture/blend state.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // RGBA of the frame-buffer pixel at (x, y), origin bottom-left.
    static std::array<uint8_t, 4> Pixel(int x, int y);
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
};

// Expects every channel of a pixel within tolerance of the expected RGB.
::testing::AssertionResult PixelNear(const std::array<uint8_t, 4>& pixel, int r, int g,
                                     int b, int tolerance = 3);
