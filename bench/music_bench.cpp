// Times the soundtrack build, the two steps the content builder runs: rendering the
// score, then encoding it to Ogg Vorbis. Each runs once (wall clock, seconds); the
// "x_realtime" counter says how many times faster than the music plays.
//   driftmark_bench --benchmark_filter=Music
#include "music/music.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::vector<float>& RenderedScore() {
    static std::vector<float> samples;
    return samples;
}

double AudioSeconds(const std::vector<float>& samples) {
    return double(samples.size()) / music::kChannels / music::kSampleRate;
}

void BM_MusicRender(benchmark::State& state) {
    for (auto _ : state) RenderedScore() = music::RenderScore(music::kSampleRate);
    state.counters["audio_s"] = AudioSeconds(RenderedScore());
    state.counters["x_realtime"] =
        benchmark::Counter(AudioSeconds(RenderedScore()), benchmark::Counter::kIsRate);
}

void BM_MusicEncode(benchmark::State& state) {
    if (RenderedScore().empty()) RenderedScore() = music::RenderScore(music::kSampleRate);
    const std::string out = (std::filesystem::temp_directory_path() / "music_bench.ogg").string();
    for (auto _ : state)
        if (!music::WriteOggVorbis(out, RenderedScore(), music::kSampleRate, music::kChannels))
            state.SkipWithError("encoding failed");
    state.counters["x_realtime"] =
        benchmark::Counter(AudioSeconds(RenderedScore()), benchmark::Counter::kIsRate);
    std::filesystem::remove(out);
}

}  // namespace

BENCHMARK(BM_MusicRender)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MusicEncode)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
