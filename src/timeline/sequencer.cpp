// Sequencer (placeholder: frames draw nothing until the timeline lands).
#include "timeline/sequencer.h"

void LoadSequence() {}

bool RunFrame() { return false; }
