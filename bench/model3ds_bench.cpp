// Loading a 60,000-vertex model: the chunk walk alone, and the whole Load from a file
// in a headless GL context (extension check, file read, parse, solid-colour texture).
#include "formats/tds_writer.h"
#include "graphics/decoders/model3ds_parse.h"
#include "graphics/model3ds.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace driftmark;

namespace {

// Two 150 x 200 vertex grids (30,000 vertices and 59,302 faces each: the face count
// of one object is limited to 65,535), with mapping on one of them.
const std::string& SixtyThousandVertexFile() {
    // Built on the first call and kept, so both benchmarks use the same bytes. Both call it before
    // their timing loops, which keeps the encoding out of the figures.
    static const std::string bytes = [] {
        formats::TdsModel model;
        model.materials.push_back({"grey", 128, 128, 128, ""});
        for (int o = 0; o < 2; ++o) {
            formats::TdsObject& grid = model.objects.emplace_back();
            grid.name = "grid" + std::to_string(o);
            const int columns = 150, rows = 200;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    grid.vertices.push_back({float(c), float(r), float((c * r) % 7) * 0.1f});
                    // The divisors are columns - 1 and rows - 1, so the coordinates run from 0 to
                    // exactly 1; they must change along with the grid size.
                    if (o == 0) grid.texCoords.push_back({c / 149.0f, r / 199.0f});
                }
            formats::TdsGroup group{"grey", {}};
            for (int r = 0; r + 1 < rows; ++r)
                for (int c = 0; c + 1 < columns; ++c) {
                    // For r = 1, c = 2 the corners are 152, 153, 303 and 302, giving the faces
                    // 152, 153, 303 and 152, 303, 302. The largest vertex index is 199 * 150 + 149
                    // = 29,999, within 16 bits.
                    auto v = [&](int dc, int dr) { return uint16_t((r + dr) * columns + c + dc); };
                    group.faces.push_back(uint16_t(grid.faces.size()));
                    grid.faces.push_back({v(0, 0), v(1, 0), v(1, 1)});
                    group.faces.push_back(uint16_t(grid.faces.size()));
                    grid.faces.push_back({v(0, 0), v(1, 1), v(0, 1)});
                }
            grid.groups.push_back(group);
        }
        return formats::EncodeTds(model);
    }();
    return bytes;
}

void BM_ParseModel3DS(benchmark::State& state) {
    // Copied once outside the loop, so turning the string into bytes is not timed.
    std::vector<uint8_t> bytes(SixtyThousandVertexFile().begin(), SixtyThousandVertexFile().end());
    for (auto _ : state) {
        // A fresh model for each pass keeps objects from piling up; its allocation and destruction
        // are part of the time.
        ParsedModel3DS model;
        std::string error;
        if (!ParseModel3DS(bytes, model, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(model.objects.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseModel3DS)->Unit(benchmark::kMillisecond);

void BM_LoadModel3DS(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static PlatformWindow* window = PlatformCreateGLWindow(GLWindowSettings());
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    // Load logs to ./demo.log: work in a scratch directory.
    char previous[4096];
    char dir[] = "/tmp/driftmark-bench-XXXXXX";
    // The old directory is saved before chdir, since it is needed to go back at the end.
    if (!getcwd(previous, sizeof previous) || !mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string path = std::string(dir) + "/grid.3ds";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        state.SkipWithError("cannot write the model");
        return;
    }
    std::fwrite(SixtyThousandVertexFile().data(), 1, SixtyThousandVertexFile().size(), file);
    std::fclose(file);
    for (auto _ : state) {
        // Declared inside the loop, so construction and destruction are timed together with Load.
        Model3DS model;
        model.Load(path.c_str());
        benchmark::DoNotOptimize(model.objects.data());
    }
    // rmdir removes only an empty directory, so both files go first. demo.log is a relative name
    // and must be removed before the chdir back.
    std::remove(path.c_str());
    std::remove("demo.log");
    if (chdir(previous) == 0) rmdir(dir);
}
BENCHMARK(BM_LoadModel3DS)->Unit(benchmark::kMillisecond);

}  // namespace
