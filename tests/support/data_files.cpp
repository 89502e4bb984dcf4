// Data-file helpers shared by the unit, GL and whole-show tests and the benchmarks.
#include "support/data_files.h"

#include <filesystem>

namespace fs = std::filesystem;

// Prepares what tests feed the program: a path under their root, a one-triangle model and a
// readable stream. A leading "./" is cut, so "./data/x" and "data/x" give the same file.
std::string Under(const fs::path& root, const std::string& path) {
    const std::string relative = path.rfind("./", 0) == 0 ? path.substr(2) : path;
    const fs::path full = root / relative;
    fs::create_directories(full.parent_path());
    return full.string();
}

formats::TdsModel OneTriangleModel() {
    formats::TdsModel model;
    model.materials.push_back({"stone", 128, 96, 64, ""});
    formats::TdsObject& triangle = model.objects.emplace_back();
    triangle.name = "triangle";
    triangle.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.faces = {{0, 1, 2}};
    triangle.groups.push_back({"stone", {0}});
    return model;
}

ScopedFile BytesFile(const std::string& bytes, long offset) {
    ScopedFile file(std::tmpfile());
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        // C streams need a reposition between writing and reading, so this seek matters even at
        // offset 0. Without a temporary file the result is null.
        std::fseek(file.get(), offset, SEEK_SET);
    }
    return file;
}
