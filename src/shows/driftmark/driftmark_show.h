// driftmark, the show: eleven scenes cut to one track, registered with the engine
// through one table (timeline/show.h). The entry point hands it to UseShow.
#pragma once

#include "timeline/show.h"

namespace driftmark {

const Show& DriftmarkShow();

}  // namespace driftmark
