// Private sound server, monitor recording and CPU load for the sound tests.
//
// Both servers run as user daemons (also as root, as on CI) with HOME, XDG_RUNTIME_DIR
// and the XDG configuration in a temporary directory. PulseAudio gets no default
// script but one of its own: a null sink at 44.1 kHz stereo and a socket with anonymous
// access. PipeWire runs with WirePlumber and pipewire-pulse under a D-Bus session of its
// own (WirePlumber needs one), in a process group that is ended as a whole; its graph
// runs at 44.1 kHz so that nothing is resampled, at PipeWire's default quantum, WirePlumber looks at no device (ALSA,
// Bluetooth, cameras stay the desktop's), and the null sink comes through the
// PulseAudio protocol.
#include "support/sound_server.h"

#include "platform/process_pipe.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace driftmark;

extern char** environ;

namespace fs = std::filesystem;

namespace {

// This process's environment with `overrides` ("NAME=value") put in place of their names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> result = overrides;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides) replaced |= o.compare(0, name.size(), name) == 0;
        if (!replaced) result.push_back(text);
    }
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `args` with stdout on `outFd` (or `outPath`) and stderr on `errPath` (or on
// stdout when that is empty), in a process group of its own when `ownGroup` is set.
// The child ends with the test (EndWithTheTest). Between fork and exec only
// async-signal-safe calls: everything it needs is made before the fork.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int outFd,
            const std::string& outPath, const std::string& errPath, bool ownGroup = false) {
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (ownGroup) setpgid(0, 0);
    EndWithTheTest(test);
    const int in = open("/dev/null", O_RDONLY);
    const int out = outFd >= 0 ? outFd : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = errPath.empty() ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

bool SocketAnswers(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Waits up to `seconds` for the child to exit; true when it did.
bool WaitExit(pid_t pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    if (!WaitExit(pid, 5)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

std::string Missing(const std::vector<const char*>& tools) {
    std::string missing;
    for (const char* tool : tools)
        if (FindProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// pactl against the server; true when it succeeded. Its output in *output.
bool Pactl(const std::string& address, std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), {"pactl", "--server=" + address});
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t pid = Spawn(args, EnvironmentWith({}), pipeFds[1], "", "/dev/null");
    close(pipeFds[1]);
    std::string text;
    char buffer[1024];
    ssize_t got;
    while (pid > 0 && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    if (output) *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const char* SoundServerName(SoundServerKind kind) {
    return kind == SoundServerKind::PulseAudio ? "PulseAudio" : "PipeWire";
}

std::string SoundServerMissing(SoundServerKind kind) {
    if (kind == SoundServerKind::PulseAudio) return Missing({"pulseaudio", "pactl", "parec"});
    return Missing({"pipewire", "wireplumber", "pipewire-pulse", "dbus-run-session", "pactl", "parec"});
}

SoundServerKind InstalledSoundServer() {
    return FindProgram("pulseaudio").empty() ? SoundServerKind::PipeWire : SoundServerKind::PulseAudio;
}

SoundServer::SoundServer(SoundServerKind kind) : kind_(kind) {
    std::string missing = SoundServerMissing(kind);
    if (!missing.empty()) {
        error_ = std::string(SoundServerName(kind)) + " not installed: " + missing;
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "driftmark-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "mkdtemp failed";
        return;
    }
    dir_ = pattern;
    fs::create_directories(dir_ + "/runtime");
    fs::permissions(dir_ + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    if (kind == SoundServerKind::PulseAudio)
        StartPulseAudio();
    else
        StartPipeWire();
}

void SoundServer::StartPulseAudio() {
    socket_ = dir_ + "/runtime/native";
    std::ofstream(dir_ + "/server.pa")
        << "load-module module-null-sink sink_name=show rate=" << kRate << " channels=" << kChannels
        << "\nset-default-sink show\n"
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_ << "\n";
    std::vector<std::string> env = EnvironmentWith(
        {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_ + "/runtime", "XDG_CONFIG_HOME=" + dir_,
         "XDG_STATE_HOME=" + dir_, "PULSE_RUNTIME_PATH=" + dir_ + "/runtime"});
    // -n: no default script; --system=no with our own HOME lets root run a user daemon.
    pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                  "--use-pid-file=no", "--disallow-exit=yes", "--log-target=stderr",
                  "-F", dir_ + "/server.pa"},
                 env, -1, "/dev/null", dir_ + "/server.log");
    if (pid_ < 0) {
        error_ = "cannot start pulseaudio";
        return;
    }
    WaitForSocket("pulseaudio");
}

void SoundServer::StartPipeWire() {
    const std::string runtime = dir_ + "/runtime";
    socket_ = runtime + "/pulse/native";
    // PipeWire runs its whole graph at the smallest latency any client asks for, and
    // the recorder asks for 5 ms: the graph keeps PipeWire's default quantum instead, so
    // that the show plays as on a desktop and the recorder does not change it.
    WriteText(dir_ + "/config/pipewire/pipewire.conf.d/50-graph.conf",
              "context.properties = {\n  default.clock.rate = " + std::to_string(kRate) +
                  "\n  default.clock.allowed-rates = [ " + std::to_string(kRate) + " ]\n" +
                  "  default.clock.quantum = 1024\n  default.clock.min-quantum = 1024\n}\n");
    WriteText(dir_ + "/config/wireplumber/main.lua.d/51-no-devices.lua",
              "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n");
    WriteText(dir_ + "/config/wireplumber/bluetooth.lua.d/51-no-devices.lua", "bluez_monitor.enabled = false\n");
    std::vector<std::string> env = EnvironmentWith(
        {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + runtime, "PIPEWIRE_RUNTIME_DIR=" + runtime,
         "XDG_CONFIG_HOME=" + dir_ + "/config", "XDG_STATE_HOME=" + dir_ + "/state",
         "XDG_DATA_HOME=" + dir_ + "/data", "PULSE_RUNTIME_PATH=" + runtime + "/pulse",
         "DBUS_SESSION_BUS_ADDRESS=", "DISPLAY=", "WAYLAND_DISPLAY="});
    // WirePlumber and pipewire-pulse connect once the daemon's socket is there.
    const std::string script =
        "pipewire & "
        "while [ ! -S \"$PIPEWIRE_RUNTIME_DIR/pipewire-0\" ]; do sleep 0.05; done; "
        "wireplumber & pipewire-pulse & wait";
    // The group's leader takes the group with it when it is told to end (by the test's
    // end, EndWithTheTest): the servers and the bus would otherwise outlive the test.
    const std::string leader = "trap 'trap - TERM; kill 0' TERM; dbus-run-session -- sh -c \"$1\" & wait";
    pid_ = Spawn({"sh", "-c", leader, "sh", script}, env, -1, dir_ + "/server.log", "", true);
    if (pid_ < 0) {
        error_ = "cannot start pipewire";
        return;
    }
    if (!WaitForSocket("pipewire-pulse")) return;
    const std::string rate = "rate=" + std::to_string(kRate);
    const std::string channels = "channels=" + std::to_string(kChannels);
    // On a busy machine pipewire-pulse answers on its socket a moment before it can make
    // a sink, and the new sink a moment before it can be made the default: each step is
    // tried again for a while.
    auto retried = [&](const std::vector<std::string>& args) {
        for (int i = 0; i < 50; ++i) {
            if (Pactl(address(), args)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    if (!retried({"load-module", "module-null-sink", "sink_name=show", rate, channels}) ||
        !retried({"set-default-sink", "show"})) {
        error_ = "pipewire-pulse made no null sink: " + dir_ + "/server.log";
        return;
    }
    // WirePlumber makes it the default a moment later; SDL's PipeWire back end plays there.
    std::string info;
    for (int i = 0; i < 500; ++i) {
        if (Pactl(address(), {"info"}, &info) && info.find("Default Sink: show\n") != std::string::npos) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "the null sink never became PipeWire's default: " + dir_ + "/server.log";
}

bool SoundServer::WaitForSocket(const char* what) {
    for (int i = 0; i < 1500 && !SocketAnswers(socket_); ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = std::string(what) + " exited at start: " + dir_ + "/server.log";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (SocketAnswers(socket_)) return true;
    error_ = std::string(what) + " socket does not answer: " + dir_ + "/server.log";
    return false;
}

SoundServer::~SoundServer() {
    if (pid_ > 0) {
        if (kind_ == SoundServerKind::PipeWire) kill(-pid_, SIGTERM);
        EndChild(pid_);
        if (kind_ == SoundServerKind::PipeWire) kill(-pid_, SIGKILL);
    }
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

std::string SoundServer::environment() const {
    return "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=" + address();
}

std::string SoundServer::pipeWireEnvironment() const {
    return "SDL_AUDIODRIVER=pipewire PIPEWIRE_RUNTIME_DIR=" + dir_ + "/runtime";
}

std::string SoundServer::desktopEnvironment() const {
    return "SDL_AUDIODRIVER= PULSE_SERVER=" + address() + " PIPEWIRE_RUNTIME_DIR=" + dir_ + "/runtime";
}

void SoundServer::UseInThisProcess() const {
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", address().c_str(), 1);
}

void SoundServer::Kill() {
    if (pid_ <= 0) return;
    kill(kind_ == SoundServerKind::PipeWire ? -pid_ : pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

MonitorRecording::MonitorRecording(const SoundServer& server) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = Spawn({"parec", "--server=" + server.address(), "--device=show.monitor", "--raw",
                  "--format=s16le", "--rate=" + std::to_string(SoundServer::kRate),
                  "--channels=" + std::to_string(SoundServer::kChannels), "--latency-msec=5"},
                 EnvironmentWith({}), pipeFds[1], "", "/dev/null");
    close(pipeFds[1]);
    fd_ = pipeFds[0];
    if (pid_ < 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    reader_ = std::thread([this] { Read(); });
}

MonitorRecording::~MonitorRecording() { Stop(); }

void MonitorRecording::Read() {
    std::vector<char> pending;
    char block[8192];
    const size_t frameBytes = SoundServer::kChannels * 2;
    for (;;) {
        ssize_t got = read(fd_, block, sizeof block);
        double now = SteadySeconds();
        if (got <= 0) break;
        pending.insert(pending.end(), block, block + got);
        size_t whole = pending.size() / frameBytes * frameBytes;
        size_t before = samples_.size();
        samples_.resize(before + whole / 2);
        std::memcpy(samples_.data() + before, pending.data(), whole);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
        arrivals_.push_back({now, frames()});
        received_ = frames();
    }
}

bool MonitorRecording::WaitUntilRecording(double seconds) const {
    double until = SteadySeconds() + seconds;
    while (received_ == 0 && SteadySeconds() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return received_ > 0;
}

void MonitorRecording::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (reader_.joinable()) reader_.join();
    waitpid(pid_, nullptr, 0);
    close(fd_);
    pid_ = -1;
    FitTimeline();
}

// The last frame of a block had arrived by its time stamp, so frame 0 by that time less
// the frames before it at the nominal rate; the earliest of these per second, with a
// line through them, once more without the seconds well above the first line (parec's
// thread held up for a whole second), and then moved down onto the earliest.
void MonitorRecording::FitTimeline() {
    if (arrivals_.empty()) return;
    auto startOf = [](const Arrival& a) {
        return a.seconds - static_cast<double>(a.frames) / SoundServer::kRate;
    };
    std::vector<std::pair<double, double>> earliest;  // {seconds, start}, one per second
    for (const Arrival& a : arrivals_) {
        if (earliest.empty() || a.seconds >= earliest.back().first + 1.0)
            earliest.emplace_back(a.seconds, startOf(a));
        else
            earliest.back().second = std::min(earliest.back().second, startOf(a));
    }
    startSeconds_ = earliest.front().first;
    start_ = earliest.front().second;
    slope_ = 0;
    for (int pass = 0; pass < 2; ++pass) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [t, y] : earliest) {
            double x = t - startSeconds_;
            if (pass == 1 && y > start_ + slope_ * x + 0.001) continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        double d = n * sxx - sx * sx;
        double slope = n >= 3 && d > 0 ? (n * sxy - sx * sy) / d : 0;
        start_ = (sy - slope * sx) / n;
        slope_ = slope;
    }
    for (const Arrival& a : arrivals_)
        start_ = std::min(start_, startOf(a) - slope_ * (a.seconds - startSeconds_));
}

// Solves t = start_ + slope_ · (t − startSeconds_) + frame / rate for t.
double MonitorRecording::FrameSeconds(double frame) const {
    return (start_ - slope_ * startSeconds_ + frame / SoundServer::kRate) / (1 - slope_);
}

double MonitorRecording::FrameAt(double seconds) const {
    return (seconds - start_ - slope_ * (seconds - startSeconds_)) * SoundServer::kRate;
}

CpuLoad::CpuLoad(unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] {
            volatile double sink = 1;
            while (!stop_.load(std::memory_order_relaxed))
                for (int k = 0; k < 10000; ++k) sink = sink * 1.0000001 + 1e-9;
        });
}

CpuLoad::~CpuLoad() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
}
