// Module state records: every name a module's state goes by is a field of its record,
// so one assignment of a fresh record resets all of it.
#include "loading/loader.h"
#include "scenes/screen_effects.h"
#include "timeline/fps_counter.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Values are written through the separate names, the record is replaced, and the same names are
// read again. A name with storage outside its record would keep its old value and fail.
TEST(ModuleState, OneAssignmentResetsEveryNameOfTheModule) {
    // The last row is used so that a reset reaching only the start of the table would show.
    rows[kSequenceRows - 1] = {1, 2, 3, 4};
    currentRow = 7;
    musicTime = 1234;
    sceneStarted = demoFinished = fontsLoaded = true;
    sequencer = SequencerState();
    EXPECT_EQ(rows[kSequenceRows - 1].type, 0);
    EXPECT_EQ(rows[kSequenceRows - 1].time, 0);
    EXPECT_EQ(currentRow, 0);
    EXPECT_EQ(musicTime, 0);
    EXPECT_FALSE(sceneStarted || demoFinished || fontsLoaded);

    loadingStarted = texturesLoaded = modelsLoaded = skyboxesLoaded = pbuffersReady = true;
    loaderState = LoaderState();
    EXPECT_FALSE(loadingStarted || texturesLoaded || modelsLoaded || skyboxesLoaded || pbuffersReady);

    std::strcpy(fpsText, "FPS:1.0");
    fps = 1;
    frameCount = 3;
    lastFpsTime = 2;
    fpsTimeStarted = true;
    fpsCounter = FpsCounterState();
    EXPECT_STREQ(fpsText, "");
    EXPECT_EQ(fps, 0.0f);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(lastFpsTime, 0.0f);
    EXPECT_FALSE(fpsTimeStarted);

    effectKey = 3;
    // This flag starts as true, so it is set to false first; the reset restores the record's
    // initial values, which are not all zero.
    imageTracksEnabled = false;
    screenEffects = ScreenEffectsState();
    EXPECT_EQ(effectKey, 0);
    EXPECT_TRUE(imageTracksEnabled);

    soundStarted = true;
    musicState = MusicState();
    EXPECT_FALSE(soundStarted);
    // The stream is only read: a fresh record must hold no stream.
    EXPECT_EQ(musicStream, nullptr);
}

}  // namespace
