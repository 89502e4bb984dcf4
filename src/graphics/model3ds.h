// Static 3D Studio (.3ds) models: loaded once, handed to the render layer as one
// indexed mesh per object, placed by three fields. The log calls them "VKModel3DS: <file>", demo.log's own wording.
//
// Load reads the file's materials and mesh objects, converts them from the file's
// Z-up axes to the renderer's Y-up axes, computes area-weighted vertex normals and
// gives every material a texture (its map, or a 2 x 2 texture of its diffuse colour).
// Render draws every material group of every object with one indexed draw.
// The file is untrusted: a file that breaks the format's limits is refused with a
// fatal error that names it (see decoders/model3ds_parse.h for the exact rules).
#pragma once

#include "graphics/decoders/model3ds_parse.h"   // ModelObject, ModelMaterialSource
#include "graphics/math.h"
#include "graphics/render/types.h"
#include "graphics/texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// A material as parsed, with the texture Load made from its map or its colour.
struct ModelMaterial : ModelMaterialSource {
    Texture texture;
    bool hasTexture = false;
};

// Where a model is drawn: translated, rotated about x, y, z (degrees), then scaled.
// Given with each draw, so the loaded model holds nothing a scene chose.
struct Placement {
    Vector3 position;
    Vector3 rotation;
    float scale = 1.0f;
};

class Model3DS {
public:
    Model3DS() = default;
    virtual ~Model3DS() = default;

    // Reads path and everything it names; needs a current GL context. A missing file,
    // a missing GL_EXT_compiled_vertex_array or a malformed file is fatal.
    void Load(const char* path);

    // Multiplies the current matrix by the placement, then draws every group. Leaves
    // texturing enabled and the last group's texture bound.
    void Render(const Placement& placement = Placement());

    std::string directory;  // the file's directory with its final separator, or empty
    int numObjects = 0;
    int numMaterials = 0;
    std::vector<ModelMaterial> materials;
    std::vector<ModelObject> objects;

    // Bound for groups whose material name matched nothing; created by Load only when
    // such a group exists.
    Texture neutralTexture;

    // One indexed mesh per object, a triangle list per material group, in the order of
    // objects and groups. Like the textures, they live until the process ends.
    struct UploadedObject {
        render::MeshId mesh = 0;
        std::vector<int> groupLists;
    };
    std::vector<UploadedObject> uploaded;

private:
    // Hands every object's arrays and groups to the render layer.
    void Upload();
    // Materials (without textures yet), objects and counts from a parsed file.
    void TakeParsed(ParsedModel3DS&& parsed);
};

}  // namespace driftmark
