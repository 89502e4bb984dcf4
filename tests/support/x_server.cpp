// Xvfb, xdotool and XGetImage for the tests that need a real X server.
#include "support/x_server.h"

#include "platform/image_writer.h"
#include "support/test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace driftmark;

namespace {

// The lookup goes through a shell because command -v is a shell builtin; its exit status is zero
// only when the name resolves. The tool name is put into the line unquoted, so it has to be a
// plain word, as the literals in MissingXTools are.
bool OnPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Waits for a child to exit for up to `seconds`; its raw status, or -1.
int WaitChild(pid_t pid, double seconds) {
    const double deadline = Now() + seconds;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        // The raw status of an ended child is not negative, so -1 stays free to mean that no
        // status was collected.
        if (done == pid) return status;
        // A negative result, for example because the child was already reaped, ends the wait at
        // once instead of polling until the deadline. The deadline is tested after waitpid, so
        // even a wait of zero seconds looks at the child once.
        if (done < 0 || Now() > deadline) return -1;
        SleepSeconds(0.02);
    }
}

// SIGTERM gives the child five seconds to end by itself, and SIGKILL follows if it does not. The
// waits also reap it, so no zombie is left behind.
void StopChild(pid_t pid) {
    kill(pid, SIGTERM);
    if (WaitChild(pid, 5.0) == -1) {
        kill(pid, SIGKILL);
        WaitChild(pid, 5.0);
    }
}

// Bit position and width of a colour mask, to take one channel out of a pixel.
int ChannelOf(unsigned long pixel, unsigned long mask) {
    // With an empty mask the loop below would never meet a set bit and would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    // The loop has shifted the mask down to the channel's largest value, which is also what scales
    // the result to 0..255. For mask 0xF800 the shift is 11 and the mask becomes 31; pixel 0x8410
    // then gives 16, and 16 * 255 / 31 is 131.
    unsigned long value = (pixel >> shift) & mask;
    return static_cast<int>(value * 255 / mask);
}

}  // namespace

// The clock's zero point is arbitrary, so only differences between two calls mean something. Being
// steady, it keeps deadlines right when the system time is changed.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string MissingXTools() {
    std::string missing;
    if (!OnPath("Xvfb")) missing += "Xvfb (Debian package xvfb) ";
    if (!OnPath("xdotool")) missing += "xdotool (Debian package xdotool) ";
    return missing;
}

std::string Screenshot::Save(const std::string& name, const std::string& folder) const {
    std::filesystem::path dir = std::filesystem::path(DRIFTMARK_BUILD_DIR) / "artifacts" / folder;
    std::error_code ignored;
    // The overload with an error code does not throw on a filesystem error. The outcome is left to
    // the write below, whose failure gives an empty path.
    std::filesystem::create_directories(dir, ignored);
    std::string path = (dir / (name + ".png")).string();
    std::string error;
    if (!WritePngFile(path, width, height, rgb.data(), &error)) return "";
    return path;
}

XServer::~XServer() { Stop(); }

bool XServer::Start(int width, int height, std::string* error) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *error = "pipe failed";
        return false;
    }
    // Taken before the fork, since getpid in the child would return the child's own number.
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        EndWithTheTest(test);
        // Only the write end is of use to the server. It stays open across the exec, and its
        // number is handed over as the -displayfd argument.
        close(pipeFds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(pipeFds[1]);
        // A 1280 by 720 screen becomes "1280x720x24", the last part being the depth in bits.
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -displayfd: the server picks a free display number and writes it here.
        // -noreset: the server would otherwise reset whenever its last client leaves (each
        // screenshot is one), and a program connecting just then finds no display.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers
        // copied from the test process, and closes the pipe, so the parent stops waiting early.
        _exit(127);
    }
    // The parent's own copy of the write end has to go, or read would never report end of file
    // after a server that died, and the loop would run to its deadline.
    close(pipeFds[1]);
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const double deadline = Now() + 15.0;
    // The newline marks the number as complete: "12\n" may arrive as "1" and then "2\n", and
    // stopping at the first piece would name the wrong display.
    while (Now() < deadline && number.find('\n') == std::string::npos) {
        // The wait is cut into steps of 100 ms so that the deadline is looked at again even when
        // nothing arrives.
        if (poll(&readable, 1, 100) <= 0) continue;
        char buffer[32];
        ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start (no display number within 15 s)";
        Stop();
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    width_ = width;
    height_ = height;
    // The number comes as the server starts listening; a busy machine may take a moment
    // before a client gets through, and a program started earlier would find no display.
    for (const double ready = Now() + 10.0; Now() < ready; SleepSeconds(0.05)) {
        if (Display* x = XOpenDisplay(display_.c_str())) {
            XCloseDisplay(x);
            return true;
        }
    }
    *error = "Xvfb on " + display_ + " takes no clients";
    Stop();
    return false;
}

void XServer::Stop() {
    // The test for a positive pid matters because kill with -1 would signal every process the user
    // may signal. Setting pid_ back to -1 makes a second Stop, such as the destructor's, do
    // nothing.
    if (pid_ > 0) StopChild(pid_);
    pid_ = -1;
}

void XServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the killed server, so that its pid can be forgotten and a later Stop does not signal
    // it.
    WaitChild(pid_, 5.0);
    pid_ = -1;
}

Screenshot XServer::Grab() const {
    Screenshot shot;
    Display* x = XOpenDisplay(display_.c_str());
    // Without a connection the caller gets a Screenshot of size 0 by 0 with no pixels, on which At
    // must not be called.
    if (!x) return shot;
    Window root = DefaultRootWindow(x);
    XImage* image = XGetImage(x, root, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                              AllPlanes, ZPixmap);
    if (image) {
        shot.width = width_;
        shot.height = height_;
        shot.rgb.resize(static_cast<size_t>(width_) * height_ * 3);
        uint8_t* out = shot.rgb.data();
        for (int y = 0; y < height_; ++y) {
            for (int px = 0; px < width_; ++px) {
                unsigned long pixel = XGetPixel(image, px, y);
                *out++ = static_cast<uint8_t>(ChannelOf(pixel, image->red_mask));
                *out++ = static_cast<uint8_t>(ChannelOf(pixel, image->green_mask));
                *out++ = static_cast<uint8_t>(ChannelOf(pixel, image->blue_mask));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return shot;
}

// The arguments reach the shell as they are, so quoting is up to the caller. Errors are discarded
// and no exit status is returned; a failure shows only as missing output, which WaitForWindow
// takes as no window yet.
std::string XServer::XDoTool(const std::string& arguments) const {
    std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

bool XServer::WaitForWindow(const std::string& title, double timeoutSeconds, XWindow* window) const {
    const double deadline = Now() + timeoutSeconds;
    // The search comes before the deadline test, so a timeout of zero still looks once.
    do {
        std::istringstream ids(XDoTool("search --onlyvisible --name '^" + title + "$'"));
        if (ids >> window->id) {
            // The --shell form prints lines such as WIDTH=640. Names not compared below are
            // skipped, and a field that is not printed keeps the value it had.
            std::istringstream geometry(XDoTool("getwindowgeometry --shell " + window->id));
            std::string line;
            while (std::getline(geometry, line)) {
                size_t equals = line.find('=');
                if (equals == std::string::npos) continue;
                std::string key = line.substr(0, equals);
                int value = std::atoi(line.c_str() + equals + 1);
                if (key == "X") window->x = value;
                if (key == "Y") window->y = value;
                if (key == "WIDTH") window->width = value;
                if (key == "HEIGHT") window->height = value;
            }
            return true;
        }
        SleepSeconds(0.05);
    } while (Now() < deadline);
    return false;
}

void XServer::ClickAt(int x, int y) const {
    XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    // A pause between moving and pressing: the toolkit sees the pointer over the
    // control before the press, as with a real hand on the mouse.
    SleepSeconds(0.15);
    XDoTool("click 1");
    SleepSeconds(0.15);
}

void XServer::PressKey(const std::string& keysym) const { XDoTool("key " + keysym); }

bool XServer::AskToClose(const XWindow& window) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::strtoul(window.id.c_str(), nullptr, 10);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An id that is no number was parsed as 0, which XSendEvent would take as the window under the
    // pointer. With no event mask, the message goes to the client that created the window.
    const bool sent = event.xclient.window != 0 && XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    // XSendEvent only queues the request; this sends it and waits until the server has processed
    // it, before the connection closes.
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

// The shorter constructors only fill in defaults and pass on; the fork happens in the last one.
XProgramRun::XProgramRun(const XServer& server, const std::string& arguments)
    : XProgramRun({"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"}, arguments) {}

XProgramRun::XProgramRun(const std::vector<std::string>& environment, const std::string& arguments)
    : XProgramRun(environment, DRIFTMARK_BINARY, arguments) {}

XProgramRun::XProgramRun(const std::vector<std::string>& environment, const std::string& command,
                         const std::string& arguments) {
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Nobody is left to see how it ends.
        EndWithTheTest(test, SIGKILL);
        // Set before the list is applied, so an entry can still replace or remove it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const std::string& entry : environment) {
            // Split at the first equals sign, so a value may hold more of them: "A=b=c" sets A to
            // "b=c".
            size_t equals = entry.find('=');
            if (equals == std::string::npos)
                unsetenv(entry.c_str());
            else
                setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
        int in = open("/dev/null", O_RDONLY);
        int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // With exec the program takes over the shell's pid; otherwise the signals and the status
        // would be those of the shell.
        std::string line = "exec " + command + " " + arguments;
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

XProgramRun::~XProgramRun() {
    if (Running()) StopChild(pid_);
}

bool XProgramRun::Running() {
    // waitpid hands out a child's status only once, so after that the answer comes from status_.
    if (pid_ <= 0 || status_ != -1) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // An exit code is kept as it is and a signal becomes 128 plus its number, as in a shell:
        // exit(3) gives 3, SIGSEGV (11) gives 139.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int XProgramRun::Wait(double timeoutSeconds) {
    const double deadline = Now() + timeoutSeconds;
    while (Running()) {
        if (Now() > deadline) {
            StopChild(pid_);
            // With both fields at -1, later calls to Running return false and later calls to Wait
            // return -1, and the destructor has nothing left to stop.
            status_ = -1;
            pid_ = -1;
            return -1;
        }
        SleepSeconds(0.02);
    }
    return status_;
}
