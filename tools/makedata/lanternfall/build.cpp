// Writes lanternfall's tree (script, the two flights once they pass the check, fonts,
// models, the night sky, the lantern sprite and the ripples, the track) and packs it.
#include "lanternfall/build.h"

#include "art/textures.h"
#include "formats/rar_writer.h"
#include "formats/vkc_writer.h"
#include "models/catalog.h"
#include "models/scene_models.h"
#include "music/music.h"
#include "pack/script_check.h"
#include "pack/tree_writer.h"
#include "paths/check.h"
#include "paths/paths.h"
#include "shows/lanternfall/data_manifest.h"
#include "shows/lanternfall/lanternfall_show.h"
#include "skies/sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lanternfall {

namespace fs = std::filesystem;
using driftmark::lanternfall::kHarbourPath;
using driftmark::lanternfall::kRibbonsPath;
using driftmark::content::TreePath;

// Each row: the music time (ms) it ends at, the fade to black over its last ms, an
// unused field and its scene kind. A bar is 2500 ms.
const char* const kSequencerScript =
    "12500 0 0 1\n"
    "32500 500 0 2\n"
    "50000 0 0 3\n"
    "60000 2500 0 4\n"
    "0 0 0 0\n";

namespace {

constexpr float kHarbourMs = 20000, kRibbonsMs = 17500;

// The catalogue entry that builds a model: the flight check knows the models by it,
// with the placement the scenes draw them at.
int CatalogIndex(models::Model (*build)()) {
    const auto& catalog = models::ModelCatalog();
    for (size_t i = 0; i < catalog.size(); ++i)
        if (catalog[i].build == build) return int(i);
    return -1;
}

// The night sky's box in the check's table of skies (the same size as ours).
constexpr int kArcticNightSky = 2;

paths::FlightPlan HarbourFlight() {
    // Low over the water towards the shrine, past it on its right, then up with the
    // lanterns towards the aurora.
    return {TreePath(kHarbourPath), 2, kHarbourMs, 0, {CatalogIndex(models::Terrain), CatalogIndex(models::Shrine)},
            kArcticNightSky,
            {{0, {-7, 0.5f, 11}, {1.5f, 0.3f, -1.3f}},
             {5000, {-2.5f, 0.6f, 7.5f}, {1.5f, 0.8f, -1.3f}},
             {10000, {4.5f, 0.9f, 5.5f}, {1.5f, 1.6f, -1.3f}},
             {15000, {8, 1.6f, 0.5f}, {1.5f, 3.0f, -1.3f}},
             {20000, {7.5f, 2.4f, -5}, {-2, 4.5f, -3}}}};
}

paths::FlightPlan RibbonsFlight() {
    // Half way round the sculpture, closing in and rising over it.
    std::vector<paths::ControlPoint> round;
    for (int i = 0; i <= 7; ++i) {
        const float f = i / 7.0f, a = (200 + 150 * f) * 3.14159265f / 180;
        const float r = 14 - 3.5f * std::sin(f * 3.14159265f);
        round.push_back({kRibbonsMs * f, {r * std::cos(a), 0.5f + 3.5f * f, r * std::sin(a)}, {0, 0.5f * f, 0}, 1});
    }
    return {TreePath(kRibbonsPath), 3, kRibbonsMs, 0, {CatalogIndex(models::Sculpture)}, -1, round};
}

std::vector<models::Model> BuildCatalog() {
    std::vector<models::Model> built;
    for (const models::CatalogEntry& entry : models::ModelCatalog()) built.push_back(entry.build());
    return built;
}

// A failed check names the flight, its time and what was seen, and nothing is packed.
bool WritePaths(const fs::path& data) {
    const std::vector<models::Model> built = BuildCatalog();
    bool clean = true;
    for (const paths::FlightPlan& plan : {HarbourFlight(), RibbonsFlight()}) {
        const std::vector<driftmark::Keyframe> keys = paths::MakeKeys(plan);
        const paths::FlightReport report = paths::CheckFlight(plan, keys, built);
        for (const paths::FlightProblem& problem : report.problems) {
            pack::Fail("flight check: " + paths::Describe(plan, problem));
            clean = false;
        }
        const fs::path file = data / plan.file;
        if (!pack::Ensure(file) || !formats::WriteVKC(file.string(), keys.data(), int(keys.size())))
            return pack::Fail(plan.file);
    }
    return clean;
}

bool WriteModels(const fs::path& data) {
    using namespace driftmark::lanternfall;
    return pack::WriteModelFile(pack::InTree(data, kTerrainModel), models::Terrain(), TreePath(kTerrainModel)) &&
           pack::WriteModelFile(pack::InTree(data, kShrineModel), models::Shrine(), TreePath(kShrineModel)) &&
           pack::WriteModelFile(pack::InTree(data, kRibbonsModel), models::Sculpture(), TreePath(kRibbonsModel));
}

// A paper lantern seen from the side, on black: a warm body brightest at its flame,
// dark bands at its rims, in a soft halo that falls to black before the edge.
art::Image LanternSprite() {
    return art::Render(128, 128, [](float u, float v) {
        const float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;  // y down
        const float halo = std::exp(-3.2f * (x * x + y * y));
        const float bodyX = std::fabs(x) / (0.34f * (1 - 0.25f * y * y)), bodyY = std::fabs(y) / 0.46f;
        const float inside = std::clamp(1.6f * (1 - std::max(bodyX, bodyY)) + 0.5f, 0.0f, 1.0f);
        const float rims = std::fabs(y) > 0.38f ? 0.45f : 1.0f;
        const float flame = std::exp(-18 * (x * x + (y - 0.15f) * (y - 0.15f)));
        art::Color c = art::Rgb(120, 46, 10) * halo;
        c = c + art::Mix(art::Rgb(235, 120, 40), art::Rgb(255, 214, 140), flame) * (inside * rims);
        const float edge = std::clamp((1 - std::max(std::fabs(x), std::fabs(y))) * 8, 0.0f, 1.0f);
        return art::Color{std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f)} * edge;
    });
}

bool WritePictures(const fs::path& data) {
    using namespace driftmark::lanternfall;
    return (pack::WriteJpeg(pack::InTree(data, kLanternTexture), LanternSprite()) ||
            pack::Fail(TreePath(kLanternTexture))) &&
           (pack::WriteJpeg(pack::InTree(data, kWaterTexture), art::WaterTexture()) ||
            pack::Fail(TreePath(kWaterTexture)));
}

bool WriteMusic(const fs::path& data, bool full) {
    const fs::path file = pack::InTree(data, driftmark::lanternfall::kMusicFile);
    if (!pack::Ensure(file)) return pack::Fail(file.string());
    if (full) return music::MakeMusic(file.string(), LanternfallScore()) || pack::Fail("music");
    const std::vector<float> silence(size_t(music::kSampleRate) * music::kChannels, 0.0f);
    return music::WriteOggVorbis(file.string(), silence, music::kSampleRate, music::kChannels) ||
           pack::Fail("placeholder music");
}

}  // namespace

bool BuildContent(const BuildOptions& options) {
    using namespace driftmark::lanternfall;
    const fs::path out(options.outDir);
    const fs::path data = out / "lanternfall" / "data";
    std::error_code error;
    fs::remove_all(data, error);  // no stale files from an earlier build
    fs::create_directories(data, error);
    if (error) return pack::Fail("cannot create " + data.string());
    if (!pack::CheckScript(driftmark::LanternfallShow(), kSequencerScript)) return false;
    if (!pack::WriteText(pack::InTree(data, driftmark::content::kScriptFile), kSequencerScript))
        return pack::Fail("sequencer.ini");
    if (!WritePaths(data) || !pack::WriteFonts(data) || !WriteModels(data) ||
        !pack::WriteSky(pack::InTree(data, kNightSky.base), skies::ArcticNightSky, kNightSky.width,
                        kNightSky.height, kNightSky.depth) ||
        !WritePictures(data) || !WriteMusic(data, options.music))
        return false;
    const fs::path archive = out / kArchiveName;
    if (!WriteRarArchive(archive.string(), RarEntriesForTree(data.string(), "data")))
        return pack::Fail("cannot write " + archive.string());
    return true;
}

}  // namespace lanternfall
