// Archive extraction: the bytes become ./driftmark.dat in a fresh directory two levels
// below a scratch root, ExtractArchive runs there, and afterwards nothing may exist
// outside that directory and nothing inside it may be anything but a plain file or a
// directory. ".." escapes would land in the levels between, which are checked.
#include "fuzz_support.h"
#include "targets.h"

#include "loading/archive.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// The scratch root lives as long as the process and is removed with it. (A cleanup
// registered with atexit from inside the initialiser ran after the path was destroyed,
// so every run left its directory behind.)
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "driftmark-fuzz-archive.XXXXXX").string();
        FuzzCheck(mkdtemp(pattern.data()) != nullptr, "scratch directory created");
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& ScratchRoot() {
    static const ScratchDirectory root;
    return root.path;
}

// The only entry of `dir` is `child`.
bool HoldsOnly(const fs::path& dir, const char* child) {
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != child) return false;
        ++entries;
    }
    return entries == 1;
}

bool OnlyFilesAndDirectories(const fs::path& dir) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        fs::file_type type = entry.symlink_status().type();
        if (type != fs::file_type::regular && type != fs::file_type::directory) return false;
    }
    return true;
}

}  // namespace

int FuzzArchive(const uint8_t* data, size_t size) {
    const fs::path& root = ScratchRoot();
    const fs::path work = root / "a" / "b" / "work";
    fs::remove_all(root / "a");
    fs::create_directories(work);
    {
        std::ofstream out(work / "driftmark.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fs::path previous = fs::current_path();
    fs::current_path(work);
    try {
        ExtractArchive();
    } catch (const FuzzRefusal&) {
    }
    fs::current_path(previous);

    FuzzCheck(HoldsOnly(root, "a") && HoldsOnly(root / "a", "b") && HoldsOnly(root / "a" / "b", "work"),
              "nothing written outside the working directory");
    FuzzCheck(OnlyFilesAndDirectories(work), "only plain files and directories extracted");
    fs::remove_all(root / "a");
    return 0;
}
