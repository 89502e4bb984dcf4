// Writer of 3D Studio (.3ds) mesh files: the chunk subset the model loader reads.
//
// Coordinates are given in the file's own Z-up axes (the loader turns (x, y, z) into
// (x, z, -y)); FromYUp converts a point of the renderer's Y-up world into them. Faces
// are counter-clockwise seen from outside. Colours are written as 0x0011 bytes, so they
// load exactly.
//
//   formats::TdsModel model;
//   model.materials.push_back({"wood", 200, 150, 90, "wood.jpg"});
//   formats::TdsObject& box = model.objects.emplace_back();
//   box.name = "box";
//   box.vertices = {...};  box.faces = {{0, 1, 2}, ...};
//   box.groups.push_back({"wood", {0, 1, ...}});
//   std::string error;
//   if (!formats::WriteTds("data/models/box.3ds", model, &error)) ...
//
// Layout written: 4D4D { 0002 version, 3D3D { 3D3E, AFFF { A000, A020 { 0011 },
// A200 { A300 } }..., 4000 { name, 4100 { 4110, 4140, 4120 { faces, 4130... } } }... } }.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct TdsVertex {
    float x, y, z;
};

struct TdsTexCoord {
    float u, v;
};

struct TdsFace {
    uint16_t a, b, c;
};

// A material: name, diffuse colour, and an optional texture map file name relative
// to the model file's directory (".jpg", ".bmp" or ".tga"; empty for none).
struct TdsMaterial {
    std::string name;
    uint8_t red = 255, green = 255, blue = 255;
    std::string textureMap;
};

// The faces (indices into the object's face list) drawn with one material.
struct TdsGroup {
    std::string material;
    std::vector<uint16_t> faces;
};

// A mesh object. texCoords is empty (the loader then maps planar (x, y)) or has one
// entry per vertex. Only faces listed in some group are drawn.
struct TdsObject {
    std::string name;
    std::vector<TdsVertex> vertices;
    std::vector<TdsTexCoord> texCoords;
    std::vector<TdsFace> faces;
    std::vector<TdsGroup> groups;
};

struct TdsModel {
    std::vector<TdsMaterial> materials;
    std::vector<TdsObject> objects;
};

// A point of the renderer's Y-up frame in the file's Z-up axes.
TdsVertex FromYUp(float x, float y, float z);

// Empty when the model fits the format and the loader's rules: names under 80 bytes
// and non-empty, at most 65535 vertices/faces per object, one texture coordinate per
// vertex (or none), indices in range, group materials that exist. Otherwise the reason.
std::string ValidateTds(const TdsModel& model);

// The file's bytes, written as given without validation (tests build broken files
// with it); counts above 65535 wrap.
std::string EncodeTds(const TdsModel& model);

// Validates, encodes and writes path. False, with the reason in *error, when the
// model is invalid or the file cannot be written.
bool WriteTds(const std::string& path, const TdsModel& model, std::string* error = nullptr);

// Building blocks for hand-made chunks: little-endian fields appended to out, and a
// whole chunk (6-byte header + body).
void AppendU16(std::string& out, uint16_t value);
void AppendU32(std::string& out, uint32_t value);
void AppendFloat(std::string& out, float value);
std::string TdsChunk(uint16_t id, const std::string& body);

}  // namespace formats
