// Background runs over fork and exec.
#include "show/background_run.h"

#include "support/test_support.h"
#include "support/x_server.h"   // Now, SleepSeconds

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

// The constructor forks and execs the program with its streams redirected, and the parent returns
// at once with the child's pid. status_ stays -1 until Wait reaps the child, after which further
// calls to Wait return the stored status straight away. A test typically holds back with
// WaitForLog until demo.log shows the moment it wants, acts on pid(), then hands Wait's raw status
// to ExitedWith, KilledBy or Describe, which treat -1 as not ended. The log and both output files
// are relative paths, so parent and child must share the current directory.
BackgroundRun::BackgroundRun(const std::vector<std::string>& environment, const std::string& arguments) {
    std::vector<std::string> args{DRIFTMARK_BINARY};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) args.push_back(word);
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ != 0) return;
    // Nobody is left to read how it ends.
    EndWithTheTest(test, SIGKILL);
    int out = open("run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // fork copied from the test; 127 is the shell's code for a command not found.
    _exit(127);
}

BackgroundRun::~BackgroundRun() {
    // A reaped pid may already belong to another process, so a stored status rules out the kill.
    // After a failed fork pid_ is -1, which kill would take as every process it may signal.
    if (status_ == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int BackgroundRun::Wait(double timeoutSeconds) {
    const double deadline = Now() + timeoutSeconds;
    while (status_ == -1) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (Now() > deadline) return -1;
        SleepSeconds(0.01);
    }
    return status_;
}

bool ExitedWith(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool KilledBy(int status, int signal) { return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::string Describe(int status) {
    if (status == -1) return "still running (timed out)";
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "killed by signal " + std::to_string(WTERMSIG(status)) + (WCOREDUMP(status) ? " (core dumped)" : "");
}

bool WaitForLog(const std::string& text, double timeoutSeconds) {
    const double deadline = Now() + timeoutSeconds;
    while (ReadFile("demo.log").find(text) == std::string::npos) {
        if (Now() > deadline) return false;
        SleepSeconds(0.02);
    }
    return true;
}
