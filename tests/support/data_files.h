// Helpers for tests that write data files for the program: where a file the program
// opens lies under a test's own root, the smallest model, and byte streams as FILEs.
#pragma once

#include "formats/tds_writer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// The file the program opens as `path` ("./data/x" or "data/x") when it runs in
// `root`. Makes the parent directories, since the caller is about to write it.
std::string Under(const std::filesystem::path& root, const std::string& path);

// One object "triangle" of one face on (0,0,0) (1,0,0) (0,1,0), in the one material
// "stone" (RGB 128, 96, 64), no mapping: the smallest model the readers accept.
formats::TdsModel OneTriangleModel();

// A stream over `bytes` that closes itself, positioned at `offset`. A real
// temporary file, so even empty contents make a stream.
struct FileCloser {
    void operator()(FILE* file) const {
        if (file) std::fclose(file);
    }
};
using ScopedFile = std::unique_ptr<FILE, FileCloser>;
ScopedFile BytesFile(const std::string& bytes, long offset = 0);
