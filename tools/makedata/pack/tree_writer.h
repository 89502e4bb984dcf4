// What every show's data tree is written with: files made with their folders, JPEG
// pictures, a model with the surface textures its materials name, a sky box's six
// faces and the engine's three fonts. Each returns false with the reason on stderr.
#pragma once

#include "art/image.h"
#include "models/model.h"
#include "skies/sky.h"

#include <filesystem>
#include <string>

namespace pack {

// "makedata: what" on stderr; false.
bool Fail(const std::string& what);
// The file's folders, made where missing.
bool Ensure(const std::filesystem::path& file);
bool WriteText(const std::filesystem::path& file, const std::string& text);
bool WriteJpeg(const std::filesystem::path& file, const art::Image& image);
// Where a file the program opens ("./data/...") lies in the tree being written.
std::filesystem::path InTree(const std::filesystem::path& data, const char* path);
// The model as a 3DS file and the surface textures its materials name, beside it;
// `name` is what an error names.
bool WriteModelFile(const std::filesystem::path& file, const models::Model& model, const std::string& name);
// The six faces of a box of that size: base + suffix + ".bmp".
bool WriteSky(const std::filesystem::path& base, const skies::SkyFunction& sky, float w, float h, float d);
// The terminal, sans and text fonts under data.
bool WriteFonts(const std::filesystem::path& data);

}  // namespace pack
