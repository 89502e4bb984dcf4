// Playback straight into a PipeWire graph, for a desktop where SDL would play through
// PipeWire's own protocol.
//
// SDL's PipeWire back end fills each graph cycle from an ordinary thread and queues
// nothing ahead, so that thread has one cycle (23 ms at PipeWire's default quantum) to
// run, and a busy machine often does not give it that. This stream is filled in
// PipeWire's real-time thread, at the moment the graph asks, from audio the program
// decoded seconds ahead: the same place the PulseAudio server of a PipeWire desktop
// fills from.
//
// The fill function writes the whole buffer it is given (silence where it has nothing).
// It runs on that real-time thread under the output lock, a priority-inheriting mutex,
// so a main thread holding it briefly cannot keep the graph waiting behind the rest of
// the machine.
#pragma once

#include <cstdint>

namespace driftmark {

using PipeWireFill = void (*)(uint8_t* out, int length);

// Connects a 16-bit stream of `channels` at `rate` to the default sink, asking the
// graph for cycles of `latencyFrames`, and waits (up to two seconds) until it streams.
// False when no PipeWire server answers or the stream fails to start; nothing is left
// open then.
bool PipeWireOutputOpen(int rate, int channels, int latencyFrames, PipeWireFill fill);
void PipeWireOutputClose();  // waits for a running fill

bool PipeWireOutputIsOpen();

// Frames the graph asked for in its last cycle; 0 before the first.
int PipeWireOutputCycleFrames();

// True once the server went away or the stream failed.
bool PipeWireOutputStopped();

void PipeWireOutputLock();
void PipeWireOutputUnlock();

}  // namespace driftmark
