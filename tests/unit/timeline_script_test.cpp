// Reading the timeline script: what ends a script, what a half-read row keeps, and the
// scripts that are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "support/data_files.h"
#include "support/test_support.h"
#include "timeline/sequencer.h"

using namespace driftmark;

namespace {

const char* const kScript = "./data/script/sequencer.ini";

[[noreturn]] void ThrowOnFatal(const char* message) { throw std::runtime_error(message); }

std::vector<SequenceEntry> Load(const std::string& text) {
    WriteFile(kScript, text);
    LoadSequence();
    return std::vector<SequenceEntry>(sequencer.rows, sequencer.rows + kSequenceRows);
}

void ExpectRow(const SequenceEntry& row, int time, int p1, int p2, int type) {
    EXPECT_EQ(row.time, time);
    EXPECT_EQ(row.param1, p1);
    EXPECT_EQ(row.param2, p2);
    EXPECT_EQ(row.type, type);
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { SetFatalHandler(ThrowOnFatal); }
    void TearDown() override { SetFatalHandler(nullptr); }
    ScopedWorkDir dir;
};

TEST_F(ScriptTest, ReadsRowsUpToTheEndRowOnly) {
    // Rows left over from an earlier script must not survive either.
    Load("1 1 0 1\n2 2 0 2\n3 3 0 3\n4 4 0 4\n");
    auto r = Load("27000 5 0 1\n51000\n0 0\n2   -2\t0 0 0\n99 9 9 9\n");
    ExpectRow(r[0], 27000, 5, 0, 1);
    ExpectRow(r[1], 51000, 0, 0, 2);  // any white space separates numbers
    ExpectRow(r[2], -2, 0, 0, 0);     // the end row stays in the table
    ExpectRow(r[3], 0, 0, 0, 0);      // nothing after it is read
}

TEST_F(ScriptTest, TextThatIsNotANumberEndsTheScriptThere) {
    struct Case {
        const char* script;
        SequenceEntry second, third;  // rows 1 and 2 after "1000 0 0 1"
    };
    const Case cases[] = {
        {"1000 0 0 1\n# comment\n2000 0 0 2\n", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"1000 0 0 1\n2000 5 x 3\n", {2000, 5, 0, 0}, {0, 0, 0, 0}},
        {"1000 0 0 1\n3000 0 0 4", {3000, 0, 0, 4}, {0, 0, 0, 0}},  // no final line break
        {"1000 0 0 1\n99999999999 -99999999999 0 7\n",
         {2147483647, -2147483647 - 1, 0, 7}, {0, 0, 0, 0}},  // clamped, not wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = Load(c.script);
        ExpectRow(r[0], 1000, 0, 0, 1);
        ExpectRow(r[1], c.second.time, c.second.param1, c.second.param2, c.second.type);
        ExpectRow(r[2], c.third.time, c.third.param1, c.third.param2, c.third.type);
    }
}

TEST_F(ScriptTest, EmptyScriptIsOneEndRow) {
    auto r = Load("");
    ExpectRow(r[0], 0, 0, 0, 0);
}

TEST_F(ScriptTest, EndRowMustFitInTheTable) {
    std::string full;
    for (int i = 1; i < kSequenceRows; ++i) full += std::to_string(i * 100) + " 0 0 2\n";
    auto r = Load(full + "99999 0 0 0\n");  // 256 rows, the last one the end row
    ExpectRow(r[kSequenceRows - 1], 99999, 0, 0, 0);

    for (const std::string& tooLong : {full + "99999 0 0 3\n", full + "99999 0 0 3\n0 0 0 0\n"}) {
        try {
            Load(tooLong);
            ADD_FAILURE() << "a script without an end row in 256 rows was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Too many rows in ./data/script/sequencer.ini!");
        }
    }
}

TEST_F(ScriptTest, MissingScriptIsFatal) {
    try {
        LoadSequence();
        ADD_FAILURE() << "no fatal error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cant open ./data/script/sequencer.ini!");
    }
    EXPECT_EQ(ReadFile("demo.log"), "cant open ./data/script/sequencer.ini!");
}

}  // namespace

// What a scene's init is given of its row: the length from the end of the row before
// (from 0 for the first), the parameters as read, wide differences clamped, and an
// empty row for an index or a type the script does not have.
TEST_F(ScriptTest, SceneRowsTakeTheirLengthFromTheRowBefore) {
    Load("27000 -2642000 0 1\n51000 15965 7 2\n-2147483648 0 0 3\n2147483647 0 0 4\n0 0 0 0\n"
         "marks 7 0\n");
    struct Case {
        int row;
        int32_t length, param1, param2;
    } cases[] = {
        {0, 27000, -2642000, 0},
        {1, 24000, 15965, 7},
        {2, INT32_MIN, 0, 0},   // far before the row before: clamped, not wrapped
        {3, INT32_MAX, 0, 0},   // far after it
        {-1, 0, 0, 0},
        {kSequenceRows, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        const SceneRow row = SceneRowAt(c.row);
        EXPECT_EQ(row.lengthMs, c.length);
        EXPECT_EQ(row.param1, c.param1);
        EXPECT_EQ(row.param2, c.param2);
    }
    EXPECT_EQ(FirstSceneRow(2).lengthMs, 24000);
    EXPECT_EQ(FirstSceneRow(9).lengthMs, 0);  // no such row before the end row
}

// Mark lists after the end row: a row gets the marks of the list its second parameter
// names, in ms; a mark it lacks is its end. What follows the end row without the word
// "marks" is not read; a list that breaks the limits is refused with the reason.
TEST_F(ScriptTest, RowsTakeTheMarksOfTheListTheyName) {
    Load("3000 0 2 1\n27000 0 1 2\n30000 0 0 3\n0 0 0 0\n"
         "marks\n1 3 2999002 -5 2147483647\n2 0\n64 1 7\n");
    const SceneRow first = SceneRowAt(0), second = SceneRowAt(1), third = SceneRowAt(2);
    EXPECT_EQ(first.markCount, 0);
    EXPECT_EQ(first.MarkMs(0), 3000.0f);  // none: the row's end
    ASSERT_EQ(second.markCount, 3);
    EXPECT_EQ(second.MarkMs(0), 2999.002f);
    EXPECT_EQ(second.MarkMs(1), -0.005f);
    EXPECT_EQ(second.MarkMs(2), static_cast<float>(2147483647 / 1000.0));
    EXPECT_EQ(second.MarkMs(3), 24000.0f);
    EXPECT_EQ(second.MarkMs(-1), 24000.0f);
    EXPECT_EQ(third.markCount, 0);
    EXPECT_EQ(sequencer.markLists[63].count, 1);

    // Not opened by the word: not read, as before there were marks.
    Load("1000 0 0 1\n0 0 0 0\n1 99999\nmarksman 1 1 1\n");
    EXPECT_FALSE(sequencer.markLists[0].defined);

    const std::string rows = "1000 0 1 1\n0 0 0 0\nmarks\n";
    const std::string bad = "Bad mark list after the end row of ./data/script/sequencer.ini!";
    const struct {
        std::string script, fault;
    } refused[] = {
        {rows + "1 2 5", bad},                  // fewer marks than it counts
        {rows + "1 17", bad},                   // more than a row may carry
        {rows + "1 -1", bad},
        {rows + "0 0", bad},                    // numbers run 1..64
        {rows + "65 0", bad},
        {rows + "1 0 1 0", bad},                // one list twice
        {rows + "1 x", bad},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.script);
        try {
            Load(c.script);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.fault);
        }
    }
}

// Scripts as editors save them and as people write them: they play as they read, a
// byte-order mark skipped, a second parameter that names no list giving no marks, and
// each row that will not play the way it reads named in one warning.
TEST_F(ScriptTest, ScriptsPlayAsTheyReadWithOneWarningPerOddRow) {
    const std::string row = "./data/script/sequencer.ini, row ";
    const std::string endsThere = "; the script ends there, as at an end row";
    const struct Case {
        const char* what;
        std::string script;
        SequenceEntry first, second;
        std::vector<std::string> warnings;
    } cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "1500 3 0 2\n2500 0 0 3\n0 0 0 0\n", {1500, 3, 0, 2}, {2500, 0, 0, 3}, {}},
        {"BOM and CRLF (unix2dos -m)", "\xEF\xBB\xBF" "1500 3 0 2\r\n2500 0 0 3\r\n0 0 0 0\r\n",
         {1500, 3, 0, 2}, {2500, 0, 0, 3}, {}},
        {"EF that starts no BOM", "\xEF" "1500 0 0 2\n0 0 0 0\n", {0, 0, 0, 0}, {0, 0, 0, 0},
         {row + "1: byte 0xEF stands where number 1 of 4 should" + endsThere}},
        {"second parameters and types as the format allows", "1500 0 0 -1\n2500 7 7 99\n0 0 0 0\n",
         {1500, 0, 0, -1}, {2500, 7, 7, 99},
         {row + "2: type 99 is no scene of this show (1 to 11); the row shows only the frame overlay"}},
        {"a list the script lacks, where it has lists", "1000 0 2 1\n2000 0 -3 2\n0 0 0 0\nmarks\n1 0\n",
         {1000, 0, 2, 1}, {2000, 0, -3, 2},
         {row + "1: names mark list 2, which the script lacks; the row has no marks",
          row + "2: names mark list -3, which the script lacks; the row has no marks"}},
        {"out of order, times counted afresh after a restart",
         "5000 0 0 2\n3000 0 0 3\n0 0 0 -2\n1000 0 0 4\n0 0 0 0\n", {5000, 0, 0, 2}, {3000, 0, 0, 3},
         {row + "2: ends at 3000 ms, before row 1 above it (5000 ms); it lasts one frame"}},
        {"types with no scene", "1000 0 0 12\n2000 0 0 -7\n3000 0 0 -1\n0 0 0 0\n", {1000, 0, 0, 12},
         {2000, 0, 0, -7},
         {row + "1: type 12 is no scene of this show (1 to 11); the row shows only the frame overlay",
          row + "2: type -7 is no scene of this show (1 to 11); the row shows only the frame overlay"}},
        {"a comment before the end row", "1000 0 0 1\n# intro\n2000 0 0 2\n", {1000, 0, 0, 1}, {0, 0, 0, 0},
         {row + "2: '#' stands where number 1 of 4 should" + endsThere}},
        {"a word inside a row", "1000 0 0 1\n2000 5 x 3\n", {1000, 0, 0, 1}, {2000, 5, 0, 0},
         {row + "2: 'x' stands where number 3 of 4 should" + endsThere}},
        {"a file cut inside a row", "1000 0 0 1\n2000 5", {1000, 0, 0, 1}, {2000, 5, 0, 0},
         {row + "2: the file ends after 2 of its 4 numbers" + endsThere}},
        {"no end row, as the format allows", "1000 0 0 1\n", {1000, 0, 0, 1}, {0, 0, 0, 0}, {}},
        // Row 2 lasts 1500 ms from the end of row 1: a mark on its end is seen, one after
        // it is not; row 1 shares the list but lasts 2500 ms.
        {"marks past a row's end, the row's length from the row above",
         "2500 0 1 1\n4000 0 1 2\n0 0 0 0\nmarks\n1 3 500000 1500000 2000000\n", {2500, 0, 1, 1},
         {4000, 0, 1, 2},
         {row + "2: mark 3 of list 1 (2000000 us) lies past the row's end (1500 ms); what it keys is not seen"}},
        {"marks on the row's end and less than a frame past it",
         "1500 0 1 1\n3000 0 2 2\n0 0 0 0\nmarks\n1 1 1500000\n2 1 1516666\n", {1500, 0, 1, 1},
         {3000, 0, 2, 2}, {}},
        {"a mark a frame past the row's end", "1500 0 1 1\n0 0 0 0\nmarks\n1 1 1516667\n", {1500, 0, 1, 1},
         {0, 0, 0, 0},
         {row + "1: mark 1 of list 1 (1516667 us) lies past the row's end (1500 ms); what it keys is not seen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kScript, c.script);
        std::string fault;
        std::vector<std::string> warnings;
        {
            ScopedFile file(std::fopen(kScript, "r"));
            ASSERT_TRUE(ReadSequence(file.get(), &fault, &warnings)) << fault;
        }
        ExpectRow(sequencer.rows[0], c.first.time, c.first.param1, c.first.param2, c.first.type);
        ExpectRow(sequencer.rows[1], c.second.time, c.second.param1, c.second.param2, c.second.type);
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A row naming no list plays with no marks: its lines fall where a missing mark falls,
// at the row's end. The loader prints the warnings on stderr and writes none to the log;
// the script is found in another case.
TEST_F(ScriptTest, LoadingPrintsTheWarningsAndRowsWithoutAListHaveNoMarks) {
    WriteFile("data/Script/SEQUENCER.INI", "\xEF\xBB\xBF" "1500 0 0 -1\n2500 7 7 99\n0 0 0 0\n");
    testing::internal::CaptureStderr();
    LoadSequence();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "driftmark: ./data/script/sequencer.ini, row 2: type 99 is no scene of this show (1 to 11); "
              "the row shows only the frame overlay\n");
    EXPECT_EQ(ReadFile("demo.log"), "");
    const SceneRow second = SceneRowAt(1);
    EXPECT_EQ(second.markCount, 0);
    EXPECT_EQ(second.MarkMs(0), 1000.0f);
    EXPECT_EQ(ShowEndMs(), 2500);
}

// A viewer is told of a row by its number from 1, as the warnings count, and by what
// it runs: one of the show's kinds by its number and name, or what else a type does.
TEST_F(ScriptTest, RowsAreDescribedByTheirNumberFromOneAndWhatTheyRun) {
    Load("1000 0 0 6\n2000 0 0 -2\n3000 0 0 -1\n4000 0 0 42\n0 0 0 0\n");
    const std::string scene6 = "row 1 - scene 6 " + std::string(SceneKindOf(6)->name);
    const std::pair<int, std::string> cases[] = {
        {0, scene6},       {1, "row 2 - music restart"},       {2, "row 3 - nothing"},
        {3, "row 4 - type 42, no scene"}, {4, "row 5 - end"},
    };
    for (const auto& [row, text] : cases) EXPECT_EQ(DescribeRow(row), text);
}
