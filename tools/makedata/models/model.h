// A scene model as the content builder makes it: named materials (a JPEG texture in
// the model's directory, or a plain colour) and one or more mesh objects.
#pragma once

#include "art/image.h"
#include "models/mesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace models {

struct Material {
    std::string name;
    std::string textureFile;      // lower-case file name beside the model; empty: colour
    uint8_t color[3] = {255, 255, 255};
    art::Image picture;           // made for this model alone; empty: textureFile names
                                  // one of the shared surface textures
};

struct Object {
    std::string name;
    Mesh mesh;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Object> objects;

    int AddTextured(const std::string& name, const std::string& textureFile);
    // A material whose texture is a picture made for this model (saved as textureFile).
    int AddPictured(const std::string& name, const std::string& textureFile, art::Image picture);
    int AddColored(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    Mesh& NewObject(const std::string& name);
    size_t TriangleCount() const;
};

Bounds ModelBounds(const Model& model);

// The texture a textured material shows: its own picture, or the surface texture its
// file names. False when it has neither.
bool MaterialTexture(const Material& material, art::Image* out);

}  // namespace models
