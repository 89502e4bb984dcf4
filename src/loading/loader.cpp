// Staged loader: one branch of LoadNextStage per dialog tick. From the third tick on,
// each tick first sets the bar back to what the finished stages reached (35, 60, 85),
// then runs its own stage.
#include "loading/loader.h"

#include "content/data_tree.h"
#include "core/log.h"
#include "core/settings.h"
#include "graphics/pbuffer.h"
#include "graphics/picture_prefetch.h"
#include "graphics/render/driver.h"
#include "graphics/render/immediate.h"
#include "graphics/render/state.h"
#include "graphics/texture.h"
#include "loading/archive.h"
#include "platform/system.h"
#include "timeline/music.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

#include <cstring>
#include <string>
#include <vector>

namespace driftmark {

LoaderState loaderState;

namespace {

// Handed down by the start-up dialog when it opens; none until then.
ProgressDisplay progressDisplay = nullptr;

// The hidden bar: a quad 5 units wide at most, at the pictures' depth.
void DrawGLBar(float percent) {
    float right = percent * 5.0f / 100.0f - 2.5f;
    render::Begin(render::Primitive::Quads);
    render::Vertex(-2.5f, 0.0f, -2.0f);
    render::Vertex(-2.5f, 0.2f, -2.0f);
    render::Vertex(right, 0.2f, -2.0f);
    render::Vertex(right, 0.0f, -2.0f);
    render::End();
    render::Enable(render::Feature::Texture2D);
    render::Flush();
}

// A box over faces an earlier box loaded (the second dusk box) shares their textures.
const Skybox* EarlierBoxWithFaces(const SkyboxFile& file) {
    for (const SkyboxFile& earlier : CurrentResources().skyboxes) {
        if (&earlier == &file) return nullptr;
        if (std::strcmp(earlier.base, file.base) == 0) return earlier.skybox;
    }
    return nullptr;
}

// What Load picks by the name: a plain ".jpg" or ".bmp" file (others are read in place).
void RequestByExtension(const char* path, std::vector<PictureRequest>* requests) {
    std::string name = path;
    bool jpeg = name.find(".jpg") != std::string::npos;
    bool bitmap = name.find(".bmp") != std::string::npos;
    if (jpeg != bitmap && name.find(".tga") == std::string::npos && name.find('"') == std::string::npos)
        requests->push_back({name, jpeg ? PictureDecoder::Jpeg : PictureDecoder::Bitmap});
}

// Every picture the texture and sky box stages read, in the order they read them (the
// models' own maps are named inside their files and read in place).
std::vector<PictureRequest> PicturesInLoadingOrder() {
    std::vector<PictureRequest> requests;
    const ShowResources& show = CurrentResources();
    for (const ImageFile& file : show.images) {
        RequestByExtension(file.face, &requests);
        if (file.mask && file.mask[0]) RequestByExtension(file.mask, &requests);
    }
    for (const TextureFile& file : show.textures) {
        if (file.loader == TextureLoader::ByExtension) RequestByExtension(file.path, &requests);
        else requests.push_back({file.path, PictureDecoder::Jpeg});
    }
    for (const SkyboxFile& file : show.skyboxes) {
        if (EarlierBoxWithFaces(file)) continue;
        for (const std::string& face : content::SkyFaceFiles(file.base))
            requests.push_back({face, PictureDecoder::Bitmap});
    }
    return requests;
}

void LoadCameraPaths() {
    for (const CameraPathFile& file : CurrentResources().cameraPaths) file.path->Load(file.file);
}

void StartMusic() {
    MusicOpen(CurrentShow().musicFile, CurrentSettings().noSound ? MusicOutput::Silent : MusicOutput::Sound);
    MusicPlay();
}

}  // namespace

void SetProgressDisplay(ProgressDisplay display) {
    progressDisplay = display;
}

void SetProgress(float percent) {
    if (progressDisplay) progressDisplay(static_cast<int>(percent));
    if (percent > 100.0f) percent = 100.0f;
    DrawGLBar(percent);
}

// Pictures and textures nothing draws are still read, so their files are checked and
// logged like every other, but their texture memory goes at once.
void LoadTextures() {
    const ShowResources& show = CurrentResources();
    for (const ImageFile& file : show.images) {
        file.image->Load(kImageX, kImageY, kImageZ, kImageWidth, kImageHeight, file.face, file.mask);
        if (file.use == PictureUse::NotDrawn) file.image->ReleaseTextures();
    }
    for (const TextureFile& file : show.textures) {
        switch (file.loader) {
            case TextureLoader::JPG: file.texture->LoadJPG(file.path); break;
            case TextureLoader::EnvMapJPG: file.texture->LoadEnvMapJPG(file.path); break;
            case TextureLoader::ByExtension: file.texture->Load(file.path); break;
        }
        if (!file.drawn) file.texture->Release();
    }
    loaderState.texturesLoaded = true;
}

void LoadModels() {
    for (const ModelFile& file : CurrentResources().models) file.model->Load(file.path);
    loaderState.modelsLoaded = true;
}

void LoadSkyboxes() {
    for (const SkyboxFile& file : CurrentResources().skyboxes)
        file.skybox->Load(0.0f, 0.0f, 0.0f, file.width, file.height, file.depth, file.base,
                          EarlierBoxWithFaces(file));
    loaderState.skyboxesLoaded = true;
}

void InitPBuffers() {
    if (!InitPBufferExtensions()) FatalError("Cant initialize %s!", "PBuffers");
    loaderState.pbuffersReady = true;
}

bool LoadNextStage() {
    if (!loaderState.loadingStarted) {
        loaderState.texturesLoaded = loaderState.modelsLoaded = loaderState.skyboxesLoaded = loaderState.pbuffersReady = false;
        ExtractArchive();
        LoadSequence();
        // The GL thread uploads while a second core decodes what comes next.
        StartPicturePrefetch(PicturesInLoadingOrder(), TextureSideLimit());
        SetProgress(5);
        loaderState.loadingStarted = true;
        return false;
    }
    if (!loaderState.texturesLoaded) {
        LoadTextures();
        SetProgress(25);
        return false;
    }
    SetProgress(35);
    if (!loaderState.modelsLoaded) {
        LoadModels();
        SetProgress(50);
        return false;
    }
    SetProgress(60);
    if (!loaderState.skyboxesLoaded) {
        LoadSkyboxes();
        StopPicturePrefetch();
        SetProgress(75);
        return false;
    }
    SetProgress(85);
    if (!loaderState.pbuffersReady) {
        InitPBuffers();
        SetProgress(100);
        return false;
    }
    SetProgress(100);
    LoadCameraPaths();
    // Loading's buffers are not needed again: the show starts on a smaller footprint.
    PlatformReturnFreedMemory();
    StartMusic();
    return true;
}

void RestartShow() {
    RestartSequence();
    for (const ImageFile& file : CurrentResources().images) file.image->RewindTrack();
    MusicClose();
    StartMusic();
}

void ReleaseResources() {
    StopPicturePrefetch();
    // In table order: the quad's list goes; the textures, like every texture, stay until
    // the process ends (a default picture no longer names them).
    for (const ImageFile& file : CurrentResources().images) {
        if (file.use != PictureUse::Still) continue;
        file.image->ReleaseQuad();
        *file.image = MaskedImage();
    }
    for (const SkyboxFile& file : CurrentResources().skyboxes) file.skybox->Release();
    MusicClose();
}

}  // namespace driftmark
