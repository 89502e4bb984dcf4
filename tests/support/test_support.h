// Shared test helpers: a scratch working directory, file helpers, and a headless GL
// context (SDL offscreen driver over Mesa llvmpipe) with the show's projection.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <stdexcept>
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

// The program's FatalError as an exception a test can expect: SetFatalHandler(ThrowFatal)
// keeps a fatal error from ending the test binary.
struct FatalCalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void ThrowFatal(const char* message);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);  // creates parents
void MakeDirs(const std::string& path);

// In a child just forked by a fixture, before it execs: the child gets `signal` when
// the test process ends, however it ends (a crash too), so that a server or program
// started for a test never outlives it. `test` is the test's pid, taken before the
// fork: where it has already ended, the child ends at once. The signal comes when the
// forking thread ends, so fixtures fork from the test's own thread. It holds across
// exec, but a change of user clears it: call it after setuid. Async-signal-safe.
void EndWithTheTest(pid_t test, int signal = SIGTERM);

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
