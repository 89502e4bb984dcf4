// Static 3D Studio (.3ds) models: loaded once, placed by three fields, drawn with
// client vertex arrays.
//
// Load reads the file's materials and mesh objects, converts them from the file's
// Z-up axes to the renderer's Y-up axes, computes area-weighted vertex normals and
// gives every material a texture (its map, or a 2 x 2 texture of its diffuse colour).
// Render draws every material group of every object with one glDrawElements call.
// The file is untrusted: a file that breaks the format's limits is refused with a
// fatal error that names it (see model3ds_parse.h for the exact rules).
#pragma once

#include "graphics/math.h"
#include "graphics/texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driftmark {

// Names are stored in fixed 80-byte buffers: at most 79 bytes plus the terminator.
constexpr int kModelNameSize = 80;

// One 0x4130 chunk: the faces of an object drawn with one material.
struct MaterialGroup {
    std::vector<uint16_t> indices;  // vertex indices, three per face
    int numIndices = 0;             // indices.size()
    // Index into the model's materials; numMaterials when the chunk named no material
    // of the file (drawn with the model's neutral white texture).
    int materialIndex = 0;
};

// One 0x4000 object block. Arrays are tightly packed, ready for the GL pointers.
struct ModelObject {
    char name[kModelNameSize] = {};
    std::vector<float> vertices;         // numVertices x (x, y, z), Y-up
    std::vector<float> normals;          // numVertices x 3, unit length or zero
    std::vector<float> texCoords;        // numTexCoords x (u, v)
    std::vector<uint16_t> faceIndices;   // three per face, in file order
    int numIndices = 0;
    int numGroups = 0;
    int numVertices = 0;
    // Equals numVertices after loading (every object gets one (u, v) per vertex).
    int numTexCoords = 0;
    bool hasMapping = false;  // the file gave mapping coordinates (0x4140)
    std::vector<MaterialGroup> groups;
};

// One 0xAFFF material block, reduced to one texture.
struct ModelMaterial {
    char name[kModelNameSize] = {};
    VKTexture texture;
    bool hasTexture = false;
    // Diffuse colour r, g, b, a. White when the file gives none.
    uint8_t color[4] = {255, 255, 255, 255};
    // The texture map's file name as the file gives it (0xA300); empty when none.
    std::string mapName;
};

// Shared compiled-vertex-array entry points. Written by VKModel3DS::Load, which
// requires them; nothing calls them.
extern PFNGLLOCKARRAYSEXTPROC lockArraysEXT;
extern PFNGLUNLOCKARRAYSEXTPROC unlockArraysEXT;

// Where a model is drawn: translated, rotated about x, y, z (degrees), then scaled.
// Given with each draw, so the loaded model holds nothing a scene chose.
struct Placement {
    Vector3 position;
    Vector3 rotation;
    float scale = 1.0f;
};

class VKModel3DS {
public:
    VKModel3DS() = default;
    virtual ~VKModel3DS() = default;

    // Reads path and everything it names; needs a current GL context. A missing file,
    // a missing GL_EXT_compiled_vertex_array or a malformed file is fatal.
    void Load(const char* path);

    // Multiplies the current matrix by the placement, then draws every group. Leaves
    // GL_TEXTURE_2D and the vertex, normal and texture-coordinate arrays enabled and
    // the last group's texture bound.
    void Render(const Placement& placement = Placement());

    std::string directory;  // the file's directory with its final separator, or empty
    int numObjects = 0;
    int numMaterials = 0;
    std::vector<ModelMaterial> materials;
    std::vector<ModelObject> objects;

    // Bound for groups whose material name matched nothing; created by Load only when
    // such a group exists.
    VKTexture neutralTexture;
};

}  // namespace driftmark
