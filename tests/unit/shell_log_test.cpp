// Log file and fatal errors: exact bytes, one open per entry, dropped entries.
#include "core/log.h"

#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

using namespace driftmark;

namespace {

TEST(ShellLog, EntriesWithoutNewlineBuildOneLine) {
    ScopedWorkDir dir;
    LogText("%s\n", "---- started ----");
    LogInt("Display resolution: %ix", 800);
    LogInt("%i ", 600);
    LogInt("%ibits\n", 32);
    // The format has no placeholder, so the argument must leave no trace in the file.
    LogInt("created!->>\n", 0);
    EXPECT_EQ(ReadFile("demo.log"), "---- started ----\nDisplay resolution: 800x600 32bits\ncreated!->>\n");
    // Deleting is not final: the next entry has to create the file again, holding just that entry.
    DeleteLog();
    LogText("%s\n", "again");
    EXPECT_EQ(ReadFile("demo.log"), "again\n");
}

TEST(ShellLog, FatalErrorLogsItsFormatAndTheArgument) {
    ScopedWorkDir dir;
    SetFatalHandler(ThrowFatal);
    LogText("%s\n", "---- started ----");
    EXPECT_THROW(FatalError("FMOD: Init Error!"), FatalCalled);
    EXPECT_THROW(FatalError("Cant register %s!", "window class"), FatalCalled);
    // Caught by hand to read the message. The handler gets it without the trailing line break,
    // while the log checked below keeps the \r\n.
    try {
        FatalError("Cant create %s!\r\n", "Window");
    } catch (const FatalCalled& e) {
        EXPECT_STREQ(e.what(), "Cant create Window!");
    }
    // The handler is global, so it is put back before other tests in this process rely on the
    // default ending.
    SetFatalHandler(nullptr);
    EXPECT_EQ(ReadFile("demo.log"),
              "---- started ----\nFMOD: Init Error!Cant register window class!Cant create Window!\r\n");
}

TEST(ShellLog, FatalErrorExitsWithStatusOneAndSaysWhyOnStderr) {
    ScopedWorkDir dir;
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run.
    EXPECT_EXIT(FatalError("cant open %s!", "./data/x.vkc"), ::testing::ExitedWithCode(1),
                "cant open ./data/x.vkc!");
}

TEST(ShellLog, UnwritableLogDropsEntriesQuietly) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ScopedWorkDir dir;
    // Mode 0500 takes away write permission, so the log cannot be created. It is restored below so
    // that the directory can be cleaned up.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    LogText("%s\n", "---- started ----");
    LogInt("%i\n", 1);
    DeleteLog();
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(ReadFile("demo.log"), "");
}

// A log that cannot be written must not stop the show nor talk over it: the entries
// go nowhere, nothing is said on stderr, and nothing is put in the way of the log.
TEST(ShellLog, LogThatIsADirectoryDropsEntriesQuietly) {
    ScopedWorkDir dir;
    MakeDirs("demo.log");
    // Capturing starts after the directory is made, so just the output of the logging calls is
    // judged.
    testing::internal::CaptureStderr();
    LogText("%s\n", "---- started ----");
    LogInt("%i\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat info {};
    ASSERT_EQ(stat("demo.log", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "the directory is left as it was";
    EXPECT_EQ(info.st_nlink, 2u) << "and nothing was written into it";
}

}  // namespace
