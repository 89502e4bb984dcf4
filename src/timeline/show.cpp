// The show in use: set by the entry point (tests set their own), with its resources
// gathered once into loading order, and the look-ups by file name.
#include "timeline/show.h"

#include "core/log.h"

#include <cstring>

namespace driftmark {

namespace {

const Show kNoShow;

struct ShowInUse {
    const Show* show = &kNoShow;
    ShowResources resources;
};

// Made on first use: a test binary hands its show over from a static constructor, which
// may run before this file's own statics are made.
ShowInUse& InUse() {
    static ShowInUse inUse;
    return inUse;
}

template <typename Entry>
void Append(const ShowTable<Entry>& table, std::vector<Entry>* all) {
    all->insert(all->end(), table.begin(), table.end());
}

void AppendSort(const SceneResources& owned, ShowResources* all) {
    Append(owned.models, &all->models);
    Append(owned.images, &all->images);
    Append(owned.textures, &all->textures);
    Append(owned.skyboxes, &all->skyboxes);
    Append(owned.cameraPaths, &all->cameraPaths);
}

// Each sort as every kind's own in kind order, then the shared ones: appending kind by
// kind keeps that order within every sort at once.
ShowResources GatherResources(const Show& show) {
    ShowResources all;
    for (int type = 1; type <= show.scenes.count; ++type) {
        const SceneResources& owned = show.scenes[type - 1]->resources;
        AppendSort(owned, &all);
        for (const ImageFile& file : owned.images)
            if (file.use == PictureUse::Still) all.stills.push_back({type, file.face});
    }
    AppendSort(show.shared, &all);
    return all;
}

template <typename Entry, typename Object>
Object& Find(const std::vector<Entry>& entries, const char* Entry::*name, Object* Entry::*object,
             const char* what, const char* file) {
    for (const Entry& entry : entries)
        if (std::strcmp(entry.*name, file) == 0) return *(entry.*object);
    std::string message = std::string("The show has no ") + what + " %s!";
    FatalError(message.c_str(), file);
}

}  // namespace

void UseShow(const Show& show) {
    InUse().show = &show;
    InUse().resources = GatherResources(show);
}

const Show& CurrentShow() {
    return *InUse().show;
}

const SceneKind* SceneKindOf(int type) {
    if (type < 1 || type > InUse().show->scenes.count) return nullptr;
    return InUse().show->scenes[type - 1];
}

const ShowResources& CurrentResources() {
    return InUse().resources;
}

Model3DS& FindModel(const char* file) {
    return Find(InUse().resources.models, &ModelFile::path, &ModelFile::model, "model", file);
}

MaskedImage& FindImage(const char* face) {
    return Find(InUse().resources.images, &ImageFile::face, &ImageFile::image, "picture", face);
}

Texture& FindTexture(const char* file) {
    return Find(InUse().resources.textures, &TextureFile::path, &TextureFile::texture, "texture", file);
}

CameraPath& FindCameraPath(const char* file) {
    return Find(InUse().resources.cameraPaths, &CameraPathFile::file, &CameraPathFile::path,
                "camera path", file);
}

}  // namespace driftmark
