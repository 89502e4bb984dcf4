// The program's own main, compiled once more under another name so the frame-time
// harness runs exactly what the program runs.
#define main DriftmarkMain
#include "shows/main.cpp"

using namespace driftmark;
