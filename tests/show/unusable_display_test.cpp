// The program pointed at a display it cannot use: an X server that refuses it (it has
// no cookie for the server's authorization), an X server or a Wayland compositor that
// takes the connection and never answers, a Wayland display that is not there. Each
// ends with status 1 and a line on stderr naming the display, within a bounded time:
// never a hang, a crash, or a show played where nobody sees it with status 0.
#include "support/test_support.h"
#include "support/x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program's bound for a display call is 10 s; the margin is for a loaded machine.
constexpr double kEndTimeout = 30.0;

// An Xauthority entry for any display (FamilyWild) with a random MIT-MAGIC-COOKIE-1.
void WriteCookieFile(const std::string& path) {
    auto field = [](std::string* out, const std::string& bytes) {
        out->push_back(static_cast<char>(bytes.size() >> 8));
        out->push_back(static_cast<char>(bytes.size() & 0xff));
        *out += bytes;
    };
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i) cookie.push_back(static_cast<char>(random() & 0xff));
    std::string entry = "\xff\xff";
    field(&entry, "");
    field(&entry, "");
    field(&entry, "MIT-MAGIC-COOKIE-1");
    field(&entry, cookie);
    WriteFile(path, entry);
}

// Xvfb that takes only clients with its cookie; the program is given none.
class RefusingXServer {
public:
    ~RefusingXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    bool Start(const std::string& cookieFile, std::string* error) {
        WriteCookieFile(cookieFile);
        int fds[2];
        if (pipe(fds) != 0) {
            *error = "pipe failed";
            return false;
        }
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            EndWithTheTest(test);
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-auth", cookieFile.c_str(), "-screen", "0",
                   "640x480x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The number comes once the server listens.
        std::string number;
        char buffer[32];
        ssize_t got;
        while (number.find('\n') == std::string::npos && (got = read(fds[0], buffer, sizeof buffer)) > 0)
            number.append(buffer, static_cast<size_t>(got));
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            *error = "Xvfb gave no display number";
            return false;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A socket that takes connections into its backlog and never reads or answers:
// a server that hangs. On a file path (Wayland), or on the abstract name an X client
// tries first for display :N.
class SilentSocket {
public:
    ~SilentSocket() {
        if (fd_ >= 0) close(fd_);
        if (!path_.empty()) unlink(path_.c_str());
    }

    bool ListenAt(const std::string& path) {
        if (!Listen(path, false)) return false;
        path_ = path;
        return true;
    }

    // A free X display number from 200 on, whose name this socket holds; empty if none.
    std::string ListenAsXDisplay() {
        for (int number = 200; number < 300; ++number) {
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            if (Listen("/tmp/.X11-unix/X" + std::to_string(number), true)) return ":" + std::to_string(number);
        }
        return "";
    }

private:
    bool Listen(const std::string& name, bool abstract) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        if (fd_ < 0 || name.size() + offset >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 16) == 0) return true;
        close(fd_);
        fd_ = -1;
        return false;
    }

    int fd_ = -1;
    std::string path_;
};

enum class DisplayKind { RefusingX, SilentX, SilentWayland, MissingWayland };

struct Case {
    const char* name;
    DisplayKind display;
    const char* driver;     // SDL_VIDEODRIVER; empty: not set, SDL picks
    const char* message;    // on stderr, beside the display's name
};

const Case kCases[] = {
    {"XServerRefusesTheClient", DisplayKind::RefusingX, "x11", "no video device"},
    {"XServerRefusesTheClientAndSdlPicks", DisplayKind::RefusingX, "", "cannot use the display"},
    {"XServerNeverAnswers", DisplayKind::SilentX, "x11", "did not answer within 10 s"},
    {"WaylandCompositorNeverAnswers", DisplayKind::SilentWayland, "wayland", "did not answer within 10 s"},
    {"WaylandCompositorNeverAnswersAndSdlPicks", DisplayKind::SilentWayland, "", "did not answer within 10 s"},
    {"WaylandDisplayNotThereAndSdlPicks", DisplayKind::MissingWayland, "", "cannot use the display"},
};

// The case's name, not its bytes, in test listings.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UnusableDisplay : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (GetParam().display == DisplayKind::RefusingX && !MissingXTools().empty())
            GTEST_SKIP() << "skipped, missing " << MissingXTools();
        fs::path archive = fs::path(DRIFTMARK_BUILD_DIR) / "driftmark.dat";
        if (!fs::exists(archive)) GTEST_SKIP() << "the build has made no driftmark.dat";
        dir_ = std::make_unique<ScopedWorkDir>();
        fs::create_symlink(archive, "driftmark.dat");
        runtime_ = dir_->path() + "/runtime";
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    }

    // The environment that points the program at the case's display, and only at it;
    // the display's name in `named`.
    std::vector<std::string> Environment(const Case& c, std::string* named) {
        std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime_, "XAUTHORITY=" + dir_->path() + "/none",
                                                "DISPLAY", "WAYLAND_DISPLAY"};
        std::string error;
        switch (c.display) {
            case DisplayKind::RefusingX:
                EXPECT_TRUE(x_.Start(dir_->path() + "/cookie", &error)) << error;
                *named = "DISPLAY=" + x_.display();
                break;
            case DisplayKind::SilentX:
                *named = "DISPLAY=" + silent_.ListenAsXDisplay();
                EXPECT_NE(*named, "DISPLAY=") << "no free X display number to hold";
                break;
            case DisplayKind::SilentWayland:
                EXPECT_TRUE(silent_.ListenAt(runtime_ + "/wayland-silent"));
                *named = "WAYLAND_DISPLAY=wayland-silent";
                break;
            case DisplayKind::MissingWayland:
                *named = "WAYLAND_DISPLAY=wayland-absent";
                break;
        }
        environment.push_back(*named);
        environment.push_back(*c.driver ? std::string("SDL_VIDEODRIVER=") + c.driver : "SDL_VIDEODRIVER");
        return environment;
    }

    std::unique_ptr<ScopedWorkDir> dir_;
    std::string runtime_;
    RefusingXServer x_;
    SilentSocket silent_;
};

TEST_P(UnusableDisplay, EndsWithStatusOneAndSaysWhichDisplay) {
    const Case& c = GetParam();
    std::string named;
    std::vector<std::string> environment = Environment(c, &named);
    if (HasFailure()) return;
    const double started = Now();
    XProgramRun run(environment, "--autostart --no-sound --fixed-fps 2 --windowed --resolution 640x480");
    const int status = run.Wait(kEndTimeout);
    const std::string err = ReadFile("run.err");
    EXPECT_EQ(status, 1) << "after " << Now() - started << " s; stderr:\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find(named), std::string::npos) << "the message does not name " << named << ":\n" << err;
}

INSTANTIATE_TEST_SUITE_P(Displays, UnusableDisplay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
