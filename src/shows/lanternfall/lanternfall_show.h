// lanternfall, the second show: a minute of paper lanterns over a lake at night, four
// rows of four scene kinds cut to its own track, played from lanternfall.dat. It
// registers with the engine through one table (timeline/show.h).
#pragma once

#include "timeline/show.h"

namespace driftmark {

const Show& LanternfallShow();

}  // namespace driftmark
