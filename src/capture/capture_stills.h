// Stills pass for the content builder: the demo renders the show's stills
// ("./data/screenshot/scene01.jpg" ...) itself. Each is its scene at its first frame,
// without the picture cross-fades and without the frame overlay, 800 x 600, written top
// row first under the still's file name in DIR.
//
// The run is the normal one up to the end of loading (archive or ./data, six stages);
// its first frame then renders the stills instead of the timeline and ends the
// show. Hidden from users: --help lists --make-stills as "for the content builder".
#pragma once

#include "core/settings.h"

#include <string>

namespace driftmark {

constexpr int kStillWidth = 800;
constexpr int kStillHeight = 600;

// For a run with a stills directory: makes the directory; the shell then runs
// MakeStillsFrame in place of the timeline's frame. Does nothing for an empty
// directory; refused beside a capture. False with one error line.
bool PrepareStills(const std::string& dir, bool capturing, std::string* error);

// The settings the stills pass runs with, from those chosen: 800 x 600, a fixed
// step, a window, no sound device.
Settings StillsSettings(Settings chosen);

// The pass itself, run as the frame of the shell's loop: renders and writes every
// still, then reports the end of the show. Fatal when a file cannot be written.
bool MakeStillsFrame();

}  // namespace driftmark
