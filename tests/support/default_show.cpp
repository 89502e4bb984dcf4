// Every test binary plays driftmark unless a test hands the engine another show (and
// gives this one back): the program's entry point does the same before anything runs.
#include "shows/driftmark/driftmark_show.h"
#include "timeline/show.h"

namespace {

struct DefaultShow {
    DefaultShow() { driftmark::UseShow(driftmark::DriftmarkShow()); }
} defaultShow;

}  // namespace
