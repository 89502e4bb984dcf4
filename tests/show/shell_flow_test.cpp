// The shell driven through its messages, in process, with stand-in loading stages
// and frames: the dialog's "start", the loading ticks, the frame loop, the viewer's
// abort and the end sequence, checked against "demo.log" byte for byte.
#include "core/app_state.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "graphics/screen_target.h"
#include "platform/dialog/dialog.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/message_loop.h"
#include "shell/shell_hooks.h"
#include "shell/startup_dialog.h"

#include "support/test_support.h"

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

using namespace driftmark;

namespace {

// Thrown by ThrowExit in place of ending the process. It isn't derived from std::exception, so a
// test that expects an exit has to catch this type by name, as the dialog's exit test does to read
// the code.
struct ExitCalled {
    int code;
};
int loadingStarts = 0;
int stagesRun = 0;
int framesRun = 0;
int releases = 0;
int endAtFrame = -1;   // the stand-in timeline ends on this frame (-1: never)

void FakeStartLoading() { ++loadingStarts; }
// One loading stage per call. The bar goes 15, 30, 45 and so on, and the sixth call returns true,
// which is how the shell learns that loading is complete.
bool FakeLoadNextStage() {
    ++stagesRun;
    SetDialogProgress(stagesRun * 15);
    return stagesRun >= 6;
}
// Compares the count before adding to it, so frames are numbered from 0: with endAtFrame 9 the
// tenth call returns true and leaves framesRun at 10. The count never equals -1, so by default no
// frame ends the show.
bool FakeRunFrame() { return framesRun++ == endAtFrame; }
void FakeReleaseResources() { ++releases; }

// Installed as the exit handler. The exception leaves through the window procedure into the test,
// which then goes on running where the real program would be gone.
void ThrowExit(int code) { throw ExitCalled{code}; }

// The shell keeps its state in globals (appState, frameClock, runOptions, shellHooks), so whatever
// a test changes has to be put back here or it leaks into the next one. Tests that loop over cases
// also call TearDown and SetUp themselves, so the first TearDown may run before any window was
// opened.
class ShellFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before video starts, because SDL picks its driver at that moment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(PlatformInitVideo());
        // The extension list every context of this driver reports, read once from a
        // context of the show's pixel format.
        PlatformWindow* probe = PlatformCreateGLWindow(GLWindowSettings{});
        ASSERT_NE(probe, nullptr);
        // glGetString needs a current context, so the probe window must still exist here, and the
        // text is copied into a std::string before that window is destroyed.
        const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        extensions_ = text ? text : "";
        PlatformDestroyWindow(probe);
    }

    void SetUp() override {
        // Comes first because the log is read and written by the relative name "demo.log": each
        // test gets a directory of its own, with no log from the test before.
        workDir_ = std::make_unique<ScopedWorkDir>();
        appState = AppState{};
        frameClock = FrameClockState{};
        FreezeSettings(Settings{});
        runOptions = RunOptions{};
        // Windowed is the default for these tests because a close request then ends the show; the
        // full-screen test switches it off to see the request swallowed.
        runOptions.windowed = true;
        PlatformClearMessages();
        loadingStarts = stagesRun = framesRun = releases = 0;
        endAtFrame = -1;
        savedHooks_ = shellHooks;
        shellHooks = {FakeStartLoading, FakeLoadNextStage, FakeRunFrame, FakeReleaseResources};
        PlatformSetExitHandler(ThrowExit);
        SetFatalHandler(ThrowFatal);
    }

    void TearDown() override {
        // As the end sequence does: the screen target's framebuffers go with their context.
        if (appState.renderingEnabled) {
            // OpenGL deletes objects in whichever context is current, so the main window's context
            // is selected first, and all of this comes before the window is destroyed below. After
            // an end sequence renderingEnabled is already false and the step is skipped.
            PlatformMakeCurrent(appState.mainWindow);
            ReleaseScreenTarget();
        }
        PlatformDestroyWindow(appState.mainWindow);
        PlatformDestroyDialog(dialog_);
        PlatformClearMessages();
        PlatformSetExitHandler(nullptr);
        SetFatalHandler(nullptr);
        shellHooks = savedHooks_;
        appState = AppState{};
        frameClock = FrameClockState{};
        // Reset here and not left to SetUp: its assignment would construct the new directory
        // object first and only then destroy the old one, which matters when a case loop calls
        // TearDown and SetUp in turn.
        workDir_.reset();
    }

    void Open(bool onScreen = false) { dialog_ = OpenStartupDialog(onScreen); ASSERT_NE(dialog_, nullptr); }
    // Dialog and Main call the window procedures directly, past the message queue, so the effects
    // can be checked as soon as they return. Only the tests that post a message and run
    // RunDialogLoop go through the queue.
    void Dialog(MessageType type, int param = 0) { StartupDialogProc(dialog_, type, param); }
    void Main(MessageType type, int param = 0) { MainWindowProc(appState.mainWindow, type, param); }
    void Start() { Dialog(MessageType::Command, kStartButton); }
    // Delivers the loading timer's message by hand, so the number of stages run depends on the
    // calls made and not on elapsed time.
    void Tick() { Dialog(MessageType::Timer, kLoadingTimer); }
    // Six ticks, because FakeLoadNextStage reports the end on its sixth call. No frame has run yet
    // when this returns; the first comes with the next Paint.
    void StartAndLoad() {
        Open();
        Start();
        for (int i = 0; i < 6; ++i) Tick();
        ASSERT_TRUE(appState.resourcesLoaded);
    }
    static std::string Log() { return ReadFile("demo.log"); }

    // What "start" writes for a resolution.
    static std::string Header(const char* resolution) {
        // The tests compare the whole file with this text, so a missing, repeated or additional
        // line fails them. For "640x480" the second line reads "Display resolution: 640x480
        // 32bits".
        return std::string("---- started ----\nDisplay resolution: ") + resolution +
               " 32bits\ncreated!->>\n---- supported OpenGL extensions ----\n" + extensions_ +
               "\n---- end of list ----\n";
    }

    // Next queued message, or false.
    static bool NextMessage(Message* message) {
        // False therefore means three empty looks in a row, which the tests rely on when they
        // claim that nothing was posted.
        for (int i = 0; i < 3; ++i)   // SDL may need a pump or two to deliver pushed events
            if (PlatformPeekMessage(message)) return true;
        return false;
    }

    PlatformWindow* dialog_ = nullptr;
    // Static because gtest makes a new fixture object for each test, while SetUpTestSuite fills
    // this once for all of them.
    static inline std::string extensions_;

private:
    std::unique_ptr<ScopedWorkDir> workDir_;
    ShellHooks savedHooks_{};
};

TEST_F(ShellFlowTest, DefaultStartLogsHeaderAndLoadsOneStagePerTick) {
    // The old text is absent from the expected log below, so "start" must replace the file and not
    // append to it.
    WriteFile("demo.log", "the previous run\n");
    Open();
    Start();
    EXPECT_EQ(Log(), Header("800x600"));
    EXPECT_EQ(CurrentSettings().picture, (PixelSize{800, 600}));
    EXPECT_FALSE(CurrentSettings().noSound);
    EXPECT_FALSE(CurrentSettings().showFps);
    ASSERT_NE(appState.mainWindow, nullptr);
    EXPECT_TRUE(appState.renderingEnabled);
    EXPECT_TRUE(appState.loadingActive);
    EXPECT_FALSE(PlatformIsWindowVisible(appState.mainWindow));
    EXPECT_EQ(loadingStarts, 1);
    EXPECT_EQ(stagesRun, 0) << "the first stage waits for the timer";

    // Five ticks take the bar from 15 to 75 with the window still hidden. The sixth, below,
    // finishes loading and swaps the dialog for the main window.
    for (int tick = 1; tick <= 5; ++tick) {
        Tick();
        EXPECT_EQ(stagesRun, tick);
        EXPECT_EQ(PlatformProgressPosition(dialog_, kProgressBar), tick * 15);
        EXPECT_FALSE(appState.resourcesLoaded);
        EXPECT_FALSE(PlatformIsWindowVisible(appState.mainWindow));
    }
    Tick();
    EXPECT_TRUE(appState.resourcesLoaded);
    EXPECT_FALSE(appState.loadingActive);
    EXPECT_TRUE(PlatformIsWindowVisible(appState.mainWindow));
    EXPECT_FALSE(PlatformIsWindowVisible(dialog_));
    Tick();
    EXPECT_EQ(stagesRun, 6) << "ticks after loading do nothing";
    EXPECT_EQ(Log(), Header("800x600"));
}

TEST_F(ShellFlowTest, ControlsAndPresetsChooseTheOptions) {
    struct Case {
        int clickRadio;          // 0: none
        bool clickNoSound, clickShowFps;
        int presetWidth, presetHeight;
        int width, height;
        bool noSound, showFps;
        const char* resolution;
    };
    // A clicked radio button wins over the preset size: the last row presets 1024x768, clicks
    // 800x600 and expects 800x600. The third row clicks nothing, so its preset 640x480 stays.
    const Case cases[] = {
        {kRadio640x480, true, false, 800, 600, 640, 480, true, false, "640x480"},
        {kRadio1024x768, false, true, 800, 600, 1024, 768, false, true, "1024x768"},
        {0, false, false, 640, 480, 640, 480, false, false, "640x480"},
        {kRadio800x600, true, true, 1024, 768, 800, 600, true, true, "800x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // gtest calls SetUp only once per test, so each case closes the previous one's windows and
        // starts with fresh state and an empty directory. The presets are set after SetUp because
        // it replaces runOptions.
        TearDown();
        SetUp();
        runOptions.width = c.presetWidth;
        runOptions.height = c.presetHeight;
        Open();
        if (c.clickRadio) PlatformClickDialogControl(dialog_, c.clickRadio);
        if (c.clickNoSound) PlatformClickDialogControl(dialog_, kNoSoundCheck);
        if (c.clickShowFps) PlatformClickDialogControl(dialog_, kShowFpsCheck);
        Start();
        const Settings& settings = CurrentSettings();
        EXPECT_EQ(settings.picture, (PixelSize{c.width, c.height}));
        EXPECT_EQ(settings.output, settings.picture) << "no capture: one size";
        EXPECT_EQ(settings.noSound, c.noSound);
        EXPECT_EQ(settings.showFps, c.showFps);
        EXPECT_EQ(Log(), Header(c.resolution));
    }
}

TEST_F(ShellFlowTest, SecondStartWhileLoadingIsIgnored) {
    Open();
    Start();
    Tick();
    PlatformWindow* first = appState.mainWindow;
    std::string before = Log();
    // The settings were fixed by the first "start": other controls change nothing.
    PlatformClickDialogControl(dialog_, kRadio640x480);
    PlatformClickDialogControl(dialog_, kShowFpsCheck);
    Start();
    EXPECT_EQ(CurrentSettings().picture, (PixelSize{800, 600}));
    EXPECT_FALSE(CurrentSettings().showFps);
    EXPECT_EQ(appState.mainWindow, first);
    EXPECT_EQ(Log(), before);
    // Still the one stage from the single Tick above: the second "start" neither restarts loading
    // nor runs a stage itself.
    EXPECT_EQ(stagesRun, 1);
    EXPECT_EQ(loadingStarts, 1);
}

TEST_F(ShellFlowTest, InputWhileLoadingIsLoggedAndChangesNothing) {
    Open();
    Start();
    Tick();
    Main(MessageType::Char, 'x');
    Main(MessageType::LeftButtonDown);
    const std::string ignored = "---- user abort [IGNORED WHILE LOADING] ----\n";
    EXPECT_EQ(Log(), Header("800x600") + ignored + ignored);
    EXPECT_TRUE(appState.renderingEnabled);
    EXPECT_EQ(releases, 0);
    // Five more ticks and the one before the input make six, so the ignored input cost no stage.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_TRUE(appState.resourcesLoaded);
    Message message;
    EXPECT_FALSE(NextMessage(&message)) << "no quit message was posted";
}

TEST_F(ShellFlowTest, InputWhileRunningEndsTheShowOnce) {
    struct Case {
        MessageType type;
        const char* name;
    };
    for (const Case& c : {Case{MessageType::Char, "char"}, Case{MessageType::LeftButtonDown, "click"},
                          Case{MessageType::Close, "windowed close"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartAndLoad();
        Main(MessageType::Paint);
        Main(MessageType::Paint);
        EXPECT_EQ(framesRun, 2);
        Main(c.type, 'q');
        const std::string expected = Header("800x600") + "---- user abort ----\n---- ended ----\n";
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(releases, 1);
        EXPECT_FALSE(appState.renderingEnabled);
        Message message;
        // The end sequence posts its quit message to the queue. It is taken out here so that the
        // last check of the case can show that later input posts no second one.
        ASSERT_TRUE(NextMessage(&message));
        EXPECT_EQ(message.type, MessageType::Quit);
        EXPECT_EQ(message.param, 18);
        // Whatever arrives afterwards: no second end, no more log, no frames.
        Main(MessageType::Char, 'q');
        Main(MessageType::LeftButtonDown);
        Main(MessageType::Close);
        Main(MessageType::Destroy);
        Main(MessageType::Paint);
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(framesRun, 2);
        EXPECT_FALSE(NextMessage(&message));
    }
}

TEST_F(ShellFlowTest, FullScreenSwallowsCloseRequests) {
    runOptions.windowed = false;
    StartAndLoad();
    Main(MessageType::Paint);
    std::string before = Log();
    Main(MessageType::Close);
    EXPECT_EQ(Log(), before);
    EXPECT_TRUE(appState.renderingEnabled);
    // A second frame after the close request shows that the show is really still running, beyond
    // its flags being unchanged.
    Main(MessageType::Paint);
    EXPECT_EQ(framesRun, 2);
}

TEST_F(ShellFlowTest, FirstFrameShowsTheTimeSinceStart) {
    Open();
    Start();
    PlatformSleep(60);   // loading takes its time; the clock runs from "start"
    for (int i = 0; i < 6; ++i) Tick();
    Main(MessageType::Paint);
    EXPECT_EQ(frameClock.frameNumber, 0);
    // Only a lower bound, matching the 60 ms sleep, since a busy machine may take longer. A clock
    // started at the first frame would give about 0 here.
    EXPECT_GE(frameClock.frameTime, 0.06f);
}

TEST_F(ShellFlowTest, LoopRunsTimerTicksAndFramesUntilTheTimelineEnds) {
    runOptions.fixedFps = 25;
    endAtFrame = 9;
    Open();
    // Posted and not sent, so that the loop itself delivers "start" and then the timer ticks and
    // paints that follow from it.
    PlatformPostMessage(dialog_, MessageType::Command, kStartButton);
    EXPECT_EQ(RunDialogLoop(), 18);
    EXPECT_EQ(stagesRun, 6);
    EXPECT_EQ(framesRun, 10);
    EXPECT_EQ(frameClock.frameNumber, 9);
    // With a fixed rate the time comes from the frame number: frame 9 at 25 frames a second is
    // 0.36 s, however long the run really took.
    EXPECT_FLOAT_EQ(frameClock.frameTime, 9.0f / 25.0f);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Log(), Header("800x600") + "---- ended ----\n");
}

TEST_F(ShellFlowTest, TestInputEndsALoopThatWouldRunForever) {
    runOptions.fixedFps = 30;
    // endAtFrame stays -1, so this input alone ends the loop. It takes effect at frame 4, and
    // frames 0 to 4 make the five counted below. The variable is removed right after the loop so
    // that later tests don't receive the input.
    setenv("DRIFTMARK_TEST_INPUT", "char@4", 1);
    Open();
    PlatformPostMessage(dialog_, MessageType::Command, kStartButton);
    int code = RunDialogLoop();
    unsetenv("DRIFTMARK_TEST_INPUT");
    EXPECT_EQ(code, 18);
    EXPECT_EQ(framesRun, 5);
    EXPECT_EQ(Log(), Header("800x600") + "---- user abort ----\n---- ended ----\n");
}

TEST_F(ShellFlowTest, ExitAndCloseOfTheDialogEndTheProcessWithZero) {
    Open();
    // One dialog serves all three messages, because the exit handler throws instead of ending the
    // process. The button's number is what makes the Command an exit; "start" arrives as the same
    // message type.
    for (MessageType type : {MessageType::Command, MessageType::Close, MessageType::Destroy}) {
        try {
            Dialog(type, kExitButton);
            ADD_FAILURE() << "the process did not end";
        } catch (const ExitCalled& exit) {
            EXPECT_EQ(exit.code, 0);
        }
    }
    EXPECT_FALSE(std::filesystem::exists("demo.log"));
}

TEST_F(ShellFlowTest, DialogKeysPressItsButtons) {
    Open(true);
    EXPECT_TRUE(PlatformIsWindowVisible(dialog_));
    PlatformWaitMessage(0);   // one repaint of the dialog on the offscreen screen
    Message message;
    for (auto [key, command] : {std::pair{"Return", kStartButton}, std::pair{"Escape", kExitButton}}) {
        // The message is only taken from the queue and compared, never passed to the dialog's
        // procedure, so Return starts nothing and Escape exits nothing.
        ASSERT_TRUE(PlatformSimulateKey(dialog_, key));
        ASSERT_TRUE(NextMessage(&message)) << key;
        EXPECT_EQ(message.window, dialog_);
        EXPECT_EQ(message.type, MessageType::Command);
        EXPECT_EQ(message.param, command);
    }
    ASSERT_TRUE(PlatformSimulateClose(dialog_));
    ASSERT_TRUE(NextMessage(&message));
    EXPECT_EQ(message.type, MessageType::Close);
}

TEST_F(ShellFlowTest, OnlyKeysThatMakeACharacterReachTheMainWindowAsChar) {
    StartAndLoad();
    struct Case {
        const char* key;
        MessageType type;
        int param;   // 0: no message
    };
    // Character keys carry their character code: "A" without Shift gives 'a', and Escape, Return
    // and Backspace give the control codes 27, 13 and 8. In rows with 0 the type isn't looked at,
    // because no message may arrive.
    const Case cases[] = {
        {"A", MessageType::Char, 'a'},       {"Escape", MessageType::Char, 27},
        {"Return", MessageType::Char, 13},   {"Space", MessageType::Char, ' '},
        {"Backspace", MessageType::Char, 8}, {"Left", MessageType::Key, kKeyLeft},
        {"Right", MessageType::Key, kKeyRight}, {"PageUp", MessageType::Key, kKeyPageUp},
        {"PageDown", MessageType::Key, kKeyPageDown}, {"Up", MessageType::Char, 0},
        {"Down", MessageType::Char, 0},      {"Left Shift", MessageType::Char, 0},
        {"F1", MessageType::Char, 0},        {"Delete", MessageType::Char, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(PlatformSimulateKey(appState.mainWindow, c.key));
        // Char messages are read but not handed to MainWindowProc: with loading done, the first
        // one would end the show and leave no window for the remaining keys. Only the Key messages
        // are passed on, further down.
        Message message;
        bool got = NextMessage(&message);
        EXPECT_EQ(got, c.param != 0);
        if (!got) continue;
        EXPECT_EQ(message.window, appState.mainWindow);
        EXPECT_EQ(message.type, c.type);
        EXPECT_EQ(message.param, c.param);
        // Without --dev the viewing keys do nothing: the show goes on.
        if (c.type == MessageType::Key) {
            MainWindowProc(appState.mainWindow, message.type, message.param);
            EXPECT_TRUE(appState.renderingEnabled);
            EXPECT_FALSE(appState.endSequenceDone);
        }
    }
    ASSERT_TRUE(PlatformSimulateClick(appState.mainWindow));
    Message message;
    ASSERT_TRUE(NextMessage(&message));
    EXPECT_EQ(message.type, MessageType::LeftButtonDown);
}

}  // namespace
