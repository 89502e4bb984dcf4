// Command line: flags into run options, bad input into one error line.
#include "shell/command_line.h"
#include "shell/message_loop.h"
#include "core/frame_clock.h"
#include "shell/relaunch.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace driftmark;

namespace {

// One accepted command line and the options it must yield. The rows fill the fields by position,
// so a new field has to keep its place in each row.
struct GoodCase {
    std::vector<std::string> args;
    int width, height, fixedFps;
    bool autostart, noSound, showFps, windowed;
    std::string capture;
};

TEST(ShellCommandLine, AcceptsEveryFlagAndItsValueForms) {
    // Each row also pins the defaults of the flags it leaves out: 800x600 and a fixedFps of 0. The
    // row with --fixed-fps twice shows that the last value wins, and that 1 and 1000 are both
    // within the range.
    const GoodCase cases[] = {
        {{}, 800, 600, 0, false, false, false, false, ""},
        {{"--autostart", "--no-sound", "--show-fps", "--windowed"}, 800, 600, 0, true, true, true, true, ""},
        {{"--resolution", "640x480"}, 640, 480, 0, false, false, false, false, ""},
        {{"--resolution=1024x768", "--fixed-fps=60"}, 1024, 768, 60, false, false, false, false, ""},
        {{"--fixed-fps", "1", "--fixed-fps", "1000"}, 800, 600, 1000, false, false, false, false, ""},
        {{"--capture", "out/show.mp4"}, 800, 600, 0, false, false, false, false, "out/show.mp4"},
    };
    for (const GoodCase& c : cases) {
        CommandLine result = ParseCommandLine(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The options mean something only after a Run result, so a refused line ends the test here
        // and prints its error.
        ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
        EXPECT_EQ(result.options.width, c.width);
        EXPECT_EQ(result.options.height, c.height);
        EXPECT_EQ(result.options.fixedFps, c.fixedFps);
        EXPECT_EQ(result.options.autostart, c.autostart);
        EXPECT_EQ(result.options.noSound, c.noSound);
        EXPECT_EQ(result.options.showFps, c.showFps);
        EXPECT_EQ(result.options.windowed, c.windowed);
        EXPECT_EQ(result.options.capturePath, c.capture);
    }
}

TEST(ShellCommandLine, HelpAndVersionWinOverTheRest) {
    // Help and version are actions of their own, so neither a valid flag before them nor an
    // unknown one after them changes the outcome.
    EXPECT_EQ(ParseCommandLine({"--autostart", "--help"}).action, CommandLineAction::Help);
    EXPECT_EQ(ParseCommandLine({"--version", "--bogus"}).action, CommandLineAction::Version);
}

TEST(ShellCommandLine, RefusesBadInputWithOneLine) {
    // Besides malformed values, the list holds well-formed ones that are refused: 1280x720 is not
    // an offered size, --to 5 with --from 5 is an empty range, and --paused needs --dev. Other
    // rows pair flags that exclude each other, such as --row with --from, which both name a start.
    // The twenty-digit numbers must be refused, not wrapped into range.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"-x"},
        {"stray"},
        {"--resolution"},
        {"--resolution", "800x601"},
        {"--resolution", "1280x720"},
        {"--resolution", "800 x 600"},
        {"--resolution="},
        {"--fixed-fps", "0"},
        {"--fixed-fps", "-5"},
        {"--fixed-fps", "1001"},
        {"--fixed-fps", "25.5"},
        {"--fixed-fps", "99999999999999999999"},
        {"--fixed-fps"},
        {"--capture"},
        {"--capture="},
        {"--windowed=yes"},
        {"--from"},
        {"--from", "-1"},
        {"--from", "1e3"},
        {"--from", "ten"},
        {"--to", "5", "--from", "5"},
        {"--paused"},
        {"--dev", "--capture", "x.mp4"},
        {"--pcm-audio", "--capture", "x.mp4"},
        {"--lossless", "--capture", "x.mp4"},
        {"--lossless", "--capture", "frames"},
        {"--dev=1"},
        {"--video-driver"},
        {"--video-driver", "offscreen"},
        {"--video-driver", "Wayland"},
        {"--video-driver="},
        {"--loop", "--capture", "frames"},
        {"--loop", "--make-stills", "stills"},
        {"--loop=2"},
        {"--row", "0"},
        {"--row", "-2"},
        {"--row", "two"},
        {"--row", "99999999999999999999"},
        {"--row"},
        {"--row", "3", "--from", "2"},
        {"--row", "3", "--to", "20"},
        {"--row", "3", "--make-stills", "stills"},
        // The user's own bytes quoted in the line may not break it or reach the terminal.
        {"--resolution", "800x600\nforged: line"},
        {"--video-driver", "x11\x1b[2J"},
        {"--bogus\r\n"},
        {"stray\n"},
        {"--windowed=\n"},
    };
    for (const auto& args : cases) {
        CommandLine result = ParseCommandLine(args);
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(result.action, CommandLineAction::Error);
        EXPECT_FALSE(result.error.empty());
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would turn
        // negative and fail the test. What must not appear is control characters, such as newline,
        // carriage return, escape (0x1b) and delete (0x7f).
        for (char c : result.error) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) << result.error;
    }
}

TEST(ShellCommandLine, ReadsThePlaybackRangeAndViewingFlags) {
    CommandLine result = ParseCommandLine({"--from", "12.5", "--to=30", "--dev", "--paused"});
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_DOUBLE_EQ(result.options.fromSeconds, 12.5);
    EXPECT_DOUBLE_EQ(result.options.toSeconds, 30.0);
    EXPECT_TRUE(result.options.dev);
    // No --windowed was given; --dev turns the option on by itself.
    EXPECT_TRUE(result.options.windowed) << "--dev plays in a window";
    EXPECT_TRUE(result.options.startPaused);
    CommandLine none = ParseCommandLine({});
    EXPECT_EQ(none.options.fromSeconds, 0.0);
    // A negative toSeconds means that no end was asked for, since 0 could be a real time.
    EXPECT_LT(none.options.toSeconds, 0.0);
    // --pcm-audio and --lossless depend on the capture's extension: both pass with .mkv, while the
    // list of refusals has them failing with .mp4.
    EXPECT_TRUE(ParseCommandLine({"--capture", "a.MKV", "--pcm-audio"}).action == CommandLineAction::Error)
        << "the extension is matched as written";
    EXPECT_TRUE(ParseCommandLine({"--capture", "a.mkv", "--pcm-audio"}).options.pcmAudio);
    EXPECT_TRUE(ParseCommandLine({"--capture", "a.mkv", "--lossless"}).options.lossless);
    EXPECT_TRUE(ParseCommandLine({"--loop", "--from", "3", "--to", "9"}).options.loop);
    EXPECT_FALSE(none.options.loop);
    EXPECT_EQ(ParseCommandLine({"--row", "7", "--dev", "--paused"}).options.startRow, 7);
    EXPECT_EQ(ParseCommandLine({"--row=1", "--capture", "frames"}).options.startRow, 1);
    // Rows count from 1 and --row 0 is refused, which leaves 0 free to mean that no row was given.
    EXPECT_EQ(none.options.startRow, 0);
}

TEST(ShellCommandLine, VideoDriverIsX11OrWaylandAndOtherwiseSdlsChoice) {
    EXPECT_EQ(ParseCommandLine({}).options.videoDriver, "");
    EXPECT_EQ(ParseCommandLine({"--video-driver", "wayland"}).options.videoDriver, "wayland");
    EXPECT_EQ(ParseCommandLine({"--video-driver=x11"}).options.videoDriver, "x11");
    // The help text has to mention SDL's own environment variable, the other way to pick a driver
    // when the option stays empty.
    EXPECT_NE(std::string(UsageText()).find("SDL_VIDEODRIVER"), std::string::npos);
}

TEST(ShellPlayback, TimesLandOnTheFramesTheyName) {
    EXPECT_EQ(FrameAtOrAfter(0, 60), 0);
    EXPECT_EQ(FrameAtOrAfter(250, 60), 15000);
    // A time between two frames goes to the later one: 5.21 s at 10 frames a second is 52.1, so
    // frame 53.
    EXPECT_EQ(FrameAtOrAfter(5.21, 10), 53);
    // Printed frame times (as render-parallel.sh gives them) name their own frame.
    for (int frame : {1, 7, 1234, 15839}) {
        char text[32];
        // Nine decimals can round upwards: 7 / 60 prints as 0.116666667, which times 60 is just
        // over 7. A bare round-up would give frame 8, so the conversion needs a small tolerance.
        std::snprintf(text, sizeof text, "%.9f", frame / 60.0);
        EXPECT_EQ(FrameAtOrAfter(std::atof(text), 60), frame) << text;
        EXPECT_TRUE(AtOrAfter(frame / 60.0, std::atof(text)));
        // The tolerance must stay well below one frame, or the frame before would count as having
        // reached the time too.
        EXPECT_FALSE(AtOrAfter((frame - 1) / 60.0, std::atof(text)));
    }
}

TEST(ShellRelaunch, ReplacesTheRangeAndKeepsEveryOtherWord) {
    // The old --from goes together with its value, and --paused is dropped because the last
    // argument is false. The new words are appended at the end, the time with six decimals.
    EXPECT_EQ(RelaunchArguments({"--dev", "--from", "9", "--resolution", "640x480", "--paused"}, 4.5, false),
              (std::vector<std::string>{"--dev", "--resolution", "640x480", "--autostart", "--from", "4.500000"}));
    // The --from=3 form is removed as well. The --autostart already present is taken out before
    // the new one is appended, so it appears once, and true adds --paused.
    EXPECT_EQ(RelaunchArguments({"--from=3", "--autostart", "--dev", "--no-sound"}, 0, true),
              (std::vector<std::string>{"--dev", "--no-sound", "--autostart", "--from", "0.000000", "--paused"}));
    // A seek back from a run started at a row goes to a time: --row would clash with --from.
    EXPECT_EQ(RelaunchArguments({"--row", "4", "--dev", "--row=5"}, 2, false),
              (std::vector<std::string>{"--dev", "--autostart", "--from", "2.000000"}));
}

TEST(ShellTestInput, ReadsAListOfInputsInOrder) {
    // Two inputs may share a frame and keep their order. The key's name is what stands between the
    // colon and the @, so "." is a valid name.
    std::vector<TestInput> inputs = ParseTestInputs("key:Space@5,key:.@5,click@7,char@9");
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].type, MessageType::Key);
    EXPECT_EQ(inputs[0].key, "Space");
    EXPECT_EQ(inputs[1].key, ".");
    EXPECT_EQ(inputs[1].frame, 5);
    EXPECT_EQ(inputs[2].type, MessageType::LeftButtonDown);
    EXPECT_EQ(inputs[3].frame, 9);
    // One bad entry voids the whole list, even after a good one. A trailing comma counts as an
    // empty entry and does the same.
    EXPECT_TRUE(ParseTestInputs("char@1,bogus@2").empty());
    EXPECT_TRUE(ParseTestInputs("char@1,").empty());
    EXPECT_TRUE(ParseTestInputs(nullptr).empty());
}

TEST(ShellCommandLine, AntiAliasingTakesTwoFourOrEightSamples) {
    EXPECT_EQ(ParseCommandLine({}).options.msaa, 0) << "off unless asked for";
    for (const char* samples : {"2", "4", "8"}) {
        EXPECT_EQ(ParseCommandLine({"--msaa", samples}).options.msaa, std::atoi(samples));
        EXPECT_EQ(ParseCommandLine({std::string("--msaa=") + samples, "--capture", "out"}).options.msaa,
                  std::atoi(samples));
    }
    // The value must be one of the three numbers and nothing more: "4x" has trailing text, and ""
    // is a value that is present but empty.
    for (const char* bad : {"0", "1", "3", "16", "4x", "", "-4"}) {
        CommandLine result = ParseCommandLine({"--msaa", bad});
        EXPECT_EQ(result.action, CommandLineAction::Error) << bad;
        // The message has to name the accepted values, so changing the set means changing this
        // text too.
        EXPECT_NE(result.error.find("2, 4 or 8"), std::string::npos) << result.error;
    }
    EXPECT_EQ(ParseCommandLine({"--msaa"}).action, CommandLineAction::Error);
}

TEST(ShellTestInput, ReadsKindAndFrameOrNothing) {
    // A frame of -1 marks no input. Frame 0 is a real one, as click@0 below shows, so callers
    // cannot test for zero.
    EXPECT_EQ(ParseTestInput(nullptr).frame, -1);
    TestInput input = ParseTestInput("char@12");
    EXPECT_EQ(input.type, MessageType::Char);
    EXPECT_EQ(input.frame, 12);
    EXPECT_EQ(ParseTestInput("click@0").type, MessageType::LeftButtonDown);
    EXPECT_EQ(ParseTestInput("close@3").type, MessageType::Close);
    // "key@5" fails because a key needs a name, and "char@-1" would otherwise look like the
    // no-input mark. 1234567890 fits a 32-bit int but is still refused, so the limit on frames is
    // lower than the type's.
    for (const char* bad : {"", "char", "char@", "char@x", "key@5", "char@-1", "char@1234567890"})
        EXPECT_EQ(ParseTestInput(bad).frame, -1) << bad;
}

}  // namespace
