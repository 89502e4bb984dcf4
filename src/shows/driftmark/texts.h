// The show's texts: the poem lines of scenes 1 to 9, the greeting names of scene 10,
// the credit lines of scene 11 and the start-up dialog's credit line. One table that
// the scenes read and the content builder uses, so the two never disagree.
#pragma once

namespace driftmark {

namespace content {

// The poem's refrain, shown by scenes 3, 5, 7 and 9.
extern const char* const kRefrain;

constexpr int kPoemScenes = 9;   // scene types 1 to 9 carry a poem block
constexpr int kPoemEntries = 5;  // five entries per block, some of them empty

// Line `entry` (1..5) of the poem block of scene type `scene` (1..9): the text that
// the scene hands to its text block for that entry ("" for an empty entry).
// Out-of-range arguments give "".
const char* PoemLine(int scene, int entry);

constexpr int kGreetingCount = 40;
// The greeting names in grid order (row by row, left to right).
extern const char* const kGreetings[kGreetingCount];

// Greeting `number` (1..40) of scene 10; "" when out of range.
const char* Greeting(int number);

constexpr int kCreditCount = 12;
// The credit lines of scene 11, in order.
extern const char* const kCredits[kCreditCount];

// Credit line `number` (1..12); "" when out of range.
const char* Credit(int number);

// The start-up dialog's credit line.
extern const char* const kDialogCredit;

}  // namespace content

}  // namespace driftmark
