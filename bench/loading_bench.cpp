// The six loading stages, each timed on its own, on a full-size data tree: the one the
// content builder packed (DRIFTMARK_BENCH_ARCHIVE=path/to/driftmark.dat) or, without
// it, a generated tree of the same shape with pictures, faces and models of show size.
// Each iteration starts from the archive, as a run of the program does.
#include "core/settings.h"
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/rar_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "loading/archive.h"
#include "loading/loader.h"
#include "music/music.h"
#include "platform/window.h"
#include "shows/driftmark/driftmark_show.h"
#include "shows/driftmark/data_manifest.h"
#include "support/data_files.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace driftmark;

namespace {

namespace fs = std::filesystem;

// Smooth colour ramps: what a decoder meets in a picture, not in a flat fill.
std::vector<uint8_t> Picture(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The integer ramps cannot wrap a byte: at width 1024 the last column gives 1023 * 255
            // / 1024 = 254. The product of sine and cosine stays within -1..1, so blue stays
            // within 1..255.
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t(128 + 127 * std::sin(x * 0.05) * std::cos(y * 0.05));
        }
    return rgb;
}

// A 100 x 100 grid: 10,000 vertices, 19,602 faces.
formats::TdsModel Grid() {
    formats::TdsModel model;
    model.materials.push_back({"stone", 160, 150, 140, ""});
    formats::TdsObject& grid = model.objects.emplace_back();
    grid.name = "grid";
    const int n = 100;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) grid.vertices.push_back({float(c), float(r), float((c * r) % 5) * 0.2f});
    formats::TdsGroup group{"stone", {}};
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            // Vertices were appended row by row, so corner (c, r) sits at r * n + c. Cell (0, 0)
            // gives the faces 0, 1, 101 and 0, 101, 100, which share a diagonal. The largest
            // index, 9999, fits 16 bits.
            auto v = [&](int dc, int dr) { return uint16_t((r + dr) * n + c + dc); };
            // Read before the face is appended, so the size is the index that face is about to
            // get.
            group.faces.push_back(uint16_t(grid.faces.size()));
            grid.faces.push_back({v(0, 0), v(1, 0), v(1, 1)});
            group.faces.push_back(uint16_t(grid.faces.size()));
            grid.faces.push_back({v(0, 0), v(1, 1), v(0, 1)});
        }
    grid.groups.push_back(group);
    return model;
}

// Writes files at the paths in the current show's resource lists, reusing a few pictures made once
// in memory. After the first failure ok stays false and each && skips its write, so the caller
// gets false.
bool WriteGeneratedTree(const fs::path& root) {
    const ShowResources& show = CurrentResources();
    bool ok = true;
    std::vector<uint8_t> screen = Picture(1024, 768), texture = Picture(256, 256), face = Picture(512, 512);
    {
        std::string script = Under(root, "./data/script/sequencer.ini");
        FILE* file = std::fopen(script.c_str(), "w");
        ok = file && std::fputs("60000 0 0 1\n0 0 0 0\n", file) >= 0;
        if (file) std::fclose(file);
    }
    for (const ImageFile& file : show.images) {
        ok = ok && formats::WriteJPEG(Under(root, file.face), 1024, 768, screen.data(), 90);
        if (file.mask) ok = ok && formats::WriteJPEG(Under(root, file.mask), 1024, 768, screen.data(), 90);
    }
    for (const TextureFile& file : show.textures)
        ok = ok && formats::WriteJPEG(Under(root, file.path), 256, 256, texture.data(), 90);
    formats::TdsModel grid = Grid();
    for (const ModelFile& file : show.models) ok = ok && formats::WriteTds(Under(root, file.path), grid);
    for (const SkyboxFile& file : show.skyboxes)
        for (const std::string& path : content::SkyFaceFiles(file.base))
            ok = ok && formats::WriteBMP(Under(root, path), 512, 512, face.data());
    std::vector<Keyframe> keys(256);
    for (int i = 0; i < 256; ++i) keys[i].time = float(i) * 100.0f;
    for (const CameraPathFile& file : show.cameraPaths)
        ok = ok && formats::WriteVKC(Under(root, file.file), keys.data(), 256);
    // Ten seconds of interleaved stereo at 44100 Hz, 882,000 floats. Below, i / 2 is the same for
    // both samples of a pair, so left and right carry the same tone.
    std::vector<float> tone(2 * 44100 * 10);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * float(std::sin(double(i / 2) * 0.05));
    ok = ok && music::WriteOggVorbis(Under(root, content::kMusicFile), tone, 44100, 2);
    return ok;
}

// The archive to load from: the builder's, or a generated one in the scratch directory.
bool PrepareArchive(const fs::path& scratch, std::string* source) {
    fs::path archive = scratch / "driftmark.dat";
    if (const char* given = std::getenv("DRIFTMARK_BENCH_ARCHIVE")) {
        std::error_code error;
        // The error_code overload reports a failed copy instead of throwing, so the caller can
        // still delete the scratch directory and skip the run.
        fs::copy_file(given, archive, error);
        *source = given;
        return !error;
    }
    *source = "generated tree";
    return WriteGeneratedTree(scratch / "stage") &&
           WriteRarArchive(archive.string(), RarEntriesForTree((scratch / "stage/data").string(), "data"));
}

void BM_LoadingStages(benchmark::State& state) {
    // Has to come before the window is created. The final 0 keeps a video driver that is already
    // set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Static, so a repeated call reuses the same window; a failed creation is not tried again
    // either.
    static PlatformWindow* window = PlatformCreateGLWindow(GLWindowSettings());
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    fs::path previous = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "driftmark-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern names a real directory only after
    // this call.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch directory");
        return;
    }
    fs::path scratch = pattern;
    // Must come before PrepareArchive, because the generated tree takes its file lists from the
    // current show.
    UseShow(DriftmarkShow());
    std::string source;
    if (!PrepareArchive(scratch, &source)) {
        fs::remove_all(scratch);
        state.SkipWithError("cannot make the data archive");
        return;
    }
    state.SetLabel(source);
    // Done after PrepareArchive, so a relative DRIFTMARK_BENCH_ARCHIVE is still resolved against
    // the directory the benchmark was started in.
    fs::current_path(scratch);
    Settings settings;
    settings.noSound = true;
    FreezeSettings(settings);

    double stageSeconds[6] = {};
    for (auto _ : state) {
        // Removes what the previous iteration unpacked; on the first pass there is nothing to
        // remove, which is no error. This counts towards the benchmark's own time but not towards
        // the stage counters.
        fs::remove_all("data");
        loaderState.loadingStarted = false;
        // The reference adds to the array itself, so each slot sums its stage over the iterations.
        // Slots follow call order, which the names below must match.
        for (double& seconds : stageSeconds) {
            auto start = std::chrono::steady_clock::now();
            LoadNextStage();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        // Freeing the loaded resources is kept out of the measured time.
        state.PauseTiming();
        ReleaseResources();
        state.ResumeTiming();
    }
    const char* names[6] = {"1_archive_script_ms", "2_pictures_textures_ms", "3_models_ms",
                            "4_skyboxes_ms", "5_pbuffer_check_ms", "6_paths_music_ms"};
    // kAvgIterations divides by the iteration count: 0.9 s summed over 3 iterations is reported as
    // 300 ms.
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = benchmark::Counter(stageSeconds[i] * 1000.0, benchmark::Counter::kAvgIterations);

    // Leaves the scratch directory before deleting it, so the process is not left in a directory
    // that no longer exists.
    fs::current_path(previous);
    fs::remove_all(scratch);
}
BENCHMARK(BM_LoadingStages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
