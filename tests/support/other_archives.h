// Archives of the formats the data archive must not be, written by libarchive's own
// writers: ZIP, 7z, tar, gzip-compressed tar and plain gzip data.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class OtherArchive { Zip, SevenZip, Tar, TarGz, Gzip };

// Writes `files` (name, bytes) at `path` in `format` (Gzip: the first file's bytes
// alone). False when libarchive cannot write it.
bool WriteOtherArchive(const std::string& path, OtherArchive format,
                       const std::vector<std::pair<std::string, std::string>>& files);
