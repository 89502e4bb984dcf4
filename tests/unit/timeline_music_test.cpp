// Sound layer and music stream: device and silent output, the fixed-step clock, the
// open/close life cycle and the exact log lines.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/frame_clock.h"
#include "core/settings.h"
#include "core/log.h"
#include "music/music.h"
#include "platform/audio/sound.h"
#include "support/test_support.h"
#include "timeline/music.h"

using namespace driftmark;

namespace {

using Clock = std::chrono::steady_clock;

// A stereo 440 Hz sine of the given length, written as Ogg Vorbis.
void WriteSineOgg(const std::string& path, double seconds) {
    const int rate = 44100;
    // Interleaved stereo: each value is pushed twice, once per channel, so 0.3 s makes about 13230
    // frames and twice as many floats.
    std::vector<float> samples;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
        float v = 0.3f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / rate));
        samples.push_back(v);
        samples.push_back(v);
    }
    // A failed ASSERT leaves only this helper; the SetUp that called it carries on.
    ASSERT_TRUE(music::WriteOggVorbis(path, samples, rate, 2));
}

// A first Ogg page whose one packet starts with `magic`, as another codec's file
// begins.
std::string OggFirstPage(const std::string& magic) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::string body = magic + std::string(19, '\x01');
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(body.data());
    packet.bytes = static_cast<long>(body.size());
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    std::string bytes;
    while (ogg_stream_flush(&stream, &page)) {
        bytes.append(reinterpret_cast<char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&stream);
    return bytes;
}

[[noreturn]] void ThrowOnFatal(const char* message) { throw std::runtime_error(message); }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetFatalHandler(ThrowOnFatal);
        FreezeSettings(Settings{});
        StartFrameClock(0);
        frameClock.frameTime = 0;
        WriteSineOgg("tune.ogg", 0.3);
    }
    void TearDown() override {
        MusicClose();
        SetFatalHandler(nullptr);
        FreezeSettings(Settings{});
        StartFrameClock(0);
    }
    ScopedWorkDir dir;
};

TEST_F(MusicTest, DeviceTimeAdvancesPastTheTrackNeverBackwardsAndRestartsAtZero) {
    ASSERT_TRUE(SoundSetOutput(SoundOutput::Device));
    ASSERT_TRUE(SoundSetBufferSize(80));
    ASSERT_TRUE(SoundInit(44100));
    EXPECT_FALSE(SoundSetOutput(SoundOutput::Silent)) << "settings are fixed once started";
    EXPECT_STREQ(SoundGetDriverName(), "dummy");

    SoundStream* stream = SoundStreamOpen("tune.ogg");
    ASSERT_EQ(SoundStreamGetOpenState(stream), SoundOpenState::Ready);
    EXPECT_EQ(SoundStreamGetTime(stream), 0);
    ASSERT_TRUE(SoundStreamPlay(stream));

    // Sample until the time passes the 300 ms track (silence after it keeps the clock
    // running); a busy machine only makes this take longer.
    auto start = Clock::now();
    int last = 0;
    while (last <= 400 && Clock::now() < start + std::chrono::seconds(5)) {
        int now = SoundStreamGetTime(stream);
        ASSERT_GE(now, last);
        last = now;
        SleepMs(3);
    }
    EXPECT_GT(last, 400);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LE(last, elapsed.count()) << "never ahead of real time";

    ASSERT_TRUE(SoundStreamSetPosition(stream, 0));
    EXPECT_LT(SoundStreamGetTime(stream), 100);

    EXPECT_TRUE(SoundStreamStop(stream));
    int stopped = SoundStreamGetTime(stream);
    SleepMs(50);
    EXPECT_EQ(SoundStreamGetTime(stream), stopped) << "a stopped stream's time stands still";
    EXPECT_TRUE(SoundStreamClose(stream));
    SoundClose();
}

// The decoder thread and the device callback run all the while: rewinds and pauses
// from the main thread must neither crash nor let the time run backwards between them.
TEST_F(MusicTest, RewindsAndPausesWhilePlayingKeepTheTimeInStep) {
    for (SoundOutput output : {SoundOutput::Device, SoundOutput::Silent}) {
        SCOPED_TRACE(output == SoundOutput::Device ? "device" : "silent");
        ASSERT_TRUE(SoundSetOutput(output));
        ASSERT_TRUE(SoundInit(44100));
        SoundStream* stream = SoundStreamOpen("tune.ogg");
        ASSERT_TRUE(SoundStreamPlay(stream));
        for (int i = 0; i < 200; ++i) {
            int target = (i % 3) * 100;
            ASSERT_TRUE(SoundStreamSetPosition(stream, target));
            EXPECT_GE(SoundStreamGetTime(stream), target);
            SleepMs(i % 2);
        }
        ASSERT_TRUE(SoundStreamSetPaused(stream, true));
        SleepMs(300);  // device audio already handed over is heard out meanwhile
        int paused = SoundStreamGetTime(stream);
        SleepMs(100);
        EXPECT_EQ(SoundStreamGetTime(stream), paused) << "a paused stream's time stands still";
        ASSERT_TRUE(SoundStreamSetPaused(stream, false));
        SleepMs(500);
        EXPECT_GT(SoundStreamGetTime(stream), paused) << "and runs on after the pause";
        EXPECT_TRUE(SoundStreamClose(stream));
        SoundClose();
    }
}

TEST_F(MusicTest, SilentOutputFollowsRealTime) {
    MusicOpen("tune.ogg", MusicOutput::Silent);
    auto before = Clock::now();
    MusicPlay();
    SleepMs(120);
    int time = MusicGetTime();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    EXPECT_GE(time, 120);
    EXPECT_LE(time, elapsed.count() + 1);

    MusicSetPosition(0);
    EXPECT_LT(MusicGetTime(), 20);
}

TEST_F(MusicTest, FixedStepTimeFollowsTheFrameClockExactly) {
    StartFrameClock(30);
    frameClock.frameTime = 150 / 30.0f;
    MusicOpen("tune.ogg", MusicOutput::Sound);  // the device plays, the frame clock rules
    MusicPlay();
    const int frames[][2] = {{0, 0}, {1, 33}, {3, 100}, {30, 1000}, {45, 1500}, {900, 30000}};
    for (const auto& [frame, expected] : frames) {
        frameClock.frameTime = static_cast<float>(150 + frame) / 30.0f;
        EXPECT_EQ(MusicGetTime(), expected) << "frame " << frame;
    }
    MusicSetPosition(0);
    EXPECT_EQ(MusicGetTime(), 0);
    frameClock.frameTime += 2 / 30.0f;
    EXPECT_EQ(MusicGetTime(), 67);
}

TEST_F(MusicTest, OpenAndPlayLogExactlyTheseLines) {
    struct Case {
        MusicOutput output;
        const char* log;
    };
    for (const Case& c : {Case{MusicOutput::Silent, "FMOD: Using nosound\nFMOD: Unpausing...\n"},
                          Case{MusicOutput::Sound, "FMOD: Using dummy\nFMOD: Unpausing...\n"}}) {
        DeleteLog();
        MusicOpen("tune.ogg", c.output);
        MusicOpen("tune.ogg", c.output);  // a second open does nothing
        MusicPlay();
        EXPECT_EQ(ReadFile("demo.log"), c.log);
        MusicClose();
    }
}

TEST_F(MusicTest, CloseActsOnceAndTheLayerCanStartAgain) {
    MusicOpen("tune.ogg", MusicOutput::Sound);
    MusicPlay();
    MusicClose();
    EXPECT_FALSE(musicState.soundStarted);
    EXPECT_EQ(musicState.musicStream, nullptr);
    EXPECT_EQ(MusicGetTime(), 0);
    MusicClose();
    // Starting again succeeds only if the first close shut the layer down.
    MusicOpen("tune.ogg", MusicOutput::Sound);
    EXPECT_TRUE(musicState.soundStarted);
    EXPECT_EQ(SoundStreamGetOpenState(musicState.musicStream), SoundOpenState::Ready);
}

TEST_F(MusicTest, UnreadableMusicIsFatalWithItsPath) {
    WriteFile("noise.ogg", std::string(4096, 'x'));
    // Fuzz findings with valid headers: a codebook whose lengths make no code (libvorbis
    // divides by zero on the second read or seek), a rate past 2^31 Hz, a rate of 1 Hz
    // (a gigabyte from the converter), and a first audio page libogg refuses
    // (libvorbisfile's seek then loops).
    const std::string findings = DRIFTMARK_SOURCE_DIR "/fuzz/regressions/music/";
    WriteFile("broken-setup.ogg", ReadFile(findings + "residue-division-by-zero.ogg"));
    WriteFile("rate-beyond-int.ogg", ReadFile(findings + "rate-beyond-int.ogg"));
    WriteFile("rate-1-hz.ogg", ReadFile(findings + "rate-1-hz-balloons-the-converter.ogg"));
    WriteFile("unreadable-start.ogg", ReadFile(findings + "seek-from-first-page-libogg-refuses.ogg"));
    const struct {
        const char* path;
        const char* why;  // on stderr; empty when libvorbisfile itself refuses
    } cases[] = {
        {"missing.ogg", ""},
        {"noise.ogg", "noise.ogg is not an Ogg file"},
        {"broken-setup.ogg", "cannot decode broken-setup.ogg: its setup header describes no working decoder"},
        {"rate-beyond-int.ogg", "cannot decode rate-beyond-int.ogg: its format is out of range"},
        {"rate-1-hz.ogg", "cannot decode rate-1-hz.ogg: its format is out of range"},
        {"unreadable-start.ogg", "cannot decode unreadable-start.ogg: its first audio page is no valid start"},
    };
    for (const auto& c : cases) {
        DeleteLog();
        std::string expected = std::string("Cant find ") + c.path + "!";
        testing::internal::CaptureStderr();
        try {
            MusicOpen(c.path, MusicOutput::Silent);
            ADD_FAILURE() << c.path << " opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), expected);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.why), std::string::npos) << c.path << ": " << said;
        EXPECT_EQ(ReadFile("demo.log"), "FMOD: Using nosound\n" + expected);
        MusicClose();
    }
}

// Files people name .ogg that are not Ogg Vorbis: one line says what each is, before
// the fatal line that stays as it is.
TEST_F(MusicTest, FilesThatAreNotOggVorbisSayWhatTheyAre) {
    const std::string wave = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(24, '\0');
    const struct {
        const char* path;
        std::string bytes;
        const char* said;  // the whole of stderr
    } cases[] = {
        {"opus.ogg", OggFirstPage("OpusHead"), "opus.ogg is Ogg Opus, not Vorbis"},
        {"flac.ogg", OggFirstPage("\x7f" "FLAC\x01\x00"), "flac.ogg is Ogg FLAC, not Vorbis"},
        {"speex.ogg", OggFirstPage("Speex   1.2"), "speex.ogg is Ogg Speex, not Vorbis"},
        {"video.ogg", OggFirstPage("\x80theora"), "video.ogg is Ogg Theora (video), not Vorbis"},
        {"skeleton.ogg", OggFirstPage(std::string("fishead\0", 8)), "skeleton.ogg is an Ogg file without Vorbis audio"},
        {"cut.ogg", OggFirstPage("\x01vorbis"), "cannot decode cut.ogg: its Vorbis headers cannot be read"},
        {"id3.ogg", std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(64, '\xff'), "id3.ogg is MP3, not Ogg Vorbis"},
        {"mpeg.ogg", std::string("\xff\xfb\x90\x64", 4) + std::string(400, '\0'), "mpeg.ogg is MP3, not Ogg Vorbis"},
        {"wave.ogg", wave, "wave.ogg is a RIFF WAVE file, not Ogg Vorbis"},
        {"native.ogg", std::string("fLaC\0\0\0\x22", 8) + std::string(34, '\0'), "native.ogg is FLAC, not Ogg Vorbis"},
        {"text.ogg", "tune2 goes here\n", "text.ogg is not an Ogg file"},
        {"empty.ogg", "", "empty.ogg is empty"},
    };
    for (const auto& c : cases) {
        WriteFile(c.path, c.bytes);
        testing::internal::CaptureStderr();
        try {
            MusicOpen(c.path, MusicOutput::Silent);
            ADD_FAILURE() << c.path << " opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string("Cant find ") + c.path + "!");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("driftmark: ") + c.said + "\n");
        MusicClose();
    }
    // Found in another case, as Windows finds it, and named as the data names it.
    WriteFile("spelt.ogg", OggFirstPage("OpusHead"));
    testing::internal::CaptureStderr();
    EXPECT_THROW(MusicOpen("SPELT.OGG", MusicOutput::Silent), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "driftmark: SPELT.OGG is Ogg Opus, not Vorbis\n");
    MusicClose();
    testing::internal::CaptureStderr();
    EXPECT_THROW(MusicOpen("missing.ogg", MusicOutput::Silent), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file has only the fatal line";
}

TEST_F(MusicTest, SoundStartFailureIsFatal) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_THROW(MusicOpen("tune.ogg", MusicOutput::Sound), std::runtime_error);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(ReadFile("demo.log"), "FMOD: Init Error!");
    EXPECT_FALSE(musicState.soundStarted);
}

}  // namespace
