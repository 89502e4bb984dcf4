// Child processes through posix_spawnp with an argument vector and a pipe.
#include "platform/process_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Finds programs, starts them and feeds them through a pipe. StartProcess fills a ChildProcess
// with the pid and the pipe's write end, WriteToProcess blocks until all its data is in the pipe,
// and FinishProcess closes the pipe and collects the exit status. The -1 values in ChildProcess
// mark what is not open or not running, so the calls must come in that order.
extern char** environ;

namespace driftmark {

namespace {

constexpr int kPipeBytes = 1 << 20;

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets an empty last entry count as the current directory: in "/usr/bin:" (9 characters)
    // the second round starts at 9, finds an empty name and tries ".".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat info;
        // Directories can pass the X_OK test too, hence the check for a regular file.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

bool StartProcess(const std::vector<std::string>& arguments, bool pipeInput, ChildProcess* child,
                  std::string* error) {
    *child = ChildProcess();
    if (arguments.empty()) {
        *error = "no program to start";
        return false;
    }
    int fds[2] = {-1, -1};
    if (pipeInput) {
        // Close-on-exec keeps the write end out of the child, which would otherwise never see its
        // input end; the dup2 onto 0 yields a descriptor without the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            *error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        signal(SIGPIPE, SIG_IGN);
        // A frame is megabytes: a larger pipe (as far as the system allows, 1 MB by
        // default) takes it in fewer writes and wakes the reader less often.
        fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput)
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The error number is returned, not left in errno.
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the read end still open here, writes after the child's death would not fail.
    if (pipeInput) close(fds[0]);
    if (result != 0) {
        if (pipeInput) close(fds[1]);
        *error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return false;
    }
    child->pid = pid;
    child->input = pipeInput ? fds[1] : -1;
    return true;
}

bool WriteToProcess(ChildProcess* child, const void* data, size_t size) {
    if (child->input < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped.
        ssize_t written = write(child->input, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int FinishProcess(ChildProcess* child) {
    // Closed before the wait: a child that reads to the end of its input would otherwise never
    // exit.
    if (child->input >= 0) close(child->input);
    child->input = -1;
    if (child->pid <= 0) return -1;
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child->pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A second call then returns -1 instead of waiting on a pid that may have been reused.
    child->pid = -1;
    if (waited < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace driftmark
