// Where the program finds its archive and where it works, run for real: the per-user
// directory, an install moved elsewhere, a tree from another archive, and the errors
// for directories that cannot be used (as an unprivileged user, so root's rights do
// not hide them).
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include "formats/rar_writer.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kShow = "--autostart --no-sound --windowed --fixed-fps 30";

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs `binary` in `dir` with only the environment given (plus the headless drivers);
// as the user nobody when `unprivileged`.
Outcome RunIn(const std::string& dir, const std::string& environment, const std::string& arguments,
          bool unprivileged = false, const std::string& binary = DRIFTMARK_BINARY) {
    std::string errors = fs::absolute("run.err").string();
    std::string user = unprivileged && geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    std::string command = "cd '" + dir + "' && " + user + "env -i PATH=/usr/bin:/bin SDL_VIDEODRIVER=offscreen " +
                          "SDL_AUDIODRIVER=dummy " + environment + " timeout 120 " + binary + " " + arguments +
                          " >/dev/null 2>'" + errors + "' </dev/null";
    int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadFile(errors);
    return run;
}

// A one-second show packed as an archive at `path`.
void WriteShowArchive(const std::string& path) {
    WriteShowData("tree", "1000 0 0 2\n0 0 0 0\n", 2.0);
    ASSERT_TRUE(WriteRarArchive(path, RarEntriesForTree("tree/data", "data")));
}

class RunAnywhere : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(dir_.path(), fs::perms::all, fs::perm_options::replace);  // nobody gets in too
        ASSERT_NO_FATAL_FAILURE(WriteShowArchive("show.dat"));
        fs::create_directories("elsewhere");
    }
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    ScopedWorkDir dir_;
};

TEST_F(RunAnywhere, WithoutAnArchiveHereTheShowWorksInThePerUserDirectory) {
    Outcome run = RunIn(Path("elsewhere"), "XDG_CACHE_HOME=" + Path("cache"), std::string(kShow) + " --data ../show.dat");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile("cache/driftmark/demo.log").find("Unpacked: data/script/sequencer.ini OK"), std::string::npos);
    EXPECT_TRUE(fs::exists("cache/driftmark/data/script/sequencer.ini"));
    EXPECT_TRUE(fs::is_empty("elsewhere")) << "the current directory was written";

    // Without $XDG_CACHE_HOME the directory is under $HOME.
    run = RunIn(Path("elsewhere"), "HOME=" + Path("home"), std::string(kShow) + " --data " + Path("show.dat"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists("home/.cache/driftmark/demo.log"));
}

// The tree in the per-user directory holds one archive's files only: what another
// archive left there goes, what the same archive left stays.
TEST_F(RunAnywhere, ATreeFromAnotherArchiveNeverMixesWithThisOne) {
    const std::string environment = "XDG_CACHE_HOME=" + Path("cache");
    const std::string arguments = std::string(kShow) + " --data ../show.dat";
    WriteFile("cache/driftmark/data/textures/from-an-older-archive.jpg", "old");
    ASSERT_EQ(RunIn(Path("elsewhere"), environment, arguments).status, 0);
    EXPECT_FALSE(fs::exists("cache/driftmark/data/textures/from-an-older-archive.jpg"));

    WriteFile("cache/driftmark/data/kept.txt", "same archive");
    ASSERT_EQ(RunIn(Path("elsewhere"), environment, arguments).status, 0);
    EXPECT_TRUE(fs::exists("cache/driftmark/data/kept.txt")) << "the same archive's tree was removed";

    // A new version of the archive at the same path (as a package upgrade leaves it).
    fs::copy_file("show.dat", "show.new");
    fs::rename("show.new", "show.dat");
    ASSERT_EQ(RunIn(Path("elsewhere"), environment, arguments).status, 0);
    EXPECT_FALSE(fs::exists("cache/driftmark/data/kept.txt")) << "a tree from the old archive is mixed in";
    EXPECT_TRUE(fs::exists("cache/driftmark/data/script/sequencer.ini"));
}

// An install moved anywhere finds its archive in ../share/driftmark beside the binary,
// started from /; without one there it says where it looked.
TEST_F(RunAnywhere, ARelocatedInstallRunsFromTheRootDirectory) {
    fs::create_directories("prefix/bin");
    fs::create_directories("prefix/share/driftmark");
    fs::copy_file(DRIFTMARK_BINARY, "prefix/bin/driftmark");
    fs::copy_file("show.dat", "prefix/share/driftmark/driftmark.dat");
    Outcome run = RunIn("/", "HOME=" + Path("home"), kShow, false, Path("prefix/bin/driftmark"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists("home/.cache/driftmark/demo.log"));

    fs::remove("prefix/share/driftmark/driftmark.dat");
    run = RunIn("/", "HOME=" + Path("home"), kShow, false, Path("prefix/bin/driftmark"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(Path("prefix/share/driftmark/driftmark.dat")), std::string::npos) << run.err;
}

// Each directory the program cannot use ends it with status 1 and one line that names
// the directory (or the variable), without a crash. The user nobody runs a copy of the
// program here: the build's own may sit where only its owner gets in (a home
// directory is 0700 on Debian 13, /root everywhere).
TEST_F(RunAnywhere, DirectoriesThatCannotBeUsedAreNamed) {
    fs::create_directories("bin");
    fs::copy_file(DRIFTMARK_BINARY, "bin/driftmark");
    fs::permissions("bin/driftmark", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories("read-only");
    fs::copy_file("show.dat", "read-only/driftmark.dat");
    fs::create_directories("locked-cache");
    WriteFile("not-a-directory", "");
    // Read-only for its owner too: a test run by a user (not root) runs the program as
    // that same user.
    fs::permissions("read-only", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions("locked-cache", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    struct Case {
        const char* what;
        std::string dir, environment, arguments, named;
    };
    const Case cases[] = {
        {"read-only current directory", Path("read-only"), "HOME=" + Path("home"), kShow, Path("read-only")},
        {"no $HOME", Path("elsewhere"), "", std::string(kShow) + " --data ../show.dat", "$HOME"},
        {"cache not writable", Path("elsewhere"), "XDG_CACHE_HOME=" + Path("locked-cache"),
         std::string(kShow) + " --data ../show.dat", Path("locked-cache/driftmark")},
        {"cache under a file", Path("elsewhere"), "XDG_CACHE_HOME=" + Path("not-a-directory"),
         std::string(kShow) + " --data ../show.dat", Path("not-a-directory/driftmark")},
        {"missing --data archive", Path("elsewhere"), "HOME=" + Path("home"), std::string(kShow) + " --data nothing.dat",
         Path("elsewhere/nothing.dat")},
    };
    for (const Case& c : cases) {
        Outcome run = RunIn(c.dir, c.environment, c.arguments, true, Path("bin/driftmark"));
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": not one line: " << run.err;
    }
    EXPECT_FALSE(fs::exists("read-only/demo.log"));
    fs::permissions("read-only", fs::perms::owner_write, fs::perm_options::add);  // so that it can be removed
}

}  // namespace
