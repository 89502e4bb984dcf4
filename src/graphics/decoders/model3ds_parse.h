// The GL-free half of the 3DS loader: path rules and the chunk walk.
//
// ParseModel3DS turns the bytes of a .3ds file into a model's materials and objects,
// finished up to the point where textures are needed: Y-up vertices, unit normals,
// one (u, v) per vertex, material indices resolved, and for each material the texture
// map's file name or its colour. Model3DS::Load (graphics/model3ds) makes the
// textures from those.
//
// Rules for untrusted files. A file breaking any of them is refused as a whole (the
// parser returns false with a reason, the loader makes that fatal), so a model is
// either complete or not loaded at all:
// - every chunk is at least its 6-byte header long and lies inside its parent and
//   the file; a body too short for a chunk header where one must start is refused;
// - every count fits the bytes left in its chunk (count x record size);
// - face vertex indices are below the object's vertex count, group face numbers below
//   its face count;
// - a texture map name may not be absolute or contain a ".." component, so a model
//   only names files under its own directory.
// Handled without refusing:
// - mapping coordinates whose count differs from the vertex count are cut to the
//   vertex count or padded with (0, 0);
// - names without a NUL in their first 80 bytes keep 79 bytes; the rest of the name
//   up to its NUL (or the end of the chunk) is skipped;
// - colour floats outside 0..1 are clamped to 0..255;
// - several 0x3D3D blocks are all read, their materials and objects appended in file
//   order; a group names a material of its own or an earlier block;
// - a second 0x4100 in an object replaces the first mesh whole.
// Nesting is bounded by construction: only the fixed chunk path of the format is
// entered (at most five levels); any other chunk is skipped by its length, never
// walked into.
#pragma once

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
    // Equals numVertices after parsing (every object gets one (u, v) per vertex).
    int numTexCoords = 0;
    bool hasMapping = false;  // the file gave mapping coordinates (0x4140)
    std::vector<MaterialGroup> groups;
};

// One 0xAFFF material block, reduced to what its one texture is made from.
struct ModelMaterialSource {
    char name[kModelNameSize] = {};
    // Diffuse colour r, g, b, a. White when the file gives none.
    uint8_t color[4] = {255, 255, 255, 255};
    // The texture map's file name as the file gives it (0xA300); empty when none.
    std::string mapName;
};

// A parsed file: materials and objects in file order, with their counts.
struct ParsedModel3DS {
    std::vector<ModelMaterialSource> materials;
    std::vector<ModelObject> objects;
    int numMaterials = 0;
    int numObjects = 0;
};

// Fills model from bytes. On failure returns false, sets error and leaves model
// unchanged.
bool ParseModel3DS(const std::vector<uint8_t>& bytes, ParsedModel3DS& model,
                   std::string& error);

// A path containing a double quote becomes its first token split at double quotes:
// "\"a.3ds\"" gives "a.3ds", "a\"b" gives "a".
std::string StripModelPathQuotes(const std::string& path);

// The path up to and including its last '/' or '\', or empty without a separator.
std::string ModelDirectory(const std::string& path);

}  // namespace driftmark
