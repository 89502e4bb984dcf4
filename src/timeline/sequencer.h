// Sequencer and scene dispatcher: the timeline script, read once, and the per-frame
// dispatch of the music clock to the scenes.
#pragma once

// Reads "./data/script/sequencer.ini" (first loading stage).
void LoadSequence();

// Renders one frame of the timeline; true once the end row has been reached.
bool RunFrame();
