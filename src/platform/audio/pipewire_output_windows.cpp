// No PipeWire on Windows: the show always plays through SDL's audio device (WASAPI or
// DirectSound), and this stream never opens.
#include "platform/audio/pipewire_output.h"

namespace driftmark {

bool PipeWireOutputOpen(int, int, int, PipeWireFill) { return false; }
void PipeWireOutputClose() {}
bool PipeWireOutputIsOpen() { return false; }
int PipeWireOutputCycleFrames() { return 0; }
bool PipeWireOutputStopped() { return false; }
void PipeWireOutputLock() {}
void PipeWireOutputUnlock() {}

}  // namespace driftmark
