// The shows this program carries, in the order it offers them: the first is played
// unless --show names another or the data found says otherwise. The entry point hands
// this list to the program, and the tests that hold for every show read it.
#pragma once

#include "timeline/show.h"

namespace driftmark {

ShowTable<const Show*> CarriedShows();

}  // namespace driftmark
