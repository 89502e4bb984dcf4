// A private sound server for tests and benchmarks: PulseAudio, or PipeWire with
// WirePlumber and pipewire-pulse (the PulseAudio protocol on PipeWire). One null sink,
// its own runtime directory and sockets, no hardware: started and stopped by the
// fixture, nothing of the machine's own sound set-up touched. The sink's monitor
// recorded with parec and time-stamped on the steady clock; and a load generator that
// keeps every core busy.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class SoundServerKind { PulseAudio, PipeWire };

const char* SoundServerName(SoundServerKind kind);   // "PulseAudio", "PipeWire"

// Empty when that server and the tools the fixture uses are installed; else what is
// missing.
std::string SoundServerMissing(SoundServerKind kind);

// The server this machine has: PulseAudio where its daemon is installed, else PipeWire.
SoundServerKind InstalledSoundServer();

class SoundServer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Starts the server and waits until its PulseAudio socket answers and the null
    // sink is the default.
    explicit SoundServer(SoundServerKind kind = InstalledSoundServer());
    ~SoundServer();  // stops it (if still running) and removes its directory
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    SoundServerKind kind() const { return kind_; }

    // "unix:/…/native", for PULSE_SERVER (pipewire-pulse serves it on PipeWire).
    std::string address() const { return "unix:" + socket_; }
    // Environment for a program that should play through this server with SDL's
    // PulseAudio back end: "NAME=value …".
    std::string environment() const;
    // The same with SDL's PipeWire back end (PipeWire only).
    std::string pipeWireEnvironment() const;
    // A desktop session's: both of PipeWire's sockets reachable and no back end chosen,
    // so SDL takes its own first choice (PipeWire only).
    std::string desktopEnvironment() const;
    // Sets PULSE_SERVER and SDL_AUDIODRIVER in this process.
    void UseInThisProcess() const;

    // Ends the server at once (SIGKILL, every process of it), as a crash would.
    void Kill();

private:
    void StartPulseAudio();
    void StartPipeWire();
    bool WaitForSocket(const char* what);

    SoundServerKind kind_;
    std::string dir_;
    std::string socket_;
    std::string error_;
    pid_t pid_ = -1;   // PipeWire: the leader of the server's process group
};

// Records the null sink's monitor (s16 stereo at the server's rate) from construction to
// Stop. Each block parec hands over is stamped with the steady clock. A block never
// arrives before its frames were played, so the earliest arrivals of each second lie on
// one line: when each recorded frame was heard. The line's slope is the sink's own
// sample clock against the steady clock, which is not the nominal rate (the null sink
// runs some hundred parts per million fast); taking the nominal rate instead would show
// that as a drift of whatever is compared with the recording.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    bool ok() const { return pid_ > 0; }
    // Waits until the monitor delivers (up to `seconds`); false when it never does.
    bool WaitUntilRecording(double seconds = 10) const;
    void Stop();

    // Interleaved stereo frames recorded so far (call after Stop).
    const std::vector<int16_t>& samples() const { return samples_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / SoundServer::kChannels; }

    // Steady-clock seconds at which recorded frame `frame` reached the monitor, and
    // the recorded frame reaching it at `seconds` (call after Stop).
    double FrameSeconds(double frame) const;
    double FrameAt(double seconds) const;
    // How much faster than the nominal rate the sink played, against the steady clock
    // (0.0002: 200 parts per million fast).
    double SampleClockError() const { return -slope_; }

private:
    struct Arrival {
        double seconds;  // steady clock when a block had arrived
        int64_t frames;  // frames recorded up to its end
    };
    void Read();
    void FitTimeline();

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::vector<int16_t> samples_;
    std::atomic<int64_t> received_{0};  // frames so far, readable while recording
    std::vector<Arrival> arrivals_;
    // When frame 0 arrived, by the nominal rate, as a line over the arrival time t:
    // start_ + slope_ · (t − startSeconds_).
    double startSeconds_ = 0;
    double start_ = 0;
    double slope_ = 0;
};

// Spins `threads` threads (default: one per core) until destroyed.
class CpuLoad {
public:
    explicit CpuLoad(unsigned threads = 0);
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Seconds of the steady clock (CLOCK_MONOTONIC), as the program's test trace writes them.
double SteadySeconds();
