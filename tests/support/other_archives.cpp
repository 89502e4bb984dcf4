// libarchive's writers, set up per format.
#include "support/other_archives.h"

#include <archive.h>
#include <archive_entry.h>

namespace {

// Must run before the writer is opened. Only ARCHIVE_OK counts as success, so a mere ARCHIVE_WARN
// from libarchive fails the call too.
bool SetFormat(archive* writer, OtherArchive format) {
    switch (format) {
        case OtherArchive::Zip: return archive_write_set_format_zip(writer) == ARCHIVE_OK;
        case OtherArchive::SevenZip: return archive_write_set_format_7zip(writer) == ARCHIVE_OK;
        case OtherArchive::Tar: return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK;
        case OtherArchive::TarGz:
            return archive_write_set_format_pax_restricted(writer) == ARCHIVE_OK &&
                   archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
        case OtherArchive::Gzip:
            // The raw format adds no container: the entry's name and mode are dropped and only its
            // bytes reach the gzip filter.
            return archive_write_set_format_raw(writer) == ARCHIVE_OK &&
                   archive_write_add_filter_gzip(writer) == ARCHIVE_OK;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

// Stops at the first entry that fails; an empty list succeeds without writing a header.
bool WriteFiles(archive* writer, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // Set before the header goes out, because tar records the size there, ahead of the data.
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        // A short write counts as failure; an empty file passes as 0 == 0.
        bool ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
                  archive_write_data(writer, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
        // Freed before the check, so the early return does not leak the entry.
        archive_entry_free(entry);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool WriteOtherArchive(const std::string& path, OtherArchive format,
                       const std::vector<std::pair<std::string, std::string>>& files) {
    archive* writer = archive_write_new();
    bool ok = SetFormat(writer, format) && archive_write_open_filename(writer, path.c_str()) == ARCHIVE_OK;
    // Raw data holds one file.
    const auto written = format == OtherArchive::Gzip && !files.empty() ? decltype(files){files.front()} : files;
    ok = ok && WriteFiles(writer, written);
    // The close stands left of && so that it runs even after a failure; ZIP and 7z write their
    // directory here, so errors can still surface.
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}
