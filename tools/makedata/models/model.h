// A scene model as the content builder makes it: named materials (a JPEG texture in
// the model's directory, or a plain colour) and one or more mesh objects.
#pragma once

#include "models/mesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace models {

struct Material {
    std::string name;
    std::string textureFile;      // lower-case file name beside the model; empty: colour
    uint8_t color[3] = {255, 255, 255};
};

struct Object {
    std::string name;
    Mesh mesh;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Object> objects;

    int AddTextured(const std::string& name, const std::string& textureFile);
    int AddColored(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    Mesh& NewObject(const std::string& name);
    size_t TriangleCount() const;
};

Bounds ModelBounds(const Model& model);

}  // namespace models
