// Faults on purpose, for the Windows crash report's test under Wine: installs the
// report as the program does (stderr, and the log "child.log"), then faults as its
// argument says. Not part of the download.
//
//   faultchild.exe write | thread-write | overflow | thread-overflow | abort
#include "platform/crash_report.h"
#include "platform/thread.h"
#include "support/deliberate_faults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace driftmark;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: faultchild.exe write | thread-write | overflow | thread-overflow | abort\n");
        return 2;
    }
    PlatformSetCrashLogFile("child.log");
    PlatformInstallCrashReport("the fault test");
    if (std::strcmp(argv[1], "write") == 0) WriteThroughABadPointer();
    else if (std::strcmp(argv[1], "thread-write") == 0) PlatformStartThread("dm-faulty", WriteThroughABadPointer).join();
    else if (std::strcmp(argv[1], "overflow") == 0) OverflowTheStack();
    else if (std::strcmp(argv[1], "thread-overflow") == 0) PlatformStartThread("dm-overflow", OverflowTheStack).join();
    else if (std::strcmp(argv[1], "abort") == 0) std::abort();
    else return 2;
    return 0;
}
