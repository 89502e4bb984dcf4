// The scene tests' world: written with the format writers into a scratch ./data tree
// and loaded into the show's resources the way the loading stages load them.
#include "gl/scene_fixture.h"

#include "animation/text_block.h"
#include "graphics/screen_target.h"
#include "core/log.h"
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "pack/build.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/screen_effects.h"
#include "support/block_font.h"
#include "support/data_files.h"
#include "timeline/sequencer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kBlackRgb{0, 0, 0};
constexpr Rgb kWhiteRgb{255, 255, 255};
constexpr Rgb kRedRgb{255, 0, 0};
constexpr Rgb kGreenRgb{0, 255, 0};
constexpr Rgb kBlueRgb{0, 0, 255};

// A 32 x 32 JPEG: `left` on the left half, `right` on the right half.
void WritePicture(const std::string& path, Rgb left, Rgb right) {
    // Sixteen columns of each colour: x = 15 is the last pixel of `left`, x = 16 the first of
    // `right`.
    constexpr int kSide = 32;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Rgb& c = x < kSide / 2 ? left : right;
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    // A failed ASSERT returns only from this helper: the test is marked failed, but the caller
    // goes on with its next file.
    ASSERT_TRUE(formats::WriteJPEG(Under(".", path), kSide, kSide, rgb.data(), 95)) << path;
}

// A cube of half side `half` centred on the origin, in one solid material colour. A
// room's faces turn inwards: the scenes leave out faces turned away from the camera.
struct CubeShape {
    float half;
    Rgb colour;
    bool room = false;   // the camera is inside it
};

void WriteCube(const std::string& path, const CubeShape& shape) {
    const float half = shape.half;
    formats::TdsModel model;
    model.materials.push_back({"paint", shape.colour.r, shape.colour.g, shape.colour.b, ""});
    formats::TdsObject& cube = model.objects.emplace_back();
    cube.name = "cube";
    // Corners 0 to 3 lie on the back plane (z = -half) and 4 to 7 on the front one, each four in
    // the order lower left, lower right, upper right, upper left. Corner 6 is thus (half, half,
    // half). The face list depends on this numbering.
    for (int i = 0; i < 8; ++i)
        cube.vertices.push_back(formats::FromYUp((i == 1 || i == 2 || i == 5 || i == 6) ? half : -half,
                                                 (i == 2 || i == 3 || i == 6 || i == 7) ? half : -half,
                                                 i >= 4 ? half : -half));
    // Counter-clockwise seen from outside: front, back, left, right, top, bottom.
    cube.faces = {{4, 5, 6}, {4, 6, 7}, {1, 0, 3}, {1, 3, 2}, {0, 4, 7}, {0, 7, 3},
                  {5, 1, 2}, {5, 2, 6}, {7, 6, 2}, {7, 2, 3}, {0, 1, 5}, {0, 5, 4}};
    // Swapping two corners reverses the winding: {4, 5, 6} becomes {4, 6, 5}, the same triangle
    // facing the other way.
    if (shape.room)
        for (formats::TdsFace& face : cube.faces) std::swap(face.b, face.c);
    // The group's name must match the material's, and its list must name all twelve faces for the
    // whole cube to get the colour.
    cube.groups.push_back({"paint", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    std::string error;
    ASSERT_TRUE(formats::WriteTds(Under(".", path), model, &error)) << path << ": " << error;
}

// A camera resting at (x, y, z), looking down -z, for the whole of every scene.
void WriteRestingPath(const std::string& path, float x, float y, float z) {
    // Both keys hold the same pose, so a time between them has nothing to interpolate.
    Keyframe keys[2];
    keys[0].Set(0, x, y, z, 0, 0, 0);
    keys[1].Set(1.0e6f, x, y, z, 0, 0, 0);
    ASSERT_TRUE(formats::WriteVKC(Under(".", path), keys, 2)) << path;
}

// Writes a file for each entry of the resource tables that LoadWorld goes through, under the
// current directory, so it has to run first and with the scratch tree as working directory.
void WriteWorld() {
    WriteFile(TextBlock::kFontPath, BlockFontBytes());

    const ShowResources& show = CurrentResources();
    // Left and right colours by path. The keys are strings, so the lookup compares the text of the
    // manifest's names and not their pointers.
    const std::map<std::string, std::pair<Rgb, Rgb>> faces = {
        {content::kTitlePicture.face, {kGreenRgb, kBlackRgb}},
        {content::kFramePicture.face, {{0, 0, 128}, {0, 0, 128}}},
        {content::kSparePicture.face, {kBlackRgb, kBlackRgb}},
    };
    // A picture that is neither in the map nor a scene's still stays black. The still's colour is
    // set last and wins over the map: green for scene 0, blue for scene 1, green for scene 2, so
    // neighbouring scenes can be told apart.
    for (const ImageFile& file : show.images) {
        Rgb face = kBlackRgb;
        Rgb faceRight = kBlackRgb;
        auto known = faces.find(file.face);
        if (known != faces.end()) {
            face = known->second.first;
            faceRight = known->second.second;
        }
        for (int n = 0; n < content::kSceneCount; ++n)
            if (std::string(content::kScenes[n].still) == file.face)
                face = faceRight = (n % 2 == 0) ? kGreenRgb : kBlueRgb;
        WritePicture(file.face, face, faceRight);
        if (file.mask) WritePicture(file.mask, kWhiteRgb, kWhiteRgb);
    }

    const std::map<std::string, Rgb> textures = {
        {content::kParticlesTexture, kWhiteRgb}, {content::kNoiseTexture, kRedRgb},
        {content::kEnvMapTexture, {128, 128, 128}}, {content::kWaterTexture, kBlueRgb},
        {content::kFrameFaceTexture, kWhiteRgb},
    };
    // A path that already has a file, such as a picture written above, keeps it and needs no entry
    // in the map. For a missing file without an entry, at() throws, so a texture added to the
    // manifest needs a colour here.
    for (const TextureFile& file : show.textures)
        if (!fs::exists(file.path))
            WritePicture(file.path, textures.at(file.path), textures.at(file.path));

    // By the models' places in the manifest.
    const CubeShape cubes[content::kModelCount] = {
        {0.5f, {200, 200, 200}}, {1, kWhiteRgb},    {0.5f, kWhiteRgb}, {0.5f, kWhiteRgb},
        {0.5f, kWhiteRgb},       {5, {200, 200, 200}}, {0.5f, kWhiteRgb}, {0.5f, kWhiteRgb},
        {1, kWhiteRgb},          {10, kBlueRgb, true},  // round scene 1's camera
    };
    // Cubes and models are matched by index alone. A model added to the manifest without a row in
    // the table would get a cube of half side 0, which shows nothing.
    for (int n = 0; n < content::kModelCount; ++n) WriteCube(content::kModels[n], cubes[n]);

    // A failed ASSERT in the loop below leaves WriteWorld itself, so no camera path would be
    // written after it.
    const uint8_t black[4 * 4 * 3] = {};
    for (const SkyboxFile& file : show.skyboxes)
        for (const std::string& path : content::SkyFaceFiles(file.base))
            ASSERT_TRUE(formats::WriteBMP(Under(".", path), 4, 4, black)) << path;

    // By the scenes' places in the manifest (scene type n + 2).
    const Vector3 cameras[content::kSceneCount] = {
        {0, 0, 10}, {0, -3, 10}, {0, 0, 10}, {0, 0, 10}, {0, 0, 1},
        {0, 0, 5},  {0, 0, 10},  {0, 0, 40}, {0, 0, 20}, {0, -3, 10},
    };
    // Matched by index too: n = 4 is scene type 6, whose camera rests at (0, 0, 1).
    for (int n = 0; n < content::kSceneCount; ++n)
        WriteRestingPath(content::kScenes[n].cameraPath, cameras[n].x, cameras[n].y, cameras[n].z);
}

// The first row of the kind's type in the show's own script, read by the program's
// reader (the sequencer's rows are left empty again).
SceneRow ScriptRow(const SceneKind& kind) {
    // Types count from 1 while the array counts from 0. The kind is found by address, so the
    // caller must pass the show's own object and not a copy; type stays 0 when there is no match.
    int type = 0;
    for (int n = 1; n <= CurrentShow().scenes.count; ++n)
        if (CurrentShow().scenes[n - 1] == &kind) type = n;
    // Presents the script in memory as a FILE for the reader. The stream is opened for reading
    // only, so the const_cast never leads to a write, and strlen keeps the terminating zero out of
    // it.
    FILE* script = fmemopen(const_cast<char*>(pack::kSequencerScript), std::strlen(pack::kSequencerScript), "r");
    if (!script) return SceneRow{};
    // ReadSequence fills the global sequencer, so rows from an earlier read are dropped first. The
    // wanted row is copied out before the second reset; a failed read gives a default row.
    sequencer = SequencerState();
    const bool read = ReadSequence(script);
    std::fclose(script);
    const SceneRow row = read ? FirstSceneRow(type) : SceneRow{};
    sequencer = SequencerState();
    return row;
}

// Fresh objects every test (other tests of this binary load the same globals), then
// the loading stages' calls.
void LoadWorld() {
    const ShowResources& show = CurrentResources();
    for (const ImageFile& file : show.images) {
        *file.image = MaskedImage();
        file.image->Load(kImageX, kImageY, kImageZ, kImageWidth, kImageHeight, file.face,
                         file.mask);
    }
    for (const TextureFile& file : show.textures) {
        *file.texture = Texture();
        switch (file.loader) {
            case TextureLoader::JPG: file.texture->LoadJPG(file.path); break;
            case TextureLoader::EnvMapJPG: file.texture->LoadEnvMapJPG(file.path); break;
            case TextureLoader::ByExtension: file.texture->Load(file.path); break;
        }
    }
    for (const ModelFile& file : show.models) {
        *file.model = Model3DS();
        file.model->Load(file.path);
    }
    for (const SkyboxFile& file : show.skyboxes) {
        // The sky box is not replaced by a fresh object like the ones above, so Release has to
        // come before the new Load.
        file.skybox->Release();
        file.skybox->Load(0, 0, 0, file.width, file.height, file.depth, file.base);
    }
    for (const CameraPathFile& file : show.cameraPaths) file.path->Load(file.file);
}

}  // namespace

// Window pixel of a point in eye space, for a 90 degree vertical view on 800 x 600: y = -z lands
// on row 600, the top edge, and x = 0 on column 400. z must be negative, in front of the eye.
Px Project(float x, float y, float z) {
    return {int(std::lround(400 + 300 * x / -z)), int(std::lround(300 + 300 * y / -z))};
}

// Centre of the first character that is not a space. Characters are 2 units apart, and the centre
// lies 0.8 right of and 1 above the character's origin: two leading spaces give x + 4.8.
Px GlyphCentre(float x, float y, float z, const char* text) {
    int index = 0;
    while (text[index] == ' ') ++index;
    return Project(x + 2.0f * index + 0.8f, y + 1.0f, z);
}

// For a text without leading spaces this is the point (-24.2, -11, -20), which Project puts at
// pixel (37, 135).
Px PoemGlyph(const char* text) { return GlyphCentre(-25, -12, -20, text); }

// The order matters: the base class comes first, the fatal handler is in place before anything can
// fail to load, and the files are written before they are loaded.
void SceneGL::SetUp() {
    GLTest::SetUp();
    SetFatalHandler(ThrowFatal);
    ConfigureScreenTarget(800, 600, 0);  // the picture the scenes draw, as the shell sets it
    WriteWorld();
    LoadWorld();
    ResetEffectCounter();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneGL::TearDown() {
    // glPushAttrib does not save client state, so the pop in RenderFrame leaves arrays a scene
    // enabled switched on. They are turned off here so that a later draw does not read through an
    // old pointer.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ResetEffectCounter();
    SetFatalHandler(nullptr);
}

int SceneGL::Level(Px at, Channel channel) { return Pixel(at.x, at.y)[channel]; }

// Only queues the check; it runs in Play, after the frame drawn for its time. Checks may be added
// in any order.
void SceneGL::At(float ms, Check check) { checks_.push_back({ms, std::move(check)}); }

// The checks run long after this call has returned, so the lambdas capture by value. The 60 ms
// margins keep the samples clear of the exact ends of the fade. Half way the level is 255 x 0.5 x
// 0.5 = 64, a quarter of full and not 128.
void SceneGL::ExpectClosing(Channel closing, float closeStart, float closeEnd) {
    At(closeStart - 60, [=] { EXPECT_NEAR(Level(kProbe, closing), 0, 3) << "closing, before"; });
    At((closeStart + closeEnd) / 2,
       [=] { EXPECT_NEAR(Level(kProbe, closing), 64, 4) << "closing, half way"; });
    At(closeEnd + 60, [=] { EXPECT_NEAR(Level(kProbe, closing), 255, 3) << "closing, full"; });
    At(closeEnd + 1500,
       [=] { EXPECT_NEAR(Level(kProbe, closing), 255, 3) << "closing, stays full"; });
}

// The two channels must differ, as the first frame expects 255 in one and 0 in the other. The
// scene's own picture must leave both dark at the probe.
void SceneGL::ExpectTransitions(Channel opening, float fadeEnd, Channel closing,
                                float closeStart, float closeEnd) {
    At(0, [=] {
        EXPECT_NEAR(Level(kProbe, opening), 255, 3) << "opening, first frame";
        EXPECT_NEAR(Level(kProbe, closing), 0, 3) << "closing, first frame";
    });
    At(fadeEnd / 2, [=] { EXPECT_NEAR(Level(kProbe, opening), 64, 4) << "opening, half way"; });
    At(fadeEnd + 60, [=] { EXPECT_NEAR(Level(kProbe, opening), 0, 3) << "opening, gone"; });
    At(closeEnd + 60, [=] { EXPECT_NEAR(Level(kProbe, opening), 0, 3) << "opening, at the end"; });
    ExpectClosing(closing, closeStart, closeEnd);
}

void SceneGL::ExpectPoem() {
    // One pixel serves for every line, since each line's first glyph covers it. Both helpers
    // return a check that keeps its own copy of the pixel and the label.
    const Px glyph = PoemGlyph("x");  // no poem line starts with a space
    auto shown = [=](const char* what) {
        return [=] { EXPECT_GE(Level(glyph, kRed), 250) << what; };
    };
    auto hidden = [=](const char* what) {
        return [=] { EXPECT_LE(Level(glyph, kRed), 3) << what; };
    };
    At(4500, shown("line 1 in its hold"));
    At(6500, hidden("between lines 1 and 2"));
    At(23000, shown("line 4 before its fade"));
    At(24100, hidden("after line 4's last key"));
    At(26500, [=] {
        EXPECT_LE(Level(glyph, kRed), 3) << "line 5 never shown";
        // Band (rows 105-144) and ornaments (84, 105, 144, 165) would add light here.
        int brightest = 0;
        // Column 200 lies well right of the sampled glyph. Taking the maximum over the rows makes
        // a single lit one enough to fail.
        for (int y = 75; y <= 175; ++y) brightest = std::max(brightest, Level({200, y}, kRed));
        EXPECT_LE(brightest, 3) << "no band or ornament after the last line";
    });
}

void SceneGL::RenderFrame(RenderRoutine render) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLint matrixDepth = 0;
    // Read before the push below, so a balanced routine leaves the depth at this value plus one.
    // The attribute stack has to be empty on entry, as exactly 1 is expected after the routine.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepth);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    render(time);
    // Must be read before glPopAttrib, which puts the old viewport back.
    glGetIntegerv(GL_VIEWPORT, viewportAfterRender);
    GLint matrixAfter = 0, attribAfter = 0, mode = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixAfter);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribAfter);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The fault counter in the condition below rises only for a faulty frame, and only the first
    // one is reported, so a fault repeated in each frame does not flood the log.
    const GLenum error = glGetError();
    if ((error != GL_NO_ERROR || matrixAfter != matrixDepth + 1 || attribAfter != 1 ||
         mode != GL_MODELVIEW) &&
        frameFaults_++ == 0)
        ADD_FAILURE() << "frame at " << time.now << " s: GL error " << error
                      << ", model-view depth " << matrixAfter << " (expected "
                      << matrixDepth + 1 << "), attribute depth " << attribAfter
                      << ", matrix mode " << mode;
    // Attributes go first: they include the matrix mode, so glPopMatrix works on the stack that
    // was pushed even if the routine left another one selected. The drawn pixels are not affected
    // and can still be read.
    glPopAttrib();
    glPopMatrix();
}

// Draws the scene from its start to the last queued check and runs each check on the frame of its
// time. stepMs must be above 0, or the loop that collects the times never ends.
void SceneGL::Play(const SceneKind& kind, float stepMs) {
    // Stable, so checks queued for the same time run in the order they were added.
    std::stable_sort(checks_.begin(), checks_.end(),
                     [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
    const float last = checks_.empty() ? 0.0f : checks_.back().ms;
    // Regular steps and check times merged: a step of 40 with a check at 100 draws frames at 0,
    // 40, 80 and 100. Without checks only the frame at 0 is drawn.
    std::vector<float> times;
    for (float t = 0; t <= last; t += stepMs) times.push_back(t);
    for (const Timed& c : checks_) times.push_back(c.ms);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    ResetEffectCounter();
    // The clock stands at the scene's start before init runs.
    time = SceneTime{sceneStartTime, sceneStartTime};
    kind.init(ScriptRow(kind));
    size_t next = 0;
    for (float ms : times) {
        time.now = sceneStartTime + ms / 1000.0f;
        RenderFrame(kind.render);
        // Comparing floats for equality works because the check times were copied into the list
        // unchanged. All checks of one time share a single frame.
        for (; next < checks_.size() && checks_[next].ms == ms; ++next) {
            SCOPED_TRACE("scene time " + std::to_string(ms) + " ms");
            checks_[next].check();
        }
    }
    // Leaves the queue empty, so a second Play in the same test runs only checks added after this
    // one.
    checks_.clear();
}
