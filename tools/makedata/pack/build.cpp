// Writes the data tree step by step (script, camera paths once their flights pass the
// check, fonts, models and their textures, sky boxes, textures, pictures, stills,
// music) and packs it.
#include "pack/build.h"

#include "pack/tree_writer.h"

#include "art/pictures.h"
#include "art/textures.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/driftmark_show.h"
#include "formats/bf_writer.h"
#include "formats/bmp_writer.h"
#include "formats/glf_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/rar_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "models/catalog.h"
#include "music/music.h"
#include "pack/scene_stills.h"
#include "pack/script_check.h"
#include "paths/check.h"
#include "paths/paths.h"
#include "skies/sky.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

using namespace driftmark;

namespace fs = std::filesystem;

namespace pack {

// Each row: the music time (ms) it ends at, the time (us) past that end at which the
// scene's closing still is full (the cut its fades lead to), the mark list its lines and
// tracks are keyed to, and the scene type. After the end row, the mark lists (number,
// count, then us into the scene): 1, the framed scenes' poem lines on the bar lines at
// 3, 9, 15, 21 and 24 s; 2, the opening's text lines, then its title's fade in, full,
// hold and out. Retiming a row moves its fades and lines with it.
const char* const kSequencerScript =
    "27000 -2642000 2 1\n"
    "51000 15965 1 2\n"
    "75000 15965 1 3\n"
    "102000 2902 1 4\n"
    "126000 15965 1 5\n"
    "150000 15965 1 6\n"
    "177000 2902 1 7\n"
    "201000 15965 1 8\n"
    "225000 15965 1 9\n"
    "237000 229660 0 10\n"
    "264000 0 0 11\n"
    "0 0 0 0\n"
    "marks\n"
    "1 5 2999002 8997007 15000816 21006803 23998186\n"
    "2 9 5000000 6000000 7000000 8000000 9000000 10875000 12001000 18004000 27006000\n";

namespace {

constexpr int kJpegQuality = 90;
constexpr int kSkyFaceSize = 512;
const char* const kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

// --- what every show's tree is written with (pack/tree_writer.h) ---

bool Fail(const std::string& what) {
    std::fprintf(stderr, "makedata: %s\n", what.c_str());
    return false;
}

// Creates the folders above the file, not the file. A folder that already exists is no error,
// although create_directories then returns false, so the error code decides.
bool Ensure(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return !error;
}

bool WriteText(const fs::path& file, const std::string& text) {
    if (!Ensure(file)) return false;
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushing before the test brings out write errors that would otherwise surface only in the
    // destructor, where they are lost.
    return bool(out.flush());
}

bool WriteJpeg(const fs::path& file, const art::Image& image) {
    return Ensure(file) && formats::WriteJPEG(file.string(), image.width, image.height,
                                              image.rgb.data(), kJpegQuality);
}

// Where a file the program opens lies in the tree being written.
fs::path InTree(const fs::path& data, const char* path) { return data / content::TreePath(path); }

namespace {

// Keeps the order of materials, objects, vertices and faces, and turns positions through FromYUp.
// Vertex and face indices are narrowed to 16 bits, so an object's indices must not go beyond
// 65535.
formats::TdsModel ToTds(const models::Model& model) {
    formats::TdsModel out;
    for (const models::Material& m : model.materials)
        out.materials.push_back({m.name, m.color[0], m.color[1], m.color[2], m.textureFile});
    for (const models::Object& object : model.objects) {
        formats::TdsObject& o = out.objects.emplace_back();
        o.name = object.name;
        for (const models::Vec3& p : object.mesh.positions) o.vertices.push_back(formats::FromYUp(p.x, p.y, p.z));
        for (const models::Vec2& uv : object.mesh.uvs) o.texCoords.push_back({uv.x, uv.y});
        // One face list per material of the model, so t.material must be a valid index into
        // model.materials. Faces with materials 0, 2, 0, 2, 2 in a model of three give the lists
        // {0, 2}, {} and {1, 3, 4}.
        std::vector<std::vector<uint16_t>> byMaterial(model.materials.size());
        for (size_t f = 0; f < object.mesh.triangles.size(); ++f) {
            const models::Triangle& t = object.mesh.triangles[f];
            o.faces.push_back({uint16_t(t.a), uint16_t(t.b), uint16_t(t.c)});
            byMaterial[t.material].push_back(uint16_t(f));
        }
        // Materials this object does not use get no group. Groups refer to a material by its name,
        // not its index, so the name must be the one stored in out.materials.
        for (size_t m = 0; m < byMaterial.size(); ++m)
            if (!byMaterial[m].empty()) o.groups.push_back({model.materials[m].name, byMaterial[m]});
    }
    return out;
}

}  // namespace

bool WriteModelFile(const fs::path& file, const models::Model& model, const std::string& name) {
    std::string error;
    if (!Ensure(file) || !formats::WriteTds(file.string(), ToTds(model), &error))
        return Fail(name + ": " + error);
    std::set<std::string> written;
    for (const models::Material& m : model.materials) {
        if (m.textureFile.empty() || !written.insert(m.textureFile).second) continue;
        art::Image texture;
        if (!models::MaterialTexture(m, &texture) ||
            !WriteJpeg(file.parent_path() / m.textureFile, texture))
            return Fail(name + ": texture " + m.textureFile);
    }
    return true;
}

bool WriteSky(const fs::path& base, const skies::SkyFunction& sky, float w, float h, float d) {
    const auto faces = skies::RenderFaces(sky, w, h, d, kSkyFaceSize);
    // File names and rendered faces are paired by index, so SkyFaceFiles and RenderFaces must
    // agree on the order of the faces.
    const std::vector<std::string> files = content::SkyFaceFiles(base.string().c_str());
    for (int face = 0; face < skies::kFaceCount; ++face) {
        const fs::path file = files[face];
        if (!Ensure(file) || !formats::WriteBMP(file.string(), faces[face].width,
                                                faces[face].height, faces[face].rgb.data()))
            return Fail("sky face " + file.string());
    }
    return true;
}

namespace {

bool WriteModels(const fs::path& data) {
    for (const models::CatalogEntry& entry : models::ModelCatalog())
        if (!WriteModelFile(data / entry.path, entry.build(), entry.path)) return false;
    return true;
}

bool WriteSkies(const fs::path& data) {
    // The manifest's skies and the painters in kShowSkies are parallel arrays: entry i of one
    // gives the name and size, entry i of the other the picture.
    for (int i = 0; i < content::kSkyCount; ++i) {
        const content::Sky& sky = content::kSkies[i];
        if (!WriteSky(InTree(data, sky.base), skies::kShowSkies[i], sky.width, sky.height, sky.depth))
            return false;
    }
    return true;
}

// The catalog's models, built once, with the textures their materials name.
struct BuiltModels {
    std::vector<models::Model> built;
    preview::TextureSet textures;
};

BuiltModels BuildModels() {
    BuiltModels out;
    for (const models::CatalogEntry& entry : models::ModelCatalog()) {
        out.built.push_back(entry.build());
        for (const models::Material& m : out.built.back().materials)
            if (!m.textureFile.empty() && !out.textures.count(m.textureFile))
                models::MaterialTexture(m, &out.textures[m.textureFile]);
    }
    return out;
}

bool WritePictures(const fs::path& data, const BuildOptions& options, const BuiltModels& models) {
    // The last texture is the frame picture's face, written with the pictures.
    const struct {
        const char* path;
        art::Image (*make)();
    } pictures[] = {
        {content::kParticlesTexture, art::ParticlesTexture},
        {content::kNoiseTexture, art::NoiseTexture},
        {content::kEnvMapTexture, art::EnvMapTexture},
        {content::kWaterTexture, art::WaterTexture},
        {content::kTitlePicture.face, art::TitleLogo},
        {content::kTitlePicture.mask, art::TitleLogoMask},
        {content::kFramePicture.face, art::FrameFace},
        {content::kFramePicture.mask, art::FrameMask},
        {content::kSparePicture.face, art::SpareFrame},
    };
    for (const auto& picture : pictures)
        if (!WriteJpeg(InTree(data, picture.path), picture.make())) return Fail(content::TreePath(picture.path));

    for (int still = 0; still < content::kStillCount; ++still) {
        const std::string name = content::FileName(content::kScenes[still].still);
        const fs::path target = InTree(data, content::kScenes[still].still);
        const fs::path rendered = options.screenshotsDir.empty() ? fs::path() : fs::path(options.screenshotsDir) / name;
        if (!rendered.empty() && fs::exists(rendered)) {
            std::error_code error;
            Ensure(target);
            fs::copy_file(rendered, target, fs::copy_options::overwrite_existing, error);
            if (error) return Fail("still " + rendered.string());
        } else if (!WriteJpeg(target, PlaceholderStill(still, models.built, models.textures))) {
            return Fail("still " + name);
        }
    }
    return true;
}

// The views where a flight failed its check, for people to look at: per problem its
// first, worst and last sample, back faces marked.
void WriteCheckStrip(const fs::path& file, int pathIndex, const paths::FlightReport& report,
                     const BuiltModels& models) {
    // Three views per problem, matching the 3 given to ContactSheet. A problem seen in a single
    // sample shows the same view three times.
    std::vector<art::Image> views;
    for (const paths::FlightProblem& problem : report.problems)
        for (const paths::Sight& sight : {problem.from, problem.worst, problem.to})
            views.push_back(SceneView(pathIndex, sight.eye, sight.target, models.built, models.textures, 320, 240, true));
    // A strip that cannot be written is only reported, since the caller fails the build for this
    // flight in any case.
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error || !art::WritePng(file.string(), art::ContactSheet(views, 3, 320)))
        std::fprintf(stderr, "makedata: cannot write %s\n", file.string().c_str());
}

// Writes each flight's keys once its check passes; a failed check names the scene, the
// flight time and what was seen, and leaves a strip of those views in `artifacts`.
bool WritePaths(const fs::path& data, const fs::path& artifacts, const BuiltModels& models) {
    // Remembers a failed check while the loop goes on, so one run can report the problems of
    // several flights. A file that cannot be written ends the loop at once instead.
    bool clean = true;
    for (size_t p = 0; p < paths::FlightPlans().size(); ++p) {
        const paths::FlightPlan& plan = paths::FlightPlans()[p];
        // The same keys are checked and written, so what lands in the file is what passed.
        const std::vector<Keyframe> keys = paths::MakeKeys(plan);
        const paths::FlightReport report = paths::CheckFlight(plan, keys, models.built);
        if (!report.problems.empty()) {
            for (const paths::FlightProblem& problem : report.problems)
                Fail("flight check: " + paths::Describe(plan, problem));
            const fs::path strip = artifacts / "flight-check" / (fs::path(plan.file).stem().string() + ".png");
            WriteCheckStrip(strip, int(p), report, models);
            Fail("flight check: the views are in " + strip.string());
            clean = false;
            continue;
        }
        const fs::path file = data / plan.file;
        if (!Ensure(file) || !formats::WriteVKC(file.string(), keys.data(), int(keys.size())))
            return Fail(plan.file);
    }
    return clean;
}

}  // namespace

bool WriteFonts(const fs::path& data) {
    std::string error;
    if (!MakeGlfFont(kMonoFont, InTree(data, content::kTerminalFontFile).string(), {}, &error) ||
        !MakeGlfFont(kSansFont, InTree(data, content::kArialFontFile).string(), {}, &error))
        return Fail("texture font: " + error);
    BfRasterOptions bf;
    const fs::path textFont = InTree(data, content::kTextFontFile);
    if (!Ensure(textFont) || !WriteBfFile(bf, textFont.string(), &error))
        return Fail("bitmap font: " + error);
    return true;
}

namespace {

bool WriteMusic(const fs::path& data, bool full) {
    const fs::path file = InTree(data, content::kMusicFile);
    if (!Ensure(file)) return Fail(file.string());
    if (full) return music::MakeMusic(file.string()) || Fail("music");
    // A second of silence: enough for the loaders, quick for tests.
    const std::vector<float> silence(size_t(music::kSampleRate) * music::kChannels, 0.0f);
    // The buffer holds kSampleRate samples for each channel, interleaved: at 48000 Hz with two
    // channels, 96000 zeros for one second.
    return music::WriteOggVorbis(file.string(), silence, music::kSampleRate, music::kChannels) ||
           Fail("placeholder music");
}

}  // namespace

bool BuildContent(const BuildOptions& options) {
    const fs::path out(options.outDir);
    const fs::path data = out / "data";
    std::error_code error;
    fs::remove_all(data, error);  // no stale files from an earlier build
    fs::create_directories(data, error);
    if (error) return Fail("cannot create " + data.string());
    if (!CheckScript(DriftmarkShow(), kSequencerScript)) return false;
    if (!WriteText(InTree(data, content::kScriptFile), kSequencerScript)) return Fail("sequencer.ini");
    const BuiltModels models = BuildModels();
    const fs::path artifacts = options.artifactsDir.empty() ? out / "artifacts" : fs::path(options.artifactsDir);
    if (!WritePaths(data, artifacts, models) || !WriteFonts(data) || !WriteModels(data) || !WriteSkies(data) ||
        !WritePictures(data, options, models) || !WriteMusic(data, options.music))
        return false;
    const fs::path archive = out / "driftmark.dat";
    if (!WriteRarArchive(archive.string(), RarEntriesForTree(data.string(), "data")))
        return Fail("cannot write " + archive.string());
    return true;
}

}  // namespace pack
