// Scene model bookkeeping: materials, objects, counts and bounds.
#include "models/model.h"

#include "art/textures.h"

#include <algorithm>
#include <utility>

namespace models {

// The returned index is the material's position in `materials`, the number builders hand to the
// mesh primitives; the first material gets 0. Names are not compared, so adding one twice makes
// two entries.
int Model::AddTextured(const std::string& name, const std::string& textureFile) {
    Material m;
    m.name = name;
    m.textureFile = textureFile;
    materials.push_back(m);
    return int(materials.size() - 1);
}

int Model::AddPictured(const std::string& name, const std::string& textureFile, art::Image picture) {
    const int index = AddTextured(name, textureFile);
    materials[index].picture = std::move(picture);
    return index;
}

bool MaterialTexture(const Material& material, art::Image* out) {
    // A picture of its own wins even though AddPictured also sets textureFile.
    if (!material.picture.rgb.empty()) {
        *out = material.picture;
        return true;
    }
    // A plain colour has an empty textureFile, so it yields false without a lookup.
    return !material.textureFile.empty() && art::SurfaceTexture(material.textureFile, out);
}

int Model::AddColored(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    Material m;
    m.name = name;
    m.color[0] = r;
    m.color[1] = g;
    m.color[2] = b;
    materials.push_back(m);
    return int(materials.size() - 1);
}

// The reference points into the `objects` vector, and a later call may reallocate it, so finish
// one mesh before starting the next.
Mesh& Model::NewObject(const std::string& name) {
    objects.push_back({name, {}});
    return objects.back().mesh;
}

size_t Model::TriangleCount() const {
    size_t count = 0;
    for (const Object& o : objects) count += o.mesh.triangles.size();
    return count;
}

Bounds ModelBounds(const Model& model) {
    Bounds b;
    bool first = true;
    for (const Object& o : model.objects) {
        if (o.mesh.positions.empty()) continue;
        const Bounds ob = MeshBounds(o.mesh);
        // The first object with vertices seeds the box; merging into the zeroed default would drag
        // the origin in. A model without vertices returns that default.
        if (first) {
            b = ob;
            first = false;
            continue;
        }
        b.min = {std::min(b.min.x, ob.min.x), std::min(b.min.y, ob.min.y), std::min(b.min.z, ob.min.z)};
        b.max = {std::max(b.max.x, ob.max.x), std::max(b.max.y, ob.max.y), std::max(b.max.z, ob.max.z)};
    }
    return b;
}

}  // namespace models
