// Private PulseAudio daemon, monitor recording and CPU load for the sound tests.
//
// The daemon runs as a user daemon (also as root, as on CI) with HOME and
// XDG_RUNTIME_DIR in a temporary directory, no default script, and a script of its own:
// one null sink at 44.1 kHz stereo and a socket with anonymous access.
#include "support/pulse_server.h"

#include "platform/process_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// Runs a sound daemon in a temporary directory, records its null sink through parec and relates
// recorded frames to steady-clock seconds. PulseServer writes the script, spawns the daemon and
// polls its socket, leaving a message in error_ on failure. MonitorRecording has a reader thread
// that appends samples and arrival times; Stop ends parec, joins that thread and only then fits
// the line that FrameSeconds and FrameAt use, so both need Stop first. CpuLoad is separate and
// just keeps threads busy.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// This process's environment with `overrides` ("NAME=value") put in place of their names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> result = overrides;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // The name keeps its "=", so an override of "HOME=" replaces HOME but leaves a variable
        // such as HOMEPAGE alone.
        std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides) replaced |= o.compare(0, name.size(), name) == 0;
        if (!replaced) result.push_back(text);
    }
    return result;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn is done. The closing null ends the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `args` with stdout on `outFd` (or `outPath`) and stderr on `errPath`.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int outFd,
            const std::string& outPath, const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    // posix_spawnp returns an error number, not -1; callers get -1 for every failed start.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Connecting proves that a server is listening, which the mere presence of the socket file would
// not.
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
        // A true result also means the child has been reaped, so its pid must not be signalled or
        // waited for again. The check comes before the deadline test and so runs at least once.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Allows five seconds for an orderly exit before SIGKILL. The child is reaped on both paths, so no
// zombie stays behind.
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

std::string PulseToolsMissing() {
    std::string missing;
    for (const char* tool : {"pulseaudio", "pactl", "parec"})
        if (FindProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

PulseServer::PulseServer() {
    std::string pattern = (fs::temp_directory_path() / "driftmark-pulse-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the pattern becomes the directory's name only on
    // success. Until then dir_ stays empty and the destructor removes nothing.
    if (!mkdtemp(pattern.data())) {
        error_ = "mkdtemp failed";
        return;
    }
    dir_ = pattern;
    fs::create_directories(dir_ + "/runtime");
    fs::permissions(dir_ + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    socket_ = dir_ + "/runtime/native";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // daemon reads the script.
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
    // Up to 1000 tries 10 ms apart give the daemon at least ten seconds, while an early exit is
    // noticed at once.
    for (int i = 0; i < 1000 && !SocketAnswers(socket_); ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is already reaped; clearing the pid keeps the destructor from signalling a
            // number that may belong to another process.
            pid_ = -1;
            error_ = "pulseaudio exited at start: " + dir_ + "/server.log";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!SocketAnswers(socket_)) error_ = "pulseaudio socket does not answer: " + dir_ + "/server.log";
}

PulseServer::~PulseServer() {
    // The daemon goes first, since it has its log and socket in the directory removed next.
    if (pid_ > 0) EndChild(pid_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

std::string PulseServer::environment() const {
    return "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=" + address();
}

void PulseServer::UseInThisProcess() const {
    // The 1 overwrites existing values, including the dummy driver that the headless test
    // environment sets.
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", address().c_str(), 1);
}

void PulseServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Makes a second Kill do nothing and leaves the destructor only the directory to remove.
    pid_ = -1;
}

MonitorRecording::MonitorRecording(const PulseServer& server) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = Spawn({"parec", "--server=" + server.address(), "--device=show.monitor", "--raw",
                  "--format=s16le", "--rate=" + std::to_string(PulseServer::kRate),
                  "--channels=" + std::to_string(PulseServer::kChannels), "--latency-msec=5"},
                 EnvironmentWith({}), pipeFds[1], "", "/dev/null");
    // The child must hold the only write end: with this copy open, the reader would never see end
    // of file and Stop would hang in join.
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
    const size_t frameBytes = PulseServer::kChannels * 2;
    for (;;) {
        ssize_t got = read(fd_, block, sizeof block);
        // Stamped before the copying below, so that this work does not count as arrival delay.
        double now = SteadySeconds();
        if (got <= 0) break;
        pending.insert(pending.end(), block, block + got);
        // A read may end inside a frame, so the remainder waits in pending. With 4-byte frames,
        // 8190 bytes give 8188 whole ones, or 4094 samples, and 2 bytes carried over.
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
    // Polls received_ rather than samples_, which the reader thread may be resizing at that
    // moment.
    while (received_ == 0 && SteadySeconds() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return received_ > 0;
}

void MonitorRecording::Stop() {
    if (pid_ <= 0) return;
    // The order matters: parec's exit closes the pipe, which ends the reader's loop; only after
    // the join is it right to close fd_ and read arrivals_.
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
        // A block stamped 10.5 s that brings the total to 22050 frames at 44100 Hz puts frame 0 at
        // 10.0 s. Delays only push this later, hence the minimum below.
        return a.seconds - static_cast<double>(a.frames) / PulseServer::kRate;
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
            // The second pass drops points more than 1 ms above the first line. A mean-fitted line
            // has some point on or below it, so n cannot reach zero.
            if (pass == 1 && y > start_ + slope_ * x + 0.001) continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        double d = n * sxx - sx * sx;
        // With fewer than three points, or all at one time, the slope stays 0 and start_ becomes
        // their mean.
        double slope = n >= 3 && d > 0 ? (n * sxy - sx * sy) / d : 0;
        start_ = (sy - slope * sx) / n;
        slope_ = slope;
    }
    for (const Arrival& a : arrivals_)
        start_ = std::min(start_, startOf(a) - slope_ * (a.seconds - startSeconds_));
}

// Solves t = start_ + slope_ · (t − startSeconds_) + frame / rate for t.
double MonitorRecording::FrameSeconds(double frame) const {
    return (start_ - slope_ * startSeconds_ + frame / PulseServer::kRate) / (1 - slope_);
}

double MonitorRecording::FrameAt(double seconds) const {
    // Inverse of FrameSeconds. The result is fractional and not clamped: times before the
    // recording give negative frames.
    return (seconds - start_ - slope_ * (seconds - startSeconds_)) * PulseServer::kRate;
}

CpuLoad::CpuLoad(unsigned threads) {
    // hardware_concurrency may return 0 when the count is unknown; one thread still runs then.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] {
            // volatile obliges the compiler to carry out the arithmetic, whose result nobody
            // reads.
            volatile double sink = 1;
            while (!stop_.load(std::memory_order_relaxed))
                for (int k = 0; k < 10000; ++k) sink = sink * 1.0000001 + 1e-9;
        });
}

CpuLoad::~CpuLoad() {
    // Must precede the joins, as the workers loop until they see the flag, checked once per 10000
    // steps.
    stop_ = true;
    for (std::thread& t : threads_) t.join();
}
