// Camera-path files: counts, short and padded files, modes, the log and refusals.
#include "animation/camera_path.h"
#include "core/log.h"
#include "formats/vkc_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace driftmark;

namespace {

// Each test writes camera-path text into its own work directory, loads it and checks the resulting
// keys, the text in demo.log or the fatal message. The number heading a file is the index of its
// last record, so a header of N gives N + 1 keys. Loads go through a heap-allocated CameraPath,
// and a refusal comes back as an exception that the fixture turns into a string. That only works
// while the throwing handler set before each test is in place.
class CameraPathTest : public ::testing::Test {
protected:
    void SetUp() override { SetFatalHandler(ThrowFatal); }
    void TearDown() override { SetFatalHandler(nullptr); }

    // Large object: kept off the stack.
    std::unique_ptr<CameraPath> LoadText(const std::string& text) {
        // The name is fixed, so a test can load the same file again through path.vkc.
        WriteFile("path.vkc", text);
        auto path = std::make_unique<CameraPath>();
        path->Load("path.vkc");
        return path;
    }
    std::string FatalMessage(const std::string& file) {
        try {
            auto path = std::make_unique<CameraPath>();
            path->Load(file.c_str());
        } catch (const FatalCalled& fatal) {
            return fatal.what();
        }
        // Reached only when Load returns normally. The text matches no expected message, so a file
        // wrongly accepted fails the comparison.
        return "no fatal error";
    }

    ScopedWorkDir dir;
};

TEST_F(CameraPathTest, WriterRoundTripAndExactLogLines) {
    Keyframe keys[2];
    keys[0].Set(0, 1.5f, -2, 3, 10, 20, 30);
    keys[1].Set(2500, 4, 5, 6, -90, 0, 360);
    keys[1].mode = 2;
    // Two keys are passed in, yet the header written below is 1, the index of the last one.
    ASSERT_TRUE(formats::WriteVKC("p.vkc", keys, 2));
    EXPECT_EQ(ReadFile("p.vkc"),
              "1\n"
              "0.000000 1.500000 -2.000000 3.000000 10.000000 20.000000 30.000000 1\n"
              "2500.000000 4.000000 5.000000 6.000000 -90.000000 0.000000 360.000000 2\n");

    auto path = std::make_unique<CameraPath>();
    path->Load("p.vkc");
    ASSERT_EQ(path->count, 2);
    EXPECT_FLOAT_EQ(path->keys[1].time, 2500);
    EXPECT_FLOAT_EQ(path->keys[1].rotation.x, -90);
    EXPECT_EQ(path->keys[1].mode, 2);
    EXPECT_EQ(path->keys[2].mode, 1);  // unused slots stay default
    EXPECT_EQ(ReadFile("demo.log"),
              "Added keyframe 0: time: 0.000000ms position(1.500000, -2.000000, 3.000000) "
              "rotation(10.000000, 20.000000, 30.000000) mode: 1\n"
              "Added keyframe 1: time: 2500.000000ms position(4.000000, 5.000000, 6.000000) "
              "rotation(-90.000000, 0.000000, 360.000000) mode: 2\n");
}

TEST_F(CameraPathTest, HeaderZeroWithOneRecord) {
    auto path = LoadText("0\n100 1 2 3 4 5 6 1\n");
    EXPECT_EQ(path->count, 1);
    EXPECT_FLOAT_EQ(path->keys[0].position.z, 3);
}

// Header 2 asks for three records and the file has two. The third slot takes every field of the
// second, its time of 500 included, so the last segment has zero length.
TEST_F(CameraPathTest, ShortFileRepeatsTheLastRecord) {
    auto path = LoadText("2\n0 1 1 1 0 0 0 1\n500 2 2 2 0 0 0 2\n");
    ASSERT_EQ(path->count, 3);
    EXPECT_FLOAT_EQ(path->keys[2].time, 500);
    EXPECT_FLOAT_EQ(path->keys[2].position.x, 2);
    EXPECT_EQ(path->keys[2].mode, 2);
}

// With no record to repeat, the count still follows the header (1 + 1 = 2) and the slots hold
// default keys.
TEST_F(CameraPathTest, EmptyBodyGivesDefaultKeys) {
    auto path = LoadText("1\n");
    ASSERT_EQ(path->count, 2);
    EXPECT_EQ(path->keys[1].time, 0.0f);
    EXPECT_EQ(path->keys[1].mode, 1);
}

TEST_F(CameraPathTest, WhitespaceIsFreeAndExtraRecordsAreIgnored) {
    // Padded: fields split over lines, extra blanks, a record beyond the header.
    auto path = LoadText("  1 \n\n 10\t1 2\n3 4 5 6\n  0x2 \n\n20 0 0 0 0 0 0 07\n30 9 9 9 9 9 9 1\n");
    ASSERT_EQ(path->count, 2);
    EXPECT_EQ(path->keys[0].mode, 2);   // "%i" reads hexadecimal
    EXPECT_EQ(path->keys[1].mode, 7);   // and octal; mode 7 is kept as is
    EXPECT_FLOAT_EQ(path->keys[1].time, 20);
}

// Saved by a Windows editor: a byte-order mark, CRLF line ends and a name in capitals.
TEST_F(CameraPathTest, FileWithAByteOrderMarkInAnotherCaseReadsAsThePlainOne) {
    // The literal is split after the mark because a hexadecimal escape takes in every hex digit
    // that follows; joined up, "\xBF1" would swallow the header's 1.
    WriteFile("Scene01/SCENE01.VKC", "\xEF\xBB\xBF" "1\r\n0 1 2 3 0 0 0 1\r\n500 4 5 6 0 0 0 2\r\n");
    auto path = std::make_unique<CameraPath>();
    path->Load("scene01/scene01.vkc");
    ASSERT_EQ(path->count, 2);
    EXPECT_FLOAT_EQ(path->keys[0].position.x, 1);
    EXPECT_FLOAT_EQ(path->keys[1].time, 500);
    EXPECT_EQ(path->keys[1].mode, 2);
}

TEST_F(CameraPathTest, LoadReplacesAndLogsOneLinePerRecord) {
    auto path = LoadText("2\n0 0 0 0 0 0 0 1\n1 0 0 0 0 0 0 1\n2 0 0 0 0 0 0 1\n");
    // A second load starts the table afresh, so the count stays 3 and does not become 6. The log
    // is appended to: 3 + 3 = 6 lines.
    path->Load("path.vkc");
    EXPECT_EQ(path->count, 3);
    std::string log = ReadFile("demo.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6);
    EXPECT_NE(log.find("Added keyframe 2: time: 2.000000ms"), std::string::npos);
}

TEST_F(CameraPathTest, RefusedFilesAreFatalAndNameTheFile) {
    EXPECT_EQ(FatalMessage("missing.vkc"), "cant open missing.vkc!");
    // The whole log is the message, without a line end, as nothing was logged before it.
    EXPECT_EQ(ReadFile("demo.log"), "cant open missing.vkc!");

    // A header of 256 would mean 257 records, one more than the table's 256 slots.
    WriteFile("big.vkc", "256\n0 0 0 0 0 0 0 1\n");
    EXPECT_NE(FatalMessage("big.vkc").find("big.vkc"), std::string::npos);
    WriteFile("words.vkc", "many\n0 0 0 0 0 0 0 1\n");
    EXPECT_NE(FatalMessage("words.vkc").find("words.vkc"), std::string::npos);
    WriteFile("empty.vkc", "");
    EXPECT_NE(FatalMessage("empty.vkc").find("empty.vkc"), std::string::npos);

    // The largest table the file may announce fills it exactly.
    std::string full = "255\n";
    for (int i = 0; i < 256; ++i) full += std::to_string(i) + " 0 0 0 0 0 0 1\n";
    auto path = LoadText(full);
    EXPECT_EQ(path->count, 256);
    EXPECT_FLOAT_EQ(path->keys[255].time, 255);
}

TEST(CameraPathAdd, FullTableIgnoresFurtherKeys) {
    ScopedWorkDir dir;
    auto path = std::make_unique<CameraPath>();
    // The 44 keys beyond the 256th are dropped without an error.
    for (int i = 0; i < 300; ++i) path->Add(Keyframe());
    EXPECT_EQ(path->count, CameraPath::kCapacity);
}

}  // namespace
