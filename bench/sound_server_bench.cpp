// The music through a real sound server while every core is busy: a private one of the
// machine's own kind (PulseAudio or PipeWire) with a null sink, its monitor recorded,
// the show's music module playing a noise track (unique everywhere, so the recording
// says exactly what was heard when).
// Figures:
//   dropouts_per_min   gaps and repeats heard in the recording, per minute of music
//   underruns_per_min  times the device found no decoded audio ready (the layer's count)
//   jitter_ms          largest distance of the music clock from a straight line (readings
//                      that took over 1 ms, the thread preempted meanwhile, left out)
//   offset_spread_ms   largest change of (music clock − heard position) over the run
//   clock_ahead_ms     music clock − heard position (median; negative: clock behind)
//   clock_rate_ppm     how much faster than real time the music clock ran
//   sink_rate_ppm      how much faster than real time the sink played (its sample clock)
//   latency_ms         from the play call to its first frame heard at the sink
// The run lasts DRIFTMARK_BENCH_SOUND_SECONDS (default 60).
//   driftmark_bench --benchmark_filter=SoundServer
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/settings.h"
#include "platform/audio/sound.h"
#include "support/audio_match.h"
#include "support/sound_server.h"
#include "support/test_support.h"
#include "timeline/music.h"

using namespace driftmark;

namespace {

double RunSeconds() {
    const char* text = std::getenv("DRIFTMARK_BENCH_SOUND_SECONDS");
    double seconds = text ? std::atof(text) : 60.0;
    return seconds > 1 ? seconds : 60.0;
}

void BM_SoundServerUnderLoad(benchmark::State& state) {
    std::string missing = SoundServerMissing(InstalledSoundServer());
    if (!missing.empty()) {
        state.SkipWithError(("sound server tools missing: " + missing).c_str());
        return;
    }
    const double seconds = RunSeconds();
    for (auto _ : state) {
        ScopedWorkDir dir;
        if (!WriteNoiseTrack("track.ogg", seconds + 5)) {
            state.SkipWithError("cannot write the track");
            return;
        }
        int rate = 0, channels = 0;
        std::vector<int16_t> track = DecodeTrack("track.ogg", &rate, &channels);
        SoundServer server;
        if (!server.ok()) {
            state.SkipWithError(server.error().c_str());
            return;
        }
        server.UseInThisProcess();
        MonitorRecording recording(server);
        if (!recording.WaitUntilRecording()) {
            state.SkipWithError("the sink's monitor records nothing");
            return;
        }

        std::vector<ClockSample> trace;
        double playCall = 0;
        long long underruns = 0;
        int bufferFrames = 0;
        {
            CpuLoad load;
            FreezeSettings(Settings{});   // the heard clock, not a fixed step
            MusicOpen("track.ogg", MusicOutput::Sound);
            playCall = SteadySeconds();
            MusicPlay();
            // Sample the clock as a show at about 100 frames per second would.
            while (SteadySeconds() < playCall + seconds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                double before = SteadySeconds();
                int ms = MusicGetTime();
                double after = SteadySeconds();
                trace.push_back({(before + after) / 2, static_cast<double>(ms), (after - before) * 1000});
            }
            underruns = SoundGetUnderruns();
            bufferFrames = SoundGetDeviceBufferFrames();
            MusicClose();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        recording.Stop();

        TrackMatch match = MatchRecording(recording.samples(), track, channels, rate / 10, rate / 2);
        if (!match.found) {
            state.SkipWithError("the track was not heard");
            return;
        }
        for (const std::string& fault : match.faults) std::fprintf(stderr, "heard: %s\n", fault.c_str());
        auto heardMs = [&](double at) { return HeardTrackFrame(match, recording.FrameAt(at)) * 1000.0 / rate; };
        // Once the clock has settled (two seconds), to half a second before the close.
        std::vector<ClockSample> running;
        for (const ClockSample& c : trace)
            if (c.ms >= 2000 && c.ms <= (seconds - 0.5) * 1000) running.push_back(c);
        ClockComparison clock = CompareClock(running, heardMs);
        double minutes = static_cast<double>(match.endFrame - match.firstFrame) / rate / 60.0;
        state.counters["dropouts_per_min"] = (match.gaps + match.repeats) / minutes;
        state.counters["underruns_per_min"] = static_cast<double>(underruns) / minutes;
        state.counters["buffer_frames"] = bufferFrames;
        state.counters["jitter_ms"] = clock.jitterMs;
        state.counters["offset_spread_ms"] = clock.offsetSpreadMs;
        state.counters["clock_ahead_ms"] = clock.offsetMs;
        state.counters["clock_rate_ppm"] = (clock.slope - 1.0) * 1e6;
        state.counters["sink_rate_ppm"] = recording.SampleClockError() * 1e6;
        state.counters["latency_ms"] = (recording.FrameSeconds(static_cast<double>(match.offset)) - playCall) * 1000.0;
        state.counters["heard_s"] = minutes * 60.0;
        state.counters["untimed_readings"] = clock.untimed;
    }
}

}  // namespace

BENCHMARK(BM_SoundServerUnderLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
