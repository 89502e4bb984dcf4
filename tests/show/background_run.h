// The program run in the background, so a test can act on it while it plays (send it
// a signal, kill its encoder) and then read how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

constexpr double kRunTimeout = 120.0;

// The program started in the current directory with extra environment settings
// ("NAME=value"); stdout and stderr go to run.out and run.err. No core dump is written:
// a test that ends it by a fault would otherwise leave the whole heap on disk.
class BackgroundRun {
public:
    BackgroundRun(const std::vector<std::string>& environment, const std::string& arguments);
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;
    ~BackgroundRun();   // kills it if it still runs

    pid_t pid() const { return pid_; }

    // The raw wait status, or -1 when it outlived timeoutSeconds (it is then killed).
    int Wait(double timeoutSeconds = kRunTimeout);

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

bool ExitedWith(int status, int code);
bool KilledBy(int status, int signal);

// "exit status 1", "killed by signal 11", ... for a failure message.
std::string Describe(int status);

// Polls demo.log until it holds `text`.
bool WaitForLog(const std::string& text, double timeoutSeconds = kRunTimeout);
