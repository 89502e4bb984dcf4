// The settings made at "start": the flags and the dialog's choice merged, a capture's
// output and picture sizes, the stills pass's fixed size, and which runs start alone.
#include "shell/start_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace driftmark;

namespace {

// Uses EXPECT rather than ASSERT because the function returns a value. A line that doesn't parse
// to Run fails the test with the parser's message, yet the options still come back and the
// caller's checks go on.
RunOptions Flags(const std::vector<std::string>& args) {
    CommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.action, CommandLineAction::Run) << line.error;
    return line.options;
}

TEST(ShellStartSettings, FlagsAndDialogChoiceMakeOneRecord) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        DialogChoice choice;
        PixelSize picture, output;
        int fixedFps, msaa;
        bool noSound, showFps, windowed;
    };
    // With a capture the tighter side sets the picture: 1920x1080 is bound by its height, 1080 * 4
    // / 3 = 1440, and 1080x1920 by its width, 1080 * 3 / 4 = 810. A dialog size of 640x480 plays
    // no part there, nor does 1024x768 in the stills case. Captures and stills also come out
    // silent, windowed and at 60 steps a second, unless --fixed-fps gives another step.
    const Case cases[] = {
        {"defaults", {}, {}, {800, 600}, {800, 600}, 0, 0, false, false, false},
        {"dialog choice and flags",
         {"--windowed", "--msaa", "4", "--fixed-fps", "25"},
         {{1024, 768}, true, true},
         {1024, 768}, {1024, 768}, 25, 4, true, true, true},
        // The output size is the flag's; the picture is the largest 4:3 inside it.
        {"wide capture",
         {"--capture", "show.mp4", "--resolution", "1920x1080", "--show-fps"},
         {{640, 480}, false, true},
         {1440, 1080}, {1920, 1080}, 60, 0, true, true, true},
        {"capture at its own step",
         {"--capture", "frames", "--resolution", "1080x1920", "--fixed-fps", "30"},
         {},
         {1080, 810}, {1080, 1920}, 30, 0, true, false, true},
        {"stills", {"--make-stills", "out"}, {{1024, 768}, false, false},
         {800, 600}, {800, 600}, 60, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings settings = SettingsAtStart(Flags(c.args), c.choice);
        EXPECT_EQ(settings.picture, c.picture);
        EXPECT_EQ(settings.output, c.output);
        EXPECT_EQ(settings.fixedFps, c.fixedFps);
        EXPECT_EQ(settings.msaa, c.msaa);
        EXPECT_EQ(settings.noSound, c.noSound);
        EXPECT_EQ(settings.showFps, c.showFps);
        EXPECT_EQ(settings.windowed, c.windowed);
    }
}

TEST(ShellStartSettings, ViewingFlagsPassThrough) {
    // Covers both ways to give a value: --from takes the next argument, --to has it after an
    // equals sign.
    const Settings settings =
        SettingsAtStart(Flags({"--dev", "--paused", "--from", "12.5", "--to=30", "--loop"}), DialogChoice{});
    EXPECT_TRUE(settings.dev);
    EXPECT_TRUE(settings.startPaused);
    EXPECT_TRUE(settings.windowed) << "--dev plays in a window";
    EXPECT_DOUBLE_EQ(settings.fromSeconds, 12.5);
    EXPECT_DOUBLE_EQ(settings.toSeconds, 30.0);
    EXPECT_TRUE(settings.loop);
}

// A window or a fixed step alone still leaves the dialog to be shown. A capture or a stills run
// skips it without --autostart being given.
TEST(ShellStartSettings, CaptureAndStillsStartWithoutTheDialog) {
    EXPECT_FALSE(StartsUnattended(Flags({})));
    EXPECT_FALSE(StartsUnattended(Flags({"--windowed", "--fixed-fps", "30"})));
    EXPECT_TRUE(StartsUnattended(Flags({"--autostart"})));
    EXPECT_TRUE(StartsUnattended(Flags({"--capture", "frames"})));
    EXPECT_TRUE(StartsUnattended(Flags({"--make-stills", "out"})));
}

}  // namespace
