// .3ds writer: builds each chunk's body first, then wraps it with its header, so every
// length is exact.
#include "formats/tds_writer.h"

#include <cstring>
#include <fstream>

namespace formats {

namespace {

// The largest value the format's 16-bit counts can hold.
constexpr size_t kMaxCount = 65535;
// Leaves room for the terminating NUL that Name adds, 80 bytes in all.
constexpr size_t kMaxName = 79;

std::string Name(const std::string& name) { return name + '\0'; }

std::string MaterialChunk(const TdsMaterial& material) {
    std::string color;
    color += char(material.red);
    color += char(material.green);
    color += char(material.blue);
    // Sizes add up from the inside: the 3 colour bytes make a 9-byte 0x0011 chunk, which makes a
    // 15-byte 0xA020 chunk.
    std::string body = TdsChunk(0xA000, Name(material.name)) +
                       TdsChunk(0xA020, TdsChunk(0x0011, color));
    if (!material.textureMap.empty())
        body += TdsChunk(0xA200, TdsChunk(0xA300, Name(material.textureMap)));
    return TdsChunk(0xAFFF, body);
}

// The group chunks sit inside the face chunk, after the face list, so they are appended to the
// same body before it is wrapped and its length covers them. A group refers to faces by their
// position in object.faces.
std::string FaceChunk(const TdsObject& object) {
    std::string body;
    AppendU16(body, uint16_t(object.faces.size()));
    for (const TdsFace& face : object.faces) {
        AppendU16(body, face.a);
        AppendU16(body, face.b);
        AppendU16(body, face.c);
        AppendU16(body, 0);  // edge flags, unused by the loader
    }
    for (const TdsGroup& group : object.groups) {
        std::string groupBody = Name(group.material);
        AppendU16(groupBody, uint16_t(group.faces.size()));
        for (uint16_t face : group.faces) AppendU16(groupBody, face);
        body += TdsChunk(0x4130, groupBody);
    }
    return TdsChunk(0x4120, body);
}

std::string ObjectChunk(const TdsObject& object) {
    std::string vertices;
    AppendU16(vertices, uint16_t(object.vertices.size()));
    for (const TdsVertex& v : object.vertices) {
        AppendFloat(vertices, v.x);
        AppendFloat(vertices, v.y);
        AppendFloat(vertices, v.z);
    }
    // The mesh chunk gathers vertices, optional texture coordinates and faces in that order. The
    // object's name comes before it as bare bytes, not as a chunk of its own.
    std::string mesh = TdsChunk(0x4110, vertices);
    if (!object.texCoords.empty()) {
        std::string mapping;
        AppendU16(mapping, uint16_t(object.texCoords.size()));
        for (const TdsTexCoord& t : object.texCoords) {
            AppendFloat(mapping, t.u);
            AppendFloat(mapping, t.v);
        }
        mesh += TdsChunk(0x4140, mapping);
    }
    mesh += FaceChunk(object);
    return TdsChunk(0x4000, Name(object.name) + TdsChunk(0x4100, mesh));
}

// Returns an empty string for an acceptable name, as the validators here do. An embedded NUL is
// refused because names are stored NUL-terminated and a reader would stop at it.
std::string CheckName(const std::string& what, const std::string& name) {
    if (name.size() > kMaxName) return what + " name longer than 79 bytes: " + name;
    if (name.find('\0') != std::string::npos) return what + " name holds a NUL byte";
    return std::string();
}

// Exact, case-sensitive comparison: "Wood" doesn't match "wood".
bool HasMaterial(const TdsModel& model, const std::string& name) {
    for (const TdsMaterial& material : model.materials)
        if (material.name == name) return true;
    return false;
}

// Stops at the first problem found. The count limits come before the index checks, and an object
// without vertices passes only if it has no faces either.
std::string ValidateObject(const TdsModel& model, const TdsObject& object) {
    std::string error = CheckName("object", object.name);
    if (!error.empty()) return error;
    const std::string where = "object " + object.name + ": ";
    size_t numVertices = object.vertices.size();
    if (numVertices > kMaxCount) return where + "more than 65535 vertices";
    if (object.faces.size() > kMaxCount) return where + "more than 65535 faces";
    if (!object.texCoords.empty() && object.texCoords.size() != numVertices)
        return where + "texture coordinate count differs from the vertex count";
    for (const TdsFace& face : object.faces)
        if (face.a >= numVertices || face.b >= numVertices || face.c >= numVertices)
            return where + "face uses a vertex past the vertex list";
    for (const TdsGroup& group : object.groups) {
        if (!(error = CheckName("group material", group.material)).empty()) return error;
        if (!HasMaterial(model, group.material))
            return where + "group names unknown material " + group.material;
        if (group.faces.size() > kMaxCount) return where + "group of more than 65535 faces";
        for (uint16_t face : group.faces)
            if (face >= object.faces.size()) return where + "group lists a missing face";
    }
    return std::string();
}

}  // namespace

// Inverse of the loader's turn: (1, 2, 3) is stored as (1, -3, 2), which the loader's (x, z, -y)
// brings back to (1, 2, 3).
TdsVertex FromYUp(float x, float y, float z) { return TdsVertex{x, -z, y}; }

void AppendU16(std::string& out, uint16_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void AppendU32(std::string& out, uint32_t value) {
    AppendU16(out, uint16_t(value & 0xFFFF));
    AppendU16(out, uint16_t(value >> 16));
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined behaviour. 1.0f is 0x3F800000 and comes out as 00 00 80 3F.
void AppendFloat(std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendU32(out, bits);
}

std::string TdsChunk(uint16_t id, const std::string& body) {
    std::string chunk;
    AppendU16(chunk, id);
    // The length field counts the 6-byte header (2 for the id, 4 for the length) as well as the
    // body, so an empty chunk has length 6.
    AppendU32(chunk, uint32_t(body.size() + 6));
    return chunk + body;
}

// Materials are checked before objects, so a bad material name is reported ahead of any group that
// uses it.
std::string ValidateTds(const TdsModel& model) {
    for (const TdsMaterial& material : model.materials) {
        std::string error = CheckName("material", material.name);
        if (error.empty()) error = CheckName("texture map", material.textureMap);
        if (!error.empty()) return error;
    }
    for (const TdsObject& object : model.objects) {
        std::string error = ValidateObject(model, object);
        if (!error.empty()) return error;
    }
    return std::string();
}

std::string EncodeTds(const TdsModel& model) {
    // The same four bytes serve as the body of both version chunks, 0x3D3E inside the editor chunk
    // and 0x0002 at the top level.
    std::string version;
    AppendU32(version, 3);
    std::string editor = TdsChunk(0x3D3E, version);
    // Materials go first, so in a valid model each group's material name refers back to a chunk
    // already written.
    for (const TdsMaterial& material : model.materials) editor += MaterialChunk(material);
    for (const TdsObject& object : model.objects) editor += ObjectChunk(object);
    return TdsChunk(0x4D4D, TdsChunk(0x0002, version) + TdsChunk(0x3D3D, editor));
}

bool WriteTds(const std::string& path, const TdsModel& model, std::string* error) {
    // Validation runs before the file is opened, so an invalid model leaves an existing file at
    // path untouched.
    std::string reason = ValidateTds(model);
    if (reason.empty()) {
        std::string bytes = EncodeTds(model);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing before the test makes a failed flush count as an error. A failed open also ends
        // up here, because the stream stays in its failed state.
        out.close();
        if (!out) reason = "cannot write " + path;
    }
    // Set on success too, to an empty string, so no old message survives.
    if (error) *error = reason;
    return reason.empty();
}

}  // namespace formats
