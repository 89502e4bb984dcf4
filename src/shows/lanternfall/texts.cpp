// The words of lanternfall.
#include "shows/lanternfall/texts.h"

namespace driftmark {

namespace lanternfall {

const char* const kTitle = "lanternfall";
const char* const kSubtitle = "a night of small lights";

const char* const kHarbourPoem[kPoemLines] = {
    "at nightfall we let them go",
    "one for every name",
    "the water keeps their colour",
    "the sky takes the rest",
};

// The ribbons scene reads entries 0 to 2 only; the empty fourth fills the table up to kPoemLines.
const char* const kRibbonsPoem[kPoemLines] = {
    "they find the old knot",
    "and circle it",
    "as if it were a home",
    "",
};

// The dawn scene takes these by index: the first at height 0, the second above the third.
const char* const kClosing[kClosingLines] = {
    "by morning only stars",
    "lanternfall",
    "made on the driftmark engine",
};

}  // namespace lanternfall

}  // namespace driftmark
