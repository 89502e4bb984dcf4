// What a show hands the engine: its scene kinds (each with the resources it owns), the
// resources its kinds share and the files of its data tree. The engine (timeline,
// loading, capture) reaches a show's scenes and resources only through this table, so it
// plays any show without knowing one; the program's entry point chooses the show and
// hands it to UseShow before anything runs.
#pragma once

#include "animation/camera_path.h"
#include "core/scene_time.h"
#include "graphics/masked_image.h"
#include "graphics/model3ds.h"
#include "graphics/skybox.h"
#include "graphics/texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// A fixed table of entries, as a show declares them (a constant array and its length).
template <typename Entry>
struct ShowTable {
    const Entry* entries = nullptr;
    int count = 0;

    ShowTable() = default;
    template <int N>
    constexpr ShowTable(const Entry (&array)[N]) : entries(array), count(N) {}
    constexpr ShowTable(const Entry* first, int size) : entries(first), count(size) {}
    const Entry* begin() const { return entries; }
    const Entry* end() const { return entries + count; }
    const Entry& operator[](int index) const { return entries[index]; }
};

// --- the resources a scene kind (or the show) owns, each sort in loading order ---

struct ModelFile {
    Model3DS* model;
    const char* path;
};

// What becomes of a picture once loaded.
enum class PictureUse {
    Drawn,        // drawn during the show; kept until the process ends
    Still,        // the kind's still: the picture of its first frame, which the stills
                  // pass renders under this file name; its quad goes at the end of the show
    NotDrawn,     // loaded, checked and logged like the others, then its textures go
};

// Every picture is a quad of this size, centred in front of the eye at this depth: it
// fills a 4:3 screen under the 90-degree projection the engine draws with.
constexpr float kImageX = 0.0f, kImageY = 0.0f, kImageZ = -2.0f;
constexpr float kImageWidth = 5.34f, kImageHeight = 4.0f;

struct ImageFile {
    MaskedImage* image;
    const char* face;
    const char* mask;    // null: no mask
    PictureUse use = PictureUse::Drawn;
};

enum class TextureLoader { JPG, EnvMapJPG, ByExtension };

struct TextureFile {
    Texture* texture;
    const char* path;
    TextureLoader loader;
    bool drawn = true;   // false: loaded, checked and logged, then its texture goes
};

struct SkyboxFile {
    Skybox* skybox;
    const char* base;  // the face suffixes ("bk.bmp", ...) are appended to this
    float width, height, depth;
};

struct CameraPathFile {
    CameraPath* path;
    const char* file;
};

// What one scene kind (or the show, for what its kinds share) owns, each sort in its
// loading order. A kind draws its own objects directly and finds one another kind owns
// by its file name (FindModel, FindImage, ...).
struct SceneResources {
    ShowTable<ModelFile> models;
    ShowTable<ImageFile> images;
    ShowTable<TextureFile> textures;
    ShowTable<SkyboxFile> skyboxes;
    ShowTable<CameraPathFile> cameraPaths;
};

// How many marks one timeline row may carry (see SceneRow::marksUs).
constexpr int kRowMarks = 16;

// The timeline row a scene plays, as its init receives it: how long the row lasts (ms
// of music from the script: its end less the end of the row before), the row's two
// parameters, and its marks, the points in the scene's time its lines and tracks are
// keyed to (the script's mark list that the row's second parameter names). The show
// gives the first parameter and the marks their meaning. The times a scene's fades,
// cuts and lines fall on come from here, so retiming a row in the script moves them.
struct SceneRow {
    int32_t lengthMs = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;      // the row's mark list in the script; 0: none
    int32_t markCount = 0;
    int32_t marksUs[kRowMarks] = {};  // microseconds into the scene, as the script has them

    // Mark `index` in ms into the scene; the row's end, where nothing keyed to it is
    // seen, when the row has no such mark.
    float MarkMs(int index) const {
        if (index < 0 || index >= markCount) return static_cast<float>(lengthMs);
        return static_cast<float>(marksUs[index] / 1000.0);
    }
};

// One scene kind: a timeline row of type N runs the show's scene kind N (from 1). Init
// runs on the first frame of a row, before that frame's render, with that row; render
// draws the frame at the time it is given; rewind puts the scene's own animation state (its camera's
// and poem's keys) back to the start, for a show that plays again.
struct SceneKind {
    const char* name;
    void (*init)(const SceneRow& row);
    void (*render)(const SceneTime& time);
    void (*rewind)() = nullptr;
    SceneResources resources = {};
};

// A still the stills pass renders: scene kind `sceneType` at its first frame, written
// under the file name of `file` (the picture the show loads for it).
struct StillFile {
    int sceneType;
    const char* file;
};

// A show's table of scene kinds from one list that names each kind once, in timeline
// order. With
//     #define MY_SCENE_KINDS(KIND) KIND(titleScene) KIND(flightScene)
//     SHOW_SCENE_KINDS(kSceneKinds, MY_SCENE_KINDS)
// in namespace driftmark (not an unnamed one), every `extern const SceneKind name` that
// a scene module defines is declared and kSceneKinds lists them: adding a kind is its
// module and one KIND(name) in the list.
#define SHOW_DECLARE_SCENE_KIND(name) extern const SceneKind name;
#define SHOW_LIST_SCENE_KIND(name) &name,
#define SHOW_SCENE_KINDS(table, KINDS) \
    KINDS(SHOW_DECLARE_SCENE_KIND)     \
    const SceneKind* const table[] = {KINDS(SHOW_LIST_SCENE_KIND)};

struct Show {
    const char* name = "";
    // The archive's file name, looked for in the current directory and beside the
    // program (loading/data_location); the engine's own name unless the show has one.
    const char* archive = "driftmark.dat";
    ShowTable<const SceneKind*> scenes;   // scene kind N is *scenes[N - 1]
    SceneResources shared;                // what several kinds (or the screen effects) use
    const char* musicFile = "";   // opened in the last loading stage
    // The engine's frame over every picture (swaying rails, the top and bottom bands
    // darkened); false: the show's picture reaches the edges.
    bool frameRails = true;

    // Every file of the show's data tree, each once; a run finds its tree by them.
    std::vector<std::string> (*dataFiles)() = nullptr;
    // Called as the timeline moves to another row (the show's per-row effects start
    // over); may be null.
    void (*rowChanged)() = nullptr;
    // Called with true before the stills pass renders and false after it (a still
    // shows no cross-fades); may be null.
    void (*stillsPass)(bool running) = nullptr;
};

// Every resource of the show in loading order: each sort as every kind's own in kind
// order, then the show's shared ones; and the kinds' stills in kind order.
struct ShowResources {
    std::vector<ModelFile> models;
    std::vector<ImageFile> images;
    std::vector<TextureFile> textures;
    std::vector<SkyboxFile> skyboxes;
    std::vector<CameraPathFile> cameraPaths;
    std::vector<StillFile> stills;
};

// The show the engine plays from here on. The show must outlive its use.
void UseShow(const Show& show);
// The show in use; one with no scenes and no resources before UseShow.
const Show& CurrentShow();
// The show's scene kind for a timeline row type; null when the show has none.
const SceneKind* SceneKindOf(int type);
// The resources of the show in use, in loading order.
const ShowResources& CurrentResources();

// A resource of the show in use by the file it is loaded from (a sky box by its base):
// how a kind reaches what another kind owns. A name the show does not have is a fault
// of the show, reported as a fatal error.
Model3DS& FindModel(const char* file);
MaskedImage& FindImage(const char* face);
Texture& FindTexture(const char* file);
CameraPath& FindCameraPath(const char* file);

}  // namespace driftmark
