// Faults made on purpose, for the crash report's tests: the Linux suite's child
// processes and the Windows build's faultchild.exe run the same ones. A write through
// a bad pointer (address 0x10), and a stack overflow by a recursion the compiler
// cannot fold away.
#pragma once

#include <cstdint>

inline volatile uintptr_t deliberateBadAddress = 0x10;
inline volatile bool keepRecursing = true;

inline void WriteThroughABadPointer() { *reinterpret_cast<volatile int*>(deliberateBadAddress) = 1; }

inline int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (!keepRecursing) return 0;
    return Recurse(depth + 1) + frame[0];
}

inline void OverflowTheStack() { Recurse(0); }
