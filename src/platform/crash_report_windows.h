// Windows only: the thread name the crash report prints for the calling thread (the
// report cannot ask the system for it safely while the process is failing).
#pragma once

namespace driftmark {

void PlatformSetCrashThreadName(const char* name);

}  // namespace driftmark
