// lanternfall's texts: the title, the poem lines over the two flights and the closing
// lines at dawn. One table that the scenes read and the tests check.
#pragma once

namespace driftmark {

namespace lanternfall {

// The opening: the title and the line under it.
extern const char* const kTitle;
extern const char* const kSubtitle;

// Lines shown over a flight, each held for one bar or two.
constexpr int kPoemLines = 4;
extern const char* const kHarbourPoem[kPoemLines];
extern const char* const kRibbonsPoem[kPoemLines];

// The closing lines at dawn, in order.
constexpr int kClosingLines = 3;
extern const char* const kClosing[kClosingLines];

}  // namespace lanternfall

}  // namespace driftmark
