// Shared test helpers.
#include "support/test_support.h"

#include "platform/window.h"
#include "shell/main_window.h"

#include <GL/gl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace driftmark;

namespace fs = std::filesystem;

void ThrowFatal(const char* message) { throw FatalCalled(message); }

ScopedWorkDir::ScopedWorkDir() {
    // Taken before the switch below, because the destructor goes back to this directory.
    previous_ = fs::current_path().string();
    // mkdtemp writes the unique name over the six X characters in place, so the pattern has to be
    // a writable string.
    std::string pattern = (fs::temp_directory_path() / "driftmark-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
    std::error_code ignored;
    // Leaves the scratch directory before removing it. The error_code overloads report failure
    // without throwing, which a destructor must not do.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void EndWithTheTest(pid_t test, int signal) {
    // The parent check has to follow prctl: if the test ended before the request took hold, no
    // signal would come, but getppid already differs from `test`. _exit skips the exit handlers
    // and stdio buffers inherited from the test.
    if (prctl(PR_SET_PDEATHSIG, signal) != 0 || getppid() != test) _exit(127);
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as "", so callers can poll for one that does not exist
    // yet.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void MakeDirs(const std::string& path) {
    // WriteFile passes an empty parent for a bare name such as "demo.log".
    if (!path.empty()) fs::create_directories(path);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    MakeDirs(fs::path(path).parent_path().string());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void GLTest::SetUpTestSuite() {
    // Suites share this window: later ones return early, while a failed creation leaves it null
    // and the next suite tries again.
    static PlatformWindow* window = nullptr;
    if (window) return;
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GLWindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    window = PlatformCreateGLWindow(settings);
    ASSERT_NE(window, nullptr) << "no headless GL context";
}

void GLTest::SetUp() {
    // The context outlives each test, so state left by the previous one is reset here.
    SetUpView(kWidth, kHeight);  // the view the shell's InitOpenGL sets
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::array<uint8_t, 4> GLTest::Pixel(int x, int y) {
    std::array<uint8_t, 4> rgba{};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

::testing::AssertionResult PixelNear(const std::array<uint8_t, 4>& p, int r, int g, int b,
                                     int tolerance) {
    // Alpha is not compared. The bounds are inclusive: 100 with tolerance 3 accepts 97 to 103.
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
        std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2])
           << ") expected (" << r << ", " << g << ", " << b << ") +/- " << tolerance;
}
