// The set-up leaves the machine as it found it: each install list of
// scripts/install-deps.sh, simulated by apt-get on this machine, removes no package and
// puts no second sound server beside the one installed; the list for building and
// playing holds nothing of the test stack.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the command through the shell and returns its standard output; standard error is not
// captured unless the command redirects it. If the pipe cannot be opened, *status is left as it
// was, which is why callers start it at -1: a command that never ran then does not look like
// success.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    int result = pclose(pipe);
    if (status) *status = result;
    return output;
}

// Splits on spaces and newlines alike, so a list may be printed on one line or on several. Blank
// text gives no words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> InstallList(const std::string& flags) {
    int status = -1;
    std::string list = Output(std::string(DRIFTMARK_SOURCE_DIR) + "/scripts/install-deps.sh --list " + flags, &status);
    // A failing script is recorded here, but the words are still returned, since a function with a
    // result cannot use ASSERT. Callers therefore carry on with whatever was printed.
    EXPECT_EQ(status, 0) << list;
    return Words(list);
}

// A package removed with its configuration left behind is still known to dpkg, but its status
// lacks this phrase, so it counts as absent. An unknown package prints nothing on standard output
// and gives false too.
bool Installed(const std::string& package) {
    return Output("dpkg-query -W -f='${Status}' " + package + " 2>/dev/null").find("install ok installed") !=
           std::string::npos;
}

// The names of the packages apt-get would act on as `verb` ("Inst", "Remv").
std::vector<std::string> Simulated(const std::string& simulation, const std::string& verb) {
    std::vector<std::string> names;
    std::istringstream lines(simulation);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 makes this a prefix test. For a line such as "Inst
        // grim (1.0 ...)" the second word, "grim", is the package.
        if (line.rfind(verb + " ", 0) != 0) continue;
        names.push_back(Words(line)[1]);
    }
    return names;
}

// Compares whole names, so "pulseaudio-utils" does not count as "pulseaudio".
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

TEST(InstallLists, NoListRemovesAPackageOrAddsASecondSoundServer) {
    if (Output("command -v apt-get dpkg-query").empty()) GTEST_SKIP() << "not a Debian system: no apt-get";
    for (const char* flags : {"", "--package", "--test"}) {
        SCOPED_TRACE(std::string("install-deps.sh --list ") + flags);
        std::vector<std::string> list = InstallList(flags);
        // With no packages to install, the simulation would remove nothing and the checks below
        // would pass without meaning.
        ASSERT_FALSE(list.empty());
        // -s only prints the plan, so the test changes nothing on the machine. Recommended
        // packages are kept out of the plan.
        std::string command = "apt-get -s -q install --no-install-recommends";
        for (const std::string& p : list) command += " " + p;
        int status = -1;
        // Error output is merged in so that a failed simulation shows apt-get's own reason in the
        // assertion below.
        std::string simulation = Output(command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << simulation;
        std::vector<std::string> removed = Simulated(simulation, "Remv");
        EXPECT_TRUE(removed.empty()) << "would remove: " << ::testing::PrintToString(removed);
        std::vector<std::string> added = Simulated(simulation, "Inst");
        if (Installed("pulseaudio")) {
            EXPECT_FALSE(Contains(added, "pipewire-pulse"));
        }
        if (Installed("pipewire-pulse")) {
            EXPECT_FALSE(Contains(added, "pulseaudio"));
        }
        // Covers a machine with neither server installed: the plan may bring in one of them, but
        // not both.
        EXPECT_FALSE(Contains(added, "pulseaudio") && Contains(added, "pipewire-pulse"));
    }
}

TEST(InstallLists, BuildingAndPlayingInstallNothingForTheTests) {
    std::vector<std::string> play = InstallList("");
    std::vector<std::string> all = InstallList("--test");
    for (const char* testOnly : {"libgtest-dev", "xvfb", "xdotool", "sway", "grim", "wtype", "clang", "pulseaudio",
                                 "pulseaudio-utils", "pipewire", "wireplumber"})
        EXPECT_FALSE(Contains(play, testOnly)) << testOnly;
    // The test list has to contain the whole playing list, so installing it alone is enough to
    // build and play as well.
    for (const std::string& p : play) EXPECT_TRUE(Contains(all, p)) << p << " missing from the test list";
    // The test list brings one sound server: the machine's, else PipeWire.
    EXPECT_NE(Contains(all, "pulseaudio"), Contains(all, "pipewire-pulse"));
    // Together with the check above, this fixes the choice: pulseaudio is listed when it is
    // already installed, and pipewire-pulse in every other case.
    EXPECT_EQ(Contains(all, "pulseaudio"), Installed("pulseaudio"));
}

}  // namespace
