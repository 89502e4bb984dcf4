// The show through a real sound server: a private PulseAudio, or PipeWire with
// WirePlumber and pipewire-pulse, with a null sink whose monitor is recorded; on
// PipeWire through SDL's PulseAudio back end (pipewire-pulse) and through PipeWire's
// own protocol (the program's own stream). Each server runs where it is installed
// (CI has PipeWire, a developer's machine whichever it came with). The music is white
// noise, so every 100 ms of the recording says exactly which part of the track was
// heard and when.
//   - with both cores busy, 35 s of show: no gap, no repeat, and the music clock the
//     timeline read (the program's test trace) follows the heard track steadily;
//   - the server killed mid-show: the show reaches its end row on a clock that runs on;
//   - no server at all: the sound start fails as it always has.
// The loaded case takes about 45 s, the others about 15 s and 2 s. The rows draw no
// scene: what is tested is the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "show/capture_fixture.h"
#include "support/audio_match.h"
#include "support/sound_server.h"
#include "support/test_support.h"

namespace {

constexpr int kRate = 44100;

// A server and the SDL back end the program plays through.
struct Route {
    SoundServerKind server;
    const char* driver;   // SDL_AUDIODRIVER: "pulseaudio" or "pipewire"
};

void PrintTo(const Route& route, std::ostream* out) {
    *out << SoundServerName(route.server) << " through SDL_AUDIODRIVER=" << route.driver;
}

std::string RouteName(const ::testing::TestParamInfo<Route>& info) {
    return std::string(SoundServerName(info.param.server)) +
           (std::string(info.param.driver) == "pipewire" ? "Native" : "PulseProtocol");
}

class SoundServerTest : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        std::string missing = SoundServerMissing(GetParam().server);
        if (!missing.empty())
            GTEST_SKIP() << SoundServerName(GetParam().server) << " not installed: missing " << missing;
    }
    // The program's environment for this route.
    std::string Environment(const SoundServer& server) const {
        return std::string(GetParam().driver) == "pipewire" ? server.pipeWireEnvironment() : server.environment();
    }
};

// The show's data tree with `script` and a noise track of `musicSeconds`. The rows draw
// no scene (type -1): the frame loop then spins as fast as it can, one more busy thread.
void WriteNoiseShow(const std::string& script, double musicSeconds) {
    WriteShowData(".", script, 0.5);
    ASSERT_TRUE(WriteNoiseTrack("data/music/tune2.ogg", musicSeconds));
}

// One reading per `ms` at most: the frame loop reads the clock thousands of times a second.
std::vector<ClockSample> Thinned(const std::vector<ClockSample>& trace, double ms) {
    std::vector<ClockSample> kept;
    for (const ClockSample& c : trace)
        if (kept.empty() || c.seconds >= kept.back().seconds + ms / 1000) kept.push_back(c);
    return kept;
}

// The clock's distance from the heard track, one median per second of the trace: where
// a spread came from when the bound is missed (a slow drift, a step, or one bad second).
std::string OffsetBySecond(const std::vector<ClockSample>& trace,
                           const std::function<double(double)>& heardMs) {
    std::string text;
    std::vector<double> second;
    auto flush = [&] {
        if (second.empty()) return;
        std::nth_element(second.begin(), second.begin() + second.size() / 2, second.end());
        char item[16];
        std::snprintf(item, sizeof item, " %.1f", second[second.size() / 2]);
        text += item;
        second.clear();
    };
    for (size_t i = 0; i < trace.size(); ++i) {
        if (i > 0 && static_cast<int>(trace[i].seconds) != static_cast<int>(trace[i - 1].seconds)) flush();
        second.push_back(trace[i].ms - heardMs(trace[i].seconds));
    }
    flush();
    return text;
}

const char* kShowFlags = "--autostart --windowed --resolution 640x480";

// Under load, through either protocol. On PipeWire's own the program plays through its
// own stream: SDL 2.26's back end filled one 1024-frame graph cycle (23 ms) at a time
// from an ordinary thread, and lost 0-14 cycles in a 35 s run here even with that
// thread made real-time.
class LoadedSoundServerTest : public SoundServerTest {};

TEST_P(LoadedSoundServerTest, LoadedShowIsHeardWithoutGapsOnASteadyClock) {
    ScopedWorkDir dir;
    WriteNoiseShow("35000 0 0 -1\n0 0 0 0\n", 40);
    int rate = 0, channels = 0;
    std::vector<int16_t> track = DecodeTrack("data/music/tune2.ogg", &rate, &channels);
    ASSERT_EQ(rate, kRate);
    SoundServer server(GetParam().server);
    ASSERT_TRUE(server.ok()) << server.error();
    MonitorRecording recording(server);
    ASSERT_TRUE(recording.WaitUntilRecording()) << "the sink's monitor records nothing";

    ProgramRun run;
    {
        CpuLoad load;
        run = RunDriftmark(kShowFlags, Environment(server) + " DRIFTMARK_MUSIC_TRACE=trace.txt");
    }
    recording.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("sound output lost"), std::string::npos) << run.err;

    // The end row closes the output: the last half second heard is not checked.
    TrackMatch match = MatchRecording(recording.samples(), track, channels, kRate / 10, kRate / 2);
    ASSERT_TRUE(match.found) << "the track was not heard";
    EXPECT_GE(match.windows, 340) << "heard for " << match.windows / 10.0 << " s only";
    std::string faults;
    for (const std::string& f : match.faults) faults += f + "\n";
    EXPECT_TRUE(match.faults.empty()) << match.faults.size() << " bad windows of " << match.windows
                                      << ":\n" << faults;

    // The clock against the recording, once the first two seconds have settled it, up
    // to half a second before the end row.
    std::vector<ClockSample> trace;
    for (const ClockSample& c : Thinned(ReadClockTrace("trace.txt"), 5))
        if (c.ms >= 2000 && c.ms <= 34500) trace.push_back(c);
    auto heardMs = [&](double seconds) {
        return HeardTrackFrame(match, recording.FrameAt(seconds)) * 1000.0 / kRate;
    };
    ClockComparison clock = CompareClock(trace, heardMs);
    ASSERT_GE(clock.samples, 100) << clock.untimed << " readings untimed";
    EXPECT_LE(clock.jitterMs, 2.0) << "over " << clock.samples << " readings";
    // The sink plays at its own sample clock, a little off the nominal rate: the clock
    // follows it, so the distance stays put.
    EXPECT_LE(clock.offsetSpreadMs, 5.0) << "offset " << clock.offsetMs << " ms; by second:"
                                         << OffsetBySecond(trace, heardMs);
    RecordProperty("jitter_ms", std::to_string(clock.jitterMs));
    RecordProperty("offset_spread_ms", std::to_string(clock.offsetSpreadMs));
    std::printf("heard %d windows, %zu faults; sink %+.0f ppm off its rate; clock: %d readings "
                "(%d untimed), %+.0f ppm, jitter %.2f ms, offset %.1f ms spread %.2f ms\n",
                match.windows, match.faults.size(), recording.SampleClockError() * 1e6, clock.samples,
                clock.untimed, (clock.slope - 1) * 1e6, clock.jitterMs, clock.offsetMs, clock.offsetSpreadMs);
}

TEST_P(SoundServerTest, ServerKilledMidShowTheShowPlaysToItsEndRow) {
    ScopedWorkDir dir;
    // Rewound at 3 s (the -2 row), then 9 s to the end row; the server dies at 8 s.
    WriteNoiseShow("3000 0 0 -1\n0 0 0 -2\n9000 0 0 -1\n0 0 0 0\n", 14);
    SoundServer server(GetParam().server);
    ASSERT_TRUE(server.ok()) << server.error();
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        server.Kill();
    });
    ProgramRun run = RunDriftmark(kShowFlags, Environment(server) + " DRIFTMARK_MUSIC_TRACE=trace.txt");
    killer.join();

    ASSERT_EQ(run.status, 0) << run.err;
    std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("FMOD: Using " + std::string(GetParam().driver) + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("user abort"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 16), "---- ended ----\n");
    size_t lost = run.err.find("sound output lost");
    EXPECT_NE(lost, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("sound output lost", lost + 1), std::string::npos) << "said once: " << run.err;

    // The clock went back once, at the rewind, and otherwise carried on from where it
    // stood, through the server's death, without a jump, to the end row.
    std::vector<ClockSample> trace = ReadClockTrace("trace.txt");
    ASSERT_GE(trace.size(), 2u);
    int rewinds = 0;
    for (size_t i = 1; i < trace.size(); ++i) {
        double clockStep = trace[i].ms - trace[i - 1].ms;
        double realStep = (trace[i].seconds - trace[i - 1].seconds) * 1000;
        if (clockStep < 0) {
            ++rewinds;
            EXPECT_GE(trace[i - 1].ms, 3000);
            EXPECT_LT(trace[i].ms, 100);
            continue;
        }
        ASSERT_LE(clockStep, realStep + 300) << "jump at " << trace[i].ms << " ms";
    }
    EXPECT_EQ(rewinds, 1);
    EXPECT_GE(trace.back().ms, 9000);
}

INSTANTIATE_TEST_SUITE_P(SoundServer, SoundServerTest,
                         ::testing::Values(Route{SoundServerKind::PulseAudio, "pulseaudio"},
                                           Route{SoundServerKind::PipeWire, "pulseaudio"},
                                           Route{SoundServerKind::PipeWire, "pipewire"}),
                         RouteName);
INSTANTIATE_TEST_SUITE_P(SoundServer, LoadedSoundServerTest,
                         ::testing::Values(Route{SoundServerKind::PulseAudio, "pulseaudio"},
                                           Route{SoundServerKind::PipeWire, "pulseaudio"},
                                           Route{SoundServerKind::PipeWire, "pipewire"}),
                         RouteName);

// A desktop where PipeWire also serves the PulseAudio protocol (Debian's default) and
// nothing picks a back end: SDL takes the PulseAudio protocol, as it always has.
TEST(SoundServer, PipeWireDesktopPlaysThroughThePulseAudioProtocolByDefault) {
    std::string missing = SoundServerMissing(SoundServerKind::PipeWire);
    if (!missing.empty()) GTEST_SKIP() << "PipeWire not installed: missing " << missing;
    ScopedWorkDir dir;
    WriteShowData(".", "1000 0 0 -1\n0 0 0 0\n", 0.5);
    SoundServer server(SoundServerKind::PipeWire);
    ASSERT_TRUE(server.ok()) << server.error();
    ProgramRun run = RunDriftmark(kShowFlags, server.desktopEnvironment());
    ASSERT_EQ(run.status, 0) << run.err;
    std::string log = ReadFile("demo.log");
    EXPECT_NE(log.find("FMOD: Using pulseaudio\n"), std::string::npos) << log;
}

// No server needs to be installed: SDL's PulseAudio back end finds no socket.
TEST(SoundServer, NoServerAtStartFailsTheSoundStartAsBefore) {
    ScopedWorkDir dir;
    WriteShowData(".", "1000 0 0 -1\n0 0 0 0\n", 0.5);
    ProgramRun run = RunDriftmark(kShowFlags, "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:" +
                                                  dir.path() + "/no-such-socket");
    EXPECT_EQ(run.status, 1);
    std::string log = ReadFile("demo.log");
    EXPECT_EQ(log.substr(log.size() - 17), "FMOD: Init Error!") << log;
}

}  // namespace
