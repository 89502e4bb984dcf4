// Large heap pages: the program re-executes itself once with glibc's huge-page tunable
// added to whatever GLIBC_TUNABLES held, and leaves a setting the user made alone. The
// re-executed process is this test binary, run with a filter that selects the reporter
// below, which writes down the environment it was started with.
#include "platform/system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kReportVariable = "DRIFTMARK_TEST_TUNABLES_REPORT";

bool KernelGivesHugePagesOnRequestOnly() {
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    return mode.find("[madvise]") != std::string::npos;
}

// In a child: set GLIBC_TUNABLES (or not), restart, and if the restart returned, say so.
std::string TunablesAfterRestart(const char* preset, const std::string& report) {
    pid_t child = fork();
    if (child == 0) {
        if (preset) setenv("GLIBC_TUNABLES", preset, 1);
        else unsetenv("GLIBC_TUNABLES");
        setenv(kReportVariable, report.c_str(), 1);
        std::string self = "large_pages_child";
        std::string filter = "--gtest_filter=LargePagesChild.ReportsItsTunables";
        char* argv[] = {self.data(), filter.data(), nullptr};
        PlatformRestartWithLargePages(argv);
        std::ofstream(report) << "not restarted";
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text;
    std::getline(std::ifstream(report), text);
    return text;
}

TEST(LargePages, RestartAddsTheHugePageTunableOnceAndKeepsTheUsersOwn) {
    if (!KernelGivesHugePagesOnRequestOnly())
        GTEST_SKIP() << "the kernel's transparent huge pages are not in madvise mode: no restart happens";
    ScopedWorkDir dir;
    const std::string report = (std::filesystem::current_path() / "report.txt").string();
    struct Case {
        const char* preset;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=0", "glibc.malloc.check=0:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", "not restarted"},  // the user's choice stands
    };
    for (const Case& c : cases) {
        std::remove(report.c_str());
        EXPECT_EQ(TunablesAfterRestart(c.preset, report), c.expected) << (c.preset ? c.preset : "(unset)");
    }
}

// The re-executed side: only does something when started by the test above.
TEST(LargePagesChild, ReportsItsTunables) {
    const char* report = std::getenv(kReportVariable);
    if (!report) GTEST_SKIP() << "run by the restart test only";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::ofstream(report) << (tunables ? tunables : "(unset)");
}

}  // namespace
