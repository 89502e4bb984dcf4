// The show's texts against the lengths their scenes lay out.
#include "shows/driftmark/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace driftmark;

namespace {

// Declared length of every poem entry, scene types 1 to 9 (0 = empty entry).
const int kPoemLengths[content::kPoemScenes][content::kPoemEntries] = {
    {10, 9, 11, 0, 0},   {11, 17, 14, 13, 0}, {18, 17, 15, 19, 19},
    {15, 17, 14, 18, 0}, {16, 20, 11, 19, 0}, {14, 23, 9, 21, 0},
    {16, 25, 22, 19, 19}, {17, 17, 13, 21, 0}, {22, 31, 15, 19, 19},
};

// Entry 0 belongs to credit 1, because Credit() counts from 1.
const int kCreditLengths[content::kCreditCount] = {18, 37, 39, 41, 25, 20,
                                                   29, 24, 24, 36, 22, 20};

// True when all bytes lie in 0x20 to 0x7e. An empty text passes, which the empty poem entries rely
// on. A byte above 0x7f fails whether char is signed (it is negative, so below 0x20) or unsigned
// (above 0x7e).
bool IsPrintableAscii(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c < 0x20 || *c > 0x7e) return false;
    return true;
}

}  // namespace

// Scenes and entries count from 1 but the table from 0, so scene 3 entry 4 is held to
// kPoemLengths[2][3], 19 characters. A 0 in the table demands an empty string, not just a short
// one.
TEST(ContentTexts, EveryPoemLineHasItsScenesLength) {
    for (int scene = 1; scene <= content::kPoemScenes; ++scene)
        for (int entry = 1; entry <= content::kPoemEntries; ++entry) {
            const char* line = content::PoemLine(scene, entry);
            EXPECT_EQ(std::strlen(line), size_t(kPoemLengths[scene - 1][entry - 1]))
                << "scene " << scene << " entry " << entry << ": \"" << line << "\"";
            EXPECT_TRUE(IsPrintableAscii(line)) << line;
        }
}

TEST(ContentTexts, RefrainClosesScenesThreeFiveSevenAndNine) {
    EXPECT_STREQ(content::kRefrain, "we drift, we remain");
    for (int scene : {3, 5, 7, 9}) EXPECT_STREQ(content::PoemLine(scene, 4), content::kRefrain);
    // Scene 5 is left out here: its fifth entry has length 0 in the table, so the refrain stands
    // there only once.
    for (int scene : {3, 7, 9}) EXPECT_STREQ(content::PoemLine(scene, 5), content::kRefrain);
    EXPECT_EQ(content::PoemLine(1, 1)[0], ' ');  // scene 1's first line opens with a space
}

TEST(ContentTexts, CreditLinesHaveTheirLengths) {
    for (int n = 1; n <= content::kCreditCount; ++n) {
        EXPECT_EQ(std::strlen(content::Credit(n)), size_t(kCreditLengths[n - 1]))
            << "credit " << n << ": \"" << content::Credit(n) << "\"";
        EXPECT_TRUE(IsPrintableAscii(content::Credit(n)));
    }
    EXPECT_STREQ(content::kDialogCredit, "(c) 2026");
}

TEST(ContentTexts, FortyDistinctGreetingsThatFitTheirGridCell) {
    std::set<std::string> names;
    for (int n = 1; n <= content::kGreetingCount; ++n) {
        const char* name = content::Greeting(n);
        // An out-of-range lookup gives "", so this also fails if kGreetingCount runs past the last
        // name.
        EXPECT_GT(std::strlen(name), 0u);
        // A grid column is about 18.7 units wide at glyph scale 0.1: 12 characters fit.
        EXPECT_LE(std::strlen(name), 12u) << name;
        EXPECT_TRUE(IsPrintableAscii(name)) << name;
        names.insert(name);
    }
    // The set drops repeats, so its size equals the count only when no two greetings are the same.
    EXPECT_EQ(names.size(), size_t(content::kGreetingCount));
    EXPECT_STREQ(content::Greeting(1), "saltmarsh");
    EXPECT_STREQ(content::Greeting(40), "starling");
}

// Probes just outside the ranges: scene 0 and scene 10 of nine, entry 6 of five, greeting 41 of
// forty, credit 0. The result must be an empty string that can be read, as callers pass it
// straight to string functions.
TEST(ContentTexts, OutOfRangeLookupsGiveEmptyText) {
    EXPECT_STREQ(content::PoemLine(0, 1), "");
    EXPECT_STREQ(content::PoemLine(10, 1), "");
    EXPECT_STREQ(content::PoemLine(1, 6), "");
    EXPECT_STREQ(content::Greeting(41), "");
    EXPECT_STREQ(content::Credit(0), "");
}
