// sway headless, grim, wtype and swaymsg for the tests that need a real Wayland
// compositor.
#include "support/wayland_server.h"
#include "support/test_support.h"

#include <X11/Xlib.h>
#include <wayland-client.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool OnPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The first entry of `dir` whose name starts with `prefix` and has no `.lock` end.
std::string FindSocket(const std::string& dir, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".lock") == std::string::npos) return entry.path().string();
    }
    return "";
}

// The integer after `"key":` at or after `from` in compact JSON; `fallback` when absent.
int IntAfter(const std::string& json, const std::string& key, size_t from, int fallback = 0) {
    size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos) return fallback;
    return std::atoi(json.c_str() + at + key.size() + 3);
}

// sway's tree without white space outside strings, so that fields read alike.
std::string Compact(const std::string& json) {
    std::string compact;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (c == '"' && (i == 0 || json[i - 1] != '\\')) inString = !inString;
        if (!inString && (c == ' ' || c == '\n' || c == '\t' || c == '\r')) continue;
        compact += c;
    }
    return compact;
}

void StopChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (double waited = 0; waited < 5; waited += 0.02) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        SleepSeconds(0.02);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The compositor's virtual pointer (a wlroots protocol, zwlr_virtual_pointer_v1): its
// interfaces written out as wayland-scanner would make them from the protocol's XML.
// While it exists the seat has a pointer, so that clients take one; its events are a
// real device's to the compositor (they move and show the cursor, give focus).
const wl_interface* const kNoTypes[8] = {};
extern const wl_interface virtualPointerInterface;
const wl_interface* const kCreateTypes[] = {&wl_seat_interface, &virtualPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", const_cast<const wl_interface**>(kCreateTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_interface virtualPointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0,
                                                     nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", const_cast<const wl_interface**>(kNoTypes)},
    {"motion_absolute", "uuuuu", const_cast<const wl_interface**>(kNoTypes)},
    {"button", "uuu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis", "uuf", const_cast<const wl_interface**>(kNoTypes)},
    {"frame", "", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_source", "u", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_stop", "uu", const_cast<const wl_interface**>(kNoTypes)},
    {"axis_discrete", "uufi", const_cast<const wl_interface**>(kNoTypes)},
    {"destroy", "", const_cast<const wl_interface**>(kNoTypes)},
};
const wl_interface virtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, virtualPointerManagerInterface.name) == 0)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &virtualPointerManagerInterface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4 };
constexpr uint32_t kLeftButton = 0x110;   // BTN_LEFT

// In a child process: connects, makes a virtual pointer and clicks with it for every
// "x y width height" line (a point in a layout of that size) read from `commands`,
// until they end. Returns when they end or on failure.
void HoldVirtualPointer(int commands) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return;
    Globals globals;
    static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) return;
    auto* pointer = reinterpret_cast<wl_proxy*>(
        wl_proxy_marshal_constructor(globals.manager, 0, &virtualPointerInterface, globals.seat, nullptr));
    wl_display_roundtrip(display);
    FILE* in = fdopen(commands, "r");
    unsigned x, y, width, height;
    uint32_t time = 0;
    while (in && std::fscanf(in, "%u %u %u %u", &x, &y, &width, &height) == 4) {
        wl_proxy_marshal(pointer, kMotionAbsolute, time += 10, x, y, width, height);
        wl_proxy_marshal(pointer, kFrame);
        wl_display_roundtrip(display);
        usleep(150000);   // the client sees the pointer over it before the press
        for (uint32_t state : {1u, 0u}) {
            wl_proxy_marshal(pointer, kButton, time += 10, kLeftButton, state);
            wl_proxy_marshal(pointer, kFrame);
            wl_display_roundtrip(display);
        }
    }
}

}  // namespace

std::string MissingWaylandTools() {
    std::string missing;
    for (const char* tool : {"sway", "swaymsg", "swaybg", "grim", "wtype"})
        if (!OnPath(tool)) missing += std::string(tool) + " ";
    if (!OnPath("Xwayland")) missing += "Xwayland (Debian package xwayland) ";
    if (!OnPath("xhost")) missing += "xhost (Debian package x11-xserver-utils) ";
    return missing;
}

WaylandServer::~WaylandServer() { Stop(); }

bool WaylandServer::Start(int width, int height, int scale, std::string* error) {
    std::string pattern = (fs::temp_directory_path() / "driftmark-sway-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *error = "mkdtemp failed";
        return false;
    }
    dir_ = pattern;
    runtime_ = dir_ + "/runtime";
    fs::create_directories(runtime_);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                              fs::perms::group_read | fs::perms::others_read);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    const bool root = getuid() == 0;
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (root) {
        if (const passwd* nobody = getpwnam("nobody")) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        if (chown(runtime_.c_str(), uid, gid) != 0) {
            *error = "cannot hand " + runtime_ + " to nobody";
            return false;
        }
    }
    // Windows float at the size they ask for, centred, without borders, as on a
    // desktop, on black; full screen covers the output.
    layoutWidth_ = width / scale;
    layoutHeight_ = height / scale;
    std::ofstream(dir_ + "/config")
        << "output * resolution " << width << "x" << height << " position 0 0 scale " << scale << "\n"
        << "output * bg #000000 solid_color\n"
        << "default_border none\ndefault_floating_border none\n"
        << "for_window [title=\"^driftmark$\"] floating enable\n"
        << "xwayland enable\n"
        << "seat * hide_cursor 100\n";
    fs::permissions(dir_ + "/config", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);

    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        int log = open((dir_ + "/sway.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(log, 1);
        dup2(log, 2);
        if (root && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
        // Ended with the test, sway ends swaybg and XWayland as it goes.
        EndWithTheTest(test);
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", runtime_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        setenv("WLR_HEADLESS_OUTPUTS", "1", 1);
        execlp("sway", "sway", "-c", (dir_ + "/config").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const double deadline = Now() + 20.0;
    while (Now() < deadline && (waylandDisplay_.empty() || swaySocket_.empty())) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            *error = "sway exited at start:\n" + ReadFile(dir_ + "/sway.log");
            return false;
        }
        std::string wayland = FindSocket(runtime_, "wayland-");
        if (!wayland.empty()) waylandDisplay_ = fs::path(wayland).filename().string();
        swaySocket_ = FindSocket(runtime_, "sway-ipc.");
        SleepSeconds(0.05);
    }
    // The output is set up once sway answers on its socket.
    while (Now() < deadline && SwayMsg("-t get_outputs -r").find("\"current_mode\"") == std::string::npos)
        SleepSeconds(0.05);
    if (waylandDisplay_.empty() || swaySocket_.empty()) {
        *error = "sway opened no sockets within 20 s:\n" + ReadFile(dir_ + "/sway.log");
        Stop();
        return false;
    }
    // XWayland's display number is in sway's environment: a command sway runs tells it.
    SwayMsg("exec 'printf %s \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/display.txt\"'");
    while (Now() < deadline && xDisplay_.empty()) {
        xDisplay_ = ReadFile(runtime_ + "/display.txt");
        SleepSeconds(0.05);
    }
    if (xDisplay_.empty()) {
        *error = "sway gave no X display for XWayland:\n" + ReadFile(dir_ + "/sway.log");
        Stop();
        return false;
    }
    return LetThisUserOnX(deadline, error) && StartPointer(deadline, error);
}

// XWayland takes clients of the compositor's user only; the tests' user (root beside
// nobody) is let on by that user, through a command sway runs. Nothing connects before
// that command has ended: a connection refused meanwhile would be Xlib's "Authorization
// required" on the test's output, a false lead when a test fails for another reason.
bool WaylandServer::LetThisUserOnX(double deadline, std::string* error) {
    const passwd* self = getpwuid(getuid());
    if (!self) {
        *error = "this process's user has no name";
        return false;
    }
    // A script, as sway would take the ";" of a command line as its own separator.
    const std::string script = dir_ + "/xhost.sh";
    const std::string done = runtime_ + "/xhost.status";
    std::ofstream(script) << "xhost +si:localuser:" << self->pw_name << " >\"$XDG_RUNTIME_DIR/xhost.out\" 2>&1\n"
                          << "echo $? >\"$XDG_RUNTIME_DIR/xhost.status\"\n";
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    SwayMsg("exec " + Quoted("sh " + script));
    while (Now() < deadline && ReadFile(done).find('\n') == std::string::npos) SleepSeconds(0.05);
    const std::string status = ReadFile(done);
    if (status != "0\n") {
        *error = "xhost on XWayland's " + xDisplay_ + (status.empty() ? " did not end" : " failed") + ": " +
                 ReadFile(runtime_ + "/xhost.out") + "\n" + ReadFile(dir_ + "/sway.log");
        Stop();
        return false;
    }
    if (Display* x = XOpenDisplay(xDisplay_.c_str())) {
        XCloseDisplay(x);
        return true;
    }
    *error = "XWayland on " + xDisplay_ + " takes no clients after xhost:\n" + ReadFile(dir_ + "/sway.log");
    Stop();
    return false;
}

bool WaylandServer::StartPointer(double deadline, std::string* error) {
    // A socket, not a pipe: a write after the child's end gives an error, not SIGPIPE.
    int pipeFds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0) {
        *error = "socketpair failed";
        return false;
    }
    const pid_t test = getpid();
    pointerPid_ = fork();
    if (pointerPid_ == 0) {
        EndWithTheTest(test);
        close(pipeFds[1]);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("WAYLAND_DISPLAY", waylandDisplay_.c_str(), 1);
        HoldVirtualPointer(pipeFds[0]);
        _exit(0);
    }
    close(pipeFds[0]);
    pointerInput_ = pipeFds[1];
    auto hasPointer = [this] {
        return Compact(SwayMsg("-t get_seats -r")).find("\"type\":\"pointer\"") != std::string::npos;
    };
    while (Now() < deadline && !hasPointer()) SleepSeconds(0.05);
    if (hasPointer()) return true;
    *error = "no virtual pointer on sway's seat";
    Stop();
    return false;
}

void WaylandServer::Stop() {
    Freeze(false);
    if (pointerInput_ >= 0) close(pointerInput_);
    pointerInput_ = -1;
    if (pointerPid_ > 0) StopChild(pointerPid_);
    pointerPid_ = -1;
    if (pid_ > 0) StopChild(pid_);
    pid_ = -1;
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
    dir_.clear();
    waylandDisplay_.clear();
    swaySocket_.clear();
    xDisplay_.clear();
}

std::vector<std::string> WaylandServer::ClientEnvironment(bool withX) const {
    return {"WAYLAND_DISPLAY=" + waylandDisplay_, "XDG_RUNTIME_DIR=" + runtime_,
            withX ? "DISPLAY=" + xDisplay_ : "DISPLAY"};
}

std::string WaylandServer::Prefix() const {
    return "env XDG_RUNTIME_DIR=" + Quoted(runtime_) + " WAYLAND_DISPLAY=" + Quoted(waylandDisplay_) +
           " SWAYSOCK=" + Quoted(swaySocket_) + " ";
}

std::string WaylandServer::SwayMsg(const std::string& arguments) const {
    return Output(Prefix() + "swaymsg " + arguments + " 2>/dev/null");
}

Screenshot WaylandServer::Grab() const {
    Screenshot shot;
    std::string ppm = Output(Prefix() + "grim -t ppm - 2>/dev/null");
    int width = 0, height = 0, maximum = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &header) != 3 || maximum != 255)
        return shot;
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    if (width <= 0 || height <= 0 || ppm.size() < header + 1 + bytes) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.assign(ppm.begin() + header + 1, ppm.begin() + header + 1 + static_cast<std::ptrdiff_t>(bytes));
    return shot;
}

std::vector<WaylandWindow> WaylandServer::Windows(const std::string& title) const {
    std::vector<WaylandWindow> windows;
    std::string tree = Compact(SwayMsg("-t get_tree -r"));
    const std::string name = "\"name\":\"" + title + "\"";
    for (size_t at = tree.find(name); at != std::string::npos; at = tree.find(name, at + 1)) {
        // A window's node lists its "rect" before its name and its shell after it.
        size_t rect = tree.rfind("\"rect\":{", at);
        size_t shell = tree.find("\"shell\":\"", at);
        if (rect == std::string::npos || shell == std::string::npos) continue;
        WaylandWindow window;
        window.x = IntAfter(tree, "x", rect);
        window.y = IntAfter(tree, "y", rect);
        window.width = IntAfter(tree, "width", rect);
        window.height = IntAfter(tree, "height", rect);
        shell += 9;
        window.shell = tree.substr(shell, tree.find('"', shell) - shell);
        windows.push_back(window);
    }
    return windows;
}

void WaylandServer::ClickAt(int x, int y) const {
    std::string line = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(layoutWidth_) + " " +
                       std::to_string(layoutHeight_) + "\n";
    if (send(pointerInput_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return;
    SleepSeconds(0.5);
}

void WaylandServer::Freeze(bool frozen) const {
    if (pid_ > 0) kill(pid_, frozen ? SIGSTOP : SIGCONT);
}

void WaylandServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void WaylandServer::PressKey(const std::string& key) const {
    // wtype brings a keyboard of its own: it waits a moment before typing, so that the
    // window has taken the new keyboard and its focus before the key comes.
    Output(Prefix() + "wtype -s 1000 -k " + Quoted(key) + " 2>/dev/null");
}
