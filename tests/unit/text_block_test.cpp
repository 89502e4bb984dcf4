// Text-block track: the 20 keys Setup builds, the opacity at chosen times, the one-step
// rule, the end of the block, and the font file's log and fatal lines.
#include "animation/text_block.h"

#include "core/log.h"
#include "support/block_font.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace driftmark;

namespace {

class TextTrack : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile("./data/font/expoo.bf", BlockFontBytes());
        SetFatalHandler([](const char* message) { throw std::runtime_error(message); });
    }
    void TearDown() override { SetFatalHandler(nullptr); }

    // Scene 1's block: five lines a second apart from 5000 ms, each lasting 1000 ms.
    void SetupScene1() {
        block.Setup(5000, -10, 0, 0, "one", 6000, 0, 1, 0, "two", 7000, 0, 2, 0, "three",
                    8000, 0, 3, 0, "", 9000, 0, 4, 0, "", 1000);
    }

    ScopedWorkDir dir;
    TextBlock block;
};

}  // namespace

TEST_F(TextTrack, SetupBuildsFourKeysPerLine) {
    const std::string longText(300, 'x');
    block.Setup(5000, -10, 2, 3, "one", 6000, 0, 0, 0, longText.c_str(), 0, 0, 0, 0,
                nullptr, 0, 0, 0, 0, "", 0, 0, 0, 0, "", 1000);
    const float times[4] = {5000, 5250, 5500, 5750};
    const float opacity[4] = {0, 1, 1, 0};
    for (int j = 0; j < 4; ++j) {
        const Keyframe& key = block.keys[j];
        EXPECT_FLOAT_EQ(key.time, times[j]);
        EXPECT_FLOAT_EQ(key.rotation.x, opacity[j]);
        EXPECT_FLOAT_EQ(key.position.x, -25.0f);
        EXPECT_FLOAT_EQ(key.position.y, 2.0f);
        EXPECT_FLOAT_EQ(key.position.z, -17.0f);
        EXPECT_EQ(key.mode, 1);
        EXPECT_STREQ(key.text, "one");
    }
    EXPECT_EQ(std::strlen(block.keys[4].text), 259u);  // cut to the key's 260 bytes
    EXPECT_STREQ(block.keys[8].text, "");               // a null line is an empty one
    EXPECT_NE(block.font, nullptr);
}

TEST_F(TextTrack, FirstLineFadesInHoldsAndFadesOut) {
    SetupScene1();
    const struct {
        float ms;
        bool visible;
        float opacity;
        const char* text;
    } frames[] = {
        {4000, false, 0, ""},    {5000, false, 0, ""},     {5125, true, 0.5f, "one"},
        {5250, true, 1, "one"},  {5400, true, 1, "one"},   {5500, true, 1, "one"},
        {5625, true, 0.5f, "one"}, {5750, false, 0, ""},   {5900, false, 0, ""},
        {6000, false, 0, ""},    {6125, true, 0.5f, "two"},
    };
    for (const auto& f : frames) {
        TextLineState line = block.Advance(f.ms);
        EXPECT_EQ(line.visible, f.visible) << f.ms;
        if (!f.visible) continue;
        EXPECT_NEAR(line.opacity, f.opacity, 1e-5) << f.ms;
        EXPECT_STREQ(line.text, f.text) << f.ms;
    }
    TextLineState line = block.Advance(6125);
    EXPECT_FLOAT_EQ(line.position.x, -15.0f);
    EXPECT_FLOAT_EQ(line.position.y, 1.0f);
    EXPECT_FLOAT_EQ(line.position.z, -20.0f);
}

TEST_F(TextTrack, ALateFrameStepsOneKeyAndShowsItExactly) {
    SetupScene1();
    block.Advance(5100);
    TextLineState line = block.Advance(5600);  // fraction 2.4 on the fade-in
    EXPECT_EQ(block.currentKey, 1);
    EXPECT_FLOAT_EQ(line.opacity, 1.0f);
    block.Advance(5600);  // one more step per frame until the track catches up
    line = block.Advance(5600);
    EXPECT_EQ(block.currentKey, 2);
    EXPECT_NEAR(line.opacity, 0.6f, 1e-5);
}

TEST_F(TextTrack, NothingAfterTheLastKeyOfTheFifthLine) {
    SetupScene1();
    for (float ms = 0; ms < 30000; ms += 10) block.Advance(ms);
    EXPECT_EQ(block.currentKey, 19);
    EXPECT_FALSE(block.Advance(1e6f).visible);
    EXPECT_EQ(block.currentKey, 19);
}

TEST_F(TextTrack, KeysOutOfOrderStopTheBlock) {
    // Line 4 ends (24006.803) after line 5 starts (23998.186): that segment runs
    // backwards, its fraction stays 0 and nothing is drawn from then on.
    block.Setup(1000, 0, 0, 0, "a", 5000, 0, 0, 0, "b", 9000, 0, 0, 0, "c", 21006.803f, 0,
                0, 0, "d", 23998.186f, 0, 0, 0, "e", 4000);
    bool sawFourth = false, sawAfter = false;
    for (float ms = 0; ms < 40000; ms += 1000.0f / 60) {
        TextLineState line = block.Advance(ms);
        if (line.visible && std::strcmp(line.text, "d") == 0) sawFourth = true;
        if (line.visible && ms > 24006.803f) sawAfter = true;
    }
    EXPECT_TRUE(sawFourth);
    EXPECT_FALSE(sawAfter);
    EXPECT_EQ(block.currentKey, 15);
}

TEST_F(TextTrack, FontIsLoggedEachSetupAndReadOnce) {
    SetupScene1();
    BFLFont* first = block.font.get();
    SetupScene1();  // the scene starts again
    EXPECT_EQ(block.font.get(), first);
    EXPECT_EQ(ReadFile("demo.log"),
              "reading font: ./data/font/expoo.bf\nreading font: ./data/font/expoo.bf\n");
}

TEST_F(TextTrack, BlocksShareOneFontWhileAnyHoldsIt) {
    SetupScene1();
    {
        TextBlock other;
        other.LoadFont();
        EXPECT_EQ(other.font.get(), block.font.get());
    }
    ASSERT_NE(block.font, nullptr);  // the other block's end leaves it to this one
    EXPECT_EQ(ReadFile("demo.log"),
              "reading font: ./data/font/expoo.bf\nreading font: ./data/font/expoo.bf\n");

    // Once no block holds it, the next one reads the file afresh.
    block.font.reset();
    WriteFile("./data/font/expoo.bf", "BFNT");
    TextBlock later;
    later.LoadFont();
    EXPECT_EQ(later.font, nullptr);
}

TEST_F(TextTrack, RefusedFontIsLoggedWithItsReason) {
    WriteFile("./data/font/expoo.bf", "BFNT");
    SetupScene1();
    EXPECT_EQ(block.font, nullptr);
    const std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("reading font: ./data/font/expoo.bf\n"), std::string::npos);
    EXPECT_NE(log.find("TextBlock->LoadFont: refused ./data/font/expoo.bf ("), std::string::npos);
}

TEST_F(TextTrack, MissingFontIsFatal) {
    std::remove("./data/font/expoo.bf");
    try {
        SetupScene1();
        FAIL() << "no fatal error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "can't find font: ./data/font/expoo.bf");
    }
    EXPECT_EQ(ReadFile("demo.log"), "can't find font: ./data/font/expoo.bf\n");
}
