// Child processes fed through a pipe: the capture hands its frames to an encoder.
//
// Programs are started from an argument vector with posix_spawn, never through a
// shell, so no part of an argument (a file name given on the command line) can change
// what runs. SIGPIPE is ignored once a pipe exists: a child that dies shows up as a
// failed write, not as the end of this process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace driftmark {

// Full path of an executable named `name` on $PATH; empty when there is none.
std::string FindProgram(const std::string& name);

struct ChildProcess {
    int pid = -1;
    int input = -1;   // write end of the child's standard input; -1 when it reads /dev/null
};

// Starts arguments[0] (a path, or a name searched on $PATH) with the rest as its
// arguments. With pipeInput its standard input is a new pipe (child->input), else
// /dev/null; standard output and error are this process's. False with a reason.
bool StartProcess(const std::vector<std::string>& arguments, bool pipeInput, ChildProcess* child,
                  std::string* error);

// Writes all of data to the child's input; false when the child has gone.
bool WriteToProcess(ChildProcess* child, const void* data, size_t size);

// Closes the child's input and waits for it. The exit status, or -1 when it was
// killed by a signal or never started.
int FinishProcess(ChildProcess* child);

}  // namespace driftmark
