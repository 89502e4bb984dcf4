// The 3DS chunk walk: bounds-checked reading of the chunk subset the renderer uses.
//
// Every chunk is a 6-byte header (u16 id, u32 length including the header) and a
// body. Container readers visit their sub-chunks through ForEachChunk, which checks
// each header against the parent before the handler sees it, so handlers only have to
// check their own fields. All numbers are little-endian.
#include "graphics/decoders/model3ds_parse.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// MinGW's "printf" checks Microsoft's formats (no %zu); the vsnprintf the Windows build
// calls is MinGW's C99 one, which "gnu_printf" describes.
#ifdef __MINGW32__
#define DM_FAIL_FORMAT gnu_printf
#else
#define DM_FAIL_FORMAT printf
#endif

namespace driftmark {

namespace {

enum ChunkId : uint16_t {
    kEditor = 0x3D3D,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kDiffuse = 0xA020,
    kColorFloat = 0x0010,
    kColorBytes = 0x0011,
    kColorBytesGamma = 0x0012,
    kColorFloatGamma = 0x0013,
    kTextureMap = 0xA200,
    kMapFileName = 0xA300,
    kObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kMappingList = 0x4140,
};

constexpr size_t kHeaderSize = 6;
constexpr int kNoMaterial = -1;  // until the walk ends; then numMaterials

struct Chunk {
    uint16_t id;
    size_t start;  // offset of the header
    size_t body;   // offset of the body
    size_t end;    // one past the last byte
};

// A read position inside one chunk body.
struct Cursor {
    size_t pos;
    size_t end;
    size_t Left() const { return end - pos; }
};

class Parser {
public:
    Parser(const std::vector<uint8_t>& bytes, std::string& error)
        : data_(bytes.data()), size_(bytes.size()), error_(error) {}

    bool Parse(std::vector<ModelMaterialSource>& materials, std::vector<ModelObject>& objects);

private:
    template <typename Visit>
    bool ForEachChunk(size_t begin, size_t end, Visit visit);

    bool ReadEditor(const Chunk& editor);
    bool ReadMaterial(const Chunk& chunk, ModelMaterialSource& material);
    bool ReadColor(const Chunk& chunk, uint8_t color[4]);
    bool ReadTextureMap(const Chunk& chunk, ModelMaterialSource& material);
    bool ReadObject(const Chunk& chunk, ModelObject& object);
    bool ReadMesh(const Chunk& chunk, ModelObject& object);
    bool ReadVertices(const Chunk& chunk, ModelObject& object);
    bool ReadMapping(const Chunk& chunk, ModelObject& object);
    bool ReadFaces(const Chunk& chunk, ModelObject& object);
    bool ReadGroup(const Chunk& chunk, const ModelObject& object, MaterialGroup& group);

    bool Fail(const char* format, ...) __attribute__((format(DM_FAIL_FORMAT, 2, 3)));
    bool CheckCount(const Chunk& chunk, const Cursor& cursor, size_t count,
                    size_t recordSize, const char* what);
    void ReadName(Cursor& cursor, char (&name)[kModelNameSize]) const;
    uint16_t U16(size_t at) const { return uint16_t(data_[at] | data_[at + 1] << 8); }
    uint32_t U32(size_t at) const {
        return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16;
    }
    float F32(size_t at) const {
        uint32_t bits = U32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    const uint8_t* data_;
    size_t size_;
    std::string& error_;
    std::vector<ModelMaterialSource>* materials_ = nullptr;
    std::vector<ModelObject>* objects_ = nullptr;
};

bool Parser::Fail(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error_ = text;
    return false;
}

// Visits the chunks that tile [begin, end); stops at the first handler that fails.
template <typename Visit>
bool Parser::ForEachChunk(size_t begin, size_t end, Visit visit) {
    for (size_t pos = begin; pos < end;) {
        if (end - pos < kHeaderSize)
            return Fail("%zu stray bytes at offset %zu where a chunk header belongs",
                        end - pos, pos);
        Chunk chunk{U16(pos), pos, pos + kHeaderSize, 0};
        uint32_t length = U32(pos + 2);
        if (length < kHeaderSize || length > end - pos)
            return Fail("chunk %04X at offset %zu has length %u, outside its parent",
                        chunk.id, pos, length);
        chunk.end = pos + length;
        if (!visit(chunk)) return false;
        pos = chunk.end;
    }
    return true;
}

bool Parser::CheckCount(const Chunk& chunk, const Cursor& cursor, size_t count,
                        size_t recordSize, const char* what) {
    if (count * recordSize <= cursor.Left()) return true;
    return Fail("chunk %04X at offset %zu: %zu %s need %zu bytes, %zu left", chunk.id,
                chunk.start, count, what, count * recordSize, cursor.Left());
}

// A name runs to its NUL or to the end of the body; at most 79 bytes are kept. The
// cursor moves past the NUL, so whatever follows the name is found even when the
// name was cut.
void Parser::ReadName(Cursor& cursor, char (&name)[kModelNameSize]) const {
    const uint8_t* begin = data_ + cursor.pos;
    const uint8_t* end = data_ + cursor.end;
    const uint8_t* nul = std::find(begin, end, uint8_t(0));
    size_t kept = std::min<size_t>(size_t(nul - begin), kModelNameSize - 1);
    std::memcpy(name, begin, kept);
    name[kept] = '\0';
    cursor.pos = size_t(nul - data_) + (nul == end ? 0 : 1);
}

bool Parser::Parse(std::vector<ModelMaterialSource>& materials,
                   std::vector<ModelObject>& objects) {
    materials_ = &materials;
    objects_ = &objects;
    if (size_ < kHeaderSize) return Fail("file of %zu bytes holds no chunk", size_);
    uint32_t length = U32(2);
    if (length < kHeaderSize || length > size_)
        return Fail("top chunk length %u does not fit the file of %zu bytes", length,
                    size_);
    // The top chunk's id is not checked: its body is searched for editor blocks.
    return ForEachChunk(kHeaderSize, length, [&](const Chunk& chunk) {
        return chunk.id != kEditor || ReadEditor(chunk);
    });
}

// Materials are read in a pass before the objects, so every group of the block can
// find its material by name.
bool Parser::ReadEditor(const Chunk& editor) {
    size_t numMaterials = 0, numObjects = 0;
    bool ok = ForEachChunk(editor.body, editor.end, [&](const Chunk& chunk) {
        numMaterials += chunk.id == kMaterial;
        numObjects += chunk.id == kObject;
        return true;
    });
    if (!ok) return false;
    materials_->reserve(materials_->size() + numMaterials);
    objects_->reserve(objects_->size() + numObjects);
    ok = ForEachChunk(editor.body, editor.end, [&](const Chunk& chunk) {
        return chunk.id != kMaterial || ReadMaterial(chunk, materials_->emplace_back());
    });
    if (!ok) return false;
    return ForEachChunk(editor.body, editor.end, [&](const Chunk& chunk) {
        return chunk.id != kObject || ReadObject(chunk, objects_->emplace_back());
    });
}

bool Parser::ReadMaterial(const Chunk& material, ModelMaterialSource& out) {
    return ForEachChunk(material.body, material.end, [&](const Chunk& chunk) {
        switch (chunk.id) {
            case kMaterialName: {
                Cursor cursor{chunk.body, chunk.end};
                ReadName(cursor, out.name);
                return true;
            }
            case kDiffuse:
                return ReadColor(chunk, out.color);
            case kTextureMap:
                return ReadTextureMap(chunk, out);
            default:
                return true;
        }
    });
}

// Several colour chunks (plain and gamma-corrected): the last one read wins.
bool Parser::ReadColor(const Chunk& diffuse, uint8_t color[4]) {
    return ForEachChunk(diffuse.body, diffuse.end, [&](const Chunk& chunk) {
        Cursor cursor{chunk.body, chunk.end};
        if (chunk.id == kColorFloat || chunk.id == kColorFloatGamma) {
            if (!CheckCount(chunk, cursor, 3, 4, "colour floats")) return false;
            for (int i = 0; i < 3; ++i) {
                // Truncated toward zero; out-of-range and NaN values are clamped first.
                float scaled = F32(cursor.pos + 4 * i) * 255.0f;
                color[i] = scaled >= 255.0f ? 255 : scaled > 0.0f ? uint8_t(scaled) : 0;
            }
            color[3] = 255;
        } else if (chunk.id == kColorBytes || chunk.id == kColorBytesGamma) {
            if (!CheckCount(chunk, cursor, 3, 1, "colour bytes")) return false;
            std::memcpy(color, data_ + cursor.pos, 3);
            color[3] = 255;
        }
        return true;
    });
}

bool Parser::ReadTextureMap(const Chunk& map, ModelMaterialSource& material) {
    return ForEachChunk(map.body, map.end, [&](const Chunk& chunk) {
        if (chunk.id != kMapFileName) return true;
        char name[kModelNameSize];
        Cursor cursor{chunk.body, chunk.end};
        ReadName(cursor, name);
        std::string mapName = name;
        // The map must name a file below the model's directory.
        bool escapes = !mapName.empty() && (mapName[0] == '/' || mapName[0] == '\\');
        for (size_t begin = 0; begin <= mapName.size() && !escapes;) {
            size_t end = mapName.find_first_of("/\\", begin);
            if (end == std::string::npos) end = mapName.size();
            escapes = mapName.compare(begin, end - begin, "..") == 0;
            begin = end + 1;
        }
        if (escapes)
            return Fail("texture map name \"%s\" leaves the model's directory", name);
        material.mapName = mapName;
        return true;
    });
}

bool Parser::ReadObject(const Chunk& chunk, ModelObject& object) {
    Cursor cursor{chunk.body, chunk.end};
    ReadName(cursor, object.name);
    return ForEachChunk(cursor.pos, chunk.end, [&](const Chunk& sub) {
        return sub.id != kTriangleMesh || ReadMesh(sub, object);
    });
}

// Vertices and mapping in a first pass, faces in a second, so faces can be checked
// against the vertex count and can accumulate normals whatever the chunk order.
bool Parser::ReadMesh(const Chunk& mesh, ModelObject& object) {
    char name[kModelNameSize];
    std::memcpy(name, object.name, sizeof name);
    object = ModelObject();
    std::memcpy(object.name, name, sizeof name);

    bool ok = ForEachChunk(mesh.body, mesh.end, [&](const Chunk& chunk) {
        if (chunk.id == kVertexList) return ReadVertices(chunk, object);
        if (chunk.id == kMappingList) return ReadMapping(chunk, object);
        return true;
    });
    return ok && ForEachChunk(mesh.body, mesh.end, [&](const Chunk& chunk) {
        return chunk.id != kFaceList || ReadFaces(chunk, object);
    });
}

// The file is Z-up; (x, y, z) is stored as (x, z, -y), a -90 degree turn about X that
// keeps the faces' winding.
bool Parser::ReadVertices(const Chunk& chunk, ModelObject& object) {
    Cursor cursor{chunk.body, chunk.end};
    if (!CheckCount(chunk, cursor, 1, 2, "vertex count")) return false;
    size_t count = U16(cursor.pos);
    cursor.pos += 2;
    if (!CheckCount(chunk, cursor, count, 12, "vertices")) return false;
    object.vertices.resize(3 * count);
    object.normals.assign(3 * count, 0.0f);
    object.numVertices = int(count);
    for (size_t i = 0; i < count; ++i, cursor.pos += 12) {
        object.vertices[3 * i] = F32(cursor.pos);
        object.vertices[3 * i + 1] = F32(cursor.pos + 8);
        object.vertices[3 * i + 2] = -F32(cursor.pos + 4);
    }
    return true;
}

bool Parser::ReadMapping(const Chunk& chunk, ModelObject& object) {
    Cursor cursor{chunk.body, chunk.end};
    if (!CheckCount(chunk, cursor, 1, 2, "mapping count")) return false;
    size_t count = U16(cursor.pos);
    cursor.pos += 2;
    if (!CheckCount(chunk, cursor, count, 8, "mapping coordinates")) return false;
    object.texCoords.resize(2 * count);
    for (size_t i = 0; i < 2 * count; ++i) object.texCoords[i] = F32(cursor.pos + 4 * i);
    object.numTexCoords = int(count);
    object.hasMapping = true;
    return true;
}

// Adds each face's un-normalised normal (B - A) x (C - A), whose length is twice the
// face's area, to its three vertices: normalised later, that is the area-weighted mean.
bool Parser::ReadFaces(const Chunk& chunk, ModelObject& object) {
    Cursor cursor{chunk.body, chunk.end};
    if (!CheckCount(chunk, cursor, 1, 2, "face count")) return false;
    size_t numFaces = U16(cursor.pos);
    cursor.pos += 2;
    if (!CheckCount(chunk, cursor, numFaces, 8, "faces")) return false;
    object.faceIndices.resize(3 * numFaces);
    object.numIndices = int(3 * numFaces);
    const float* v = object.vertices.data();
    float* n = object.normals.data();
    for (size_t f = 0; f < numFaces; ++f, cursor.pos += 8) {
        uint16_t index[3] = {U16(cursor.pos), U16(cursor.pos + 2), U16(cursor.pos + 4)};
        for (uint16_t i : index)
            if (i >= object.numVertices)
                return Fail("chunk %04X at offset %zu: face %zu uses vertex %u of %d",
                            chunk.id, chunk.start, f, i, object.numVertices);
        std::copy(index, index + 3, &object.faceIndices[3 * f]);
        const float* a = v + 3 * index[0];
        const float* b = v + 3 * index[1];
        const float* c = v + 3 * index[2];
        float p[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        float q[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        float normal[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2],
                           p[0] * q[1] - p[1] * q[0]};
        for (uint16_t i : index)
            for (int k = 0; k < 3; ++k) n[3 * i + k] += normal[k];
    }

    // The group chunks follow the face list inside the same body.
    size_t numGroups = 0;
    bool ok = ForEachChunk(cursor.pos, chunk.end, [&](const Chunk& sub) {
        numGroups += sub.id == kFaceMaterial;
        return true;
    });
    if (!ok) return false;
    object.groups.clear();
    object.groups.reserve(numGroups);
    object.numGroups = int(numGroups);
    return ForEachChunk(cursor.pos, chunk.end, [&](const Chunk& sub) {
        return sub.id != kFaceMaterial || ReadGroup(sub, object, object.groups.emplace_back());
    });
}

bool Parser::ReadGroup(const Chunk& chunk, const ModelObject& object, MaterialGroup& group) {
    Cursor cursor{chunk.body, chunk.end};
    char name[kModelNameSize];
    ReadName(cursor, name);
    if (!CheckCount(chunk, cursor, 1, 2, "group face count")) return false;
    size_t count = U16(cursor.pos);
    cursor.pos += 2;
    if (!CheckCount(chunk, cursor, count, 2, "group faces")) return false;

    group.materialIndex = kNoMaterial;
    for (size_t m = 0; m < materials_->size(); ++m) {
        if (std::strcmp((*materials_)[m].name, name) == 0) {
            group.materialIndex = int(m);
            break;
        }
    }
    size_t numFaces = object.faceIndices.size() / 3;
    group.indices.resize(3 * count);
    group.numIndices = int(3 * count);
    for (size_t i = 0; i < count; ++i, cursor.pos += 2) {
        size_t face = U16(cursor.pos);
        if (face >= numFaces)
            return Fail("chunk %04X at offset %zu: group \"%s\" lists face %zu of %zu",
                        chunk.id, chunk.start, name, face, numFaces);
        std::copy_n(&object.faceIndices[3 * face], 3, &group.indices[3 * i]);
    }
    return true;
}

// Unit normals; a vertex no face uses keeps its zero normal.
void NormaliseNormals(ModelObject& object) {
    for (size_t i = 0; i + 2 < object.normals.size(); i += 3) {
        float* n = &object.normals[i];
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length == 0.0f) length = 1.0f;
        for (int k = 0; k < 3; ++k) n[k] /= length;
    }
}

// One (u, v) per vertex for every object: planar (x, y) where the file gave none,
// otherwise the file's list cut or padded with (0, 0) to the vertex count.
void CompleteMapping(ModelObject& object) {
    if (object.numTexCoords == 0) {
        object.texCoords.resize(2 * size_t(object.numVertices));
        for (int i = 0; i < object.numVertices; ++i) {
            object.texCoords[2 * i] = object.vertices[3 * i];
            object.texCoords[2 * i + 1] = object.vertices[3 * i + 1];
        }
    } else {
        object.texCoords.resize(2 * size_t(object.numVertices), 0.0f);
    }
    object.numTexCoords = object.numVertices;
}

}  // namespace

bool ParseModel3DS(const std::vector<uint8_t>& bytes, ParsedModel3DS& model,
                   std::string& error) {
    std::vector<ModelMaterialSource> materials;
    std::vector<ModelObject> objects;
    if (!Parser(bytes, error).Parse(materials, objects)) return false;

    int numMaterials = int(materials.size());
    for (ModelObject& object : objects) {
        NormaliseNormals(object);
        CompleteMapping(object);
        for (MaterialGroup& group : object.groups)
            if (group.materialIndex == kNoMaterial) group.materialIndex = numMaterials;
    }
    model.materials = std::move(materials);
    model.objects = std::move(objects);
    model.numMaterials = numMaterials;
    model.numObjects = int(model.objects.size());
    return true;
}

std::string StripModelPathQuotes(const std::string& path) {
    if (path.find('"') == std::string::npos) return path;
    size_t begin = path.find_first_not_of('"');
    if (begin == std::string::npos) return std::string();
    return path.substr(begin, path.find('"', begin) - begin);
}

std::string ModelDirectory(const std::string& path) {
    size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

}  // namespace driftmark
