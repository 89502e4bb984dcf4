// Whole runs of the program: headless start to end, no video device, the command line.
#include "support/test_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the current directory with extra environment settings; a
// run that hangs is killed after two minutes and shows up as status 124.
RunResult RunProgram(const std::string& environment, const std::string& arguments) {
    std::string command = "env SDL_AUDIODRIVER=dummy " + environment + " timeout 120 " +
                          DRIFTMARK_BINARY + " " + arguments + " >run.out 2>run.err </dev/null";
    int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile("run.out");
    result.err = ReadFile("run.err");
    return result;
}

// The data archive the build makes (the content target), copied into the current
// directory; false when the build has none.
bool CopyDataArchive() {
    std::filesystem::path archive = std::filesystem::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
    if (!std::filesystem::exists(archive)) return false;
    std::filesystem::copy_file(archive, "driftmark.dat");
    return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Header(const char* resolution) {
    return std::string("---- started ----\nDisplay resolution: ") + resolution +
           " 32bits\ncreated!->>\n---- supported OpenGL extensions ----\n";
}

TEST(ShellRun, HeadlessRunEndsOnAnInjectedKey) {
    struct Case {
        const char* input;
        const char* arguments;
        const char* resolution;
    };
    const Case cases[] = {
        {"char@5", "--autostart --no-sound --windowed --fixed-fps 30", "800x600"},
        {"click@2", "--autostart --no-sound --fixed-fps 30 --resolution 640x480", "640x480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ScopedWorkDir dir;
        if (!CopyDataArchive()) GTEST_SKIP() << "the build has made no driftmark.dat";
        RunResult run = RunProgram("SDL_VIDEODRIVER=offscreen DRIFTMARK_TEST_INPUT=" + std::string(c.input),
                                   c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string log = ReadFile("demo.log");
        EXPECT_TRUE(StartsWith(log, Header(c.resolution))) << log.substr(0, 200);
        EXPECT_TRUE(EndsWith(log, "---- user abort ----\n---- ended ----\n")) << log;
    }
}

TEST(ShellRun, HeadlessRunWithoutDataEndsThroughTheFatalError) {
    ScopedWorkDir dir;
    // An archive here that holds nothing: the program works here, and finds no data.
    WriteFile("driftmark.dat", "");
    RunResult run = RunProgram("SDL_VIDEODRIVER=offscreen", "--autostart --no-sound --fixed-fps 30");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(StartsWith(run.err, "driftmark: ")) << run.err;
    std::string log = ReadFile("demo.log");
    EXPECT_TRUE(StartsWith(log, Header("800x600"))) << log.substr(0, 200);
    EXPECT_EQ(log.find("---- ended ----"), std::string::npos);
}

TEST(ShellRun, NoVideoDeviceFailsWithAMessage) {
    ScopedWorkDir dir;
    RunResult run = RunProgram("SDL_VIDEODRIVER=nonexistent", "--autostart --no-sound");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, 124) << "the program hung";
    EXPECT_NE(run.err.find("no video device"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("demo.log"));
}

TEST(ShellRun, CommandLineErrorsHelpAndVersion) {
    ScopedWorkDir dir;
    RunResult bad = RunProgram("", "--resolution 800x601");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(StartsWith(bad.err, "driftmark: bad resolution '800x601'")) << bad.err;
    EXPECT_NE(bad.err.find("\nusage: driftmark"), std::string::npos);
    EXPECT_EQ(bad.out, "");

    RunResult help = RunProgram("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(StartsWith(help.out, "usage: driftmark"));

    RunResult version = RunProgram("", "--version");
    EXPECT_EQ(version.status, 0);
    // The version and the commit built from, as the package and the bug reports need it.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("driftmark " DRIFTMARK_VERSION " \\(([0-9a-f]{7}|unknown)\\)\n")))
        << version.out;
    EXPECT_FALSE(std::filesystem::exists("demo.log"));
}

}  // namespace
