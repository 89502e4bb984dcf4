// The list of carried shows: one line per show.
#include "shows/carried_shows.h"

#include "shows/driftmark/driftmark_show.h"
#include "shows/lanternfall/lanternfall_show.h"

namespace driftmark {

ShowTable<const Show*> CarriedShows() {
    static const Show* const shows[] = {&DriftmarkShow(), &LanternfallShow()};
    return shows;
}

}  // namespace driftmark
