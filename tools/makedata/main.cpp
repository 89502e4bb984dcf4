// makedata: builds the show's whole data archive from source.
#include "art/image.h"
#include "art/textures.h"
#include "models/catalog.h"
#include "preview/raster.h"
#include "skies/sky.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string previews = "build/artifacts";
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--previews")) previews = argv[i + 1];
    using namespace art;
    preview::TextureSet textures;
    std::vector<Image> shots;
    for (const auto& entry : models::ModelCatalog()) {
        models::Model model = entry.build();
        for (auto& m : model.materials)
            if (!m.textureFile.empty() && !textures.count(m.textureFile))
                SurfaceTexture(m.textureFile, &textures[m.textureFile]);
        std::printf("%s: %zu triangles\n", entry.path.c_str(), model.TriangleCount());
        for (const auto& view : preview::ThreeSides(model))
            shots.push_back(preview::RenderModel(model, textures, view, 320, 240));
    }
    WritePng(previews + "/models.png", ContactSheet(shots, 3, 320));
    return 0;
}
