// Replays the fuzz inputs through the readers in the Windows build: every file under
// DIR/regressions/<target>/ and DIR/corpus/<target>/ goes through the same entries the
// Linux test suite replays them through. Prints a line per target; a crash ends the
// program (with the crash report), a broken invariant aborts it. Exit 0 when every
// target had its seeds.
//
//   fuzzreplay.exe DIR
#include "fuzz_support.h"
#include "targets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Replay(const fs::path& dir, const FuzzTarget& target) {
    if (!fs::is_directory(dir)) return 0;
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        target.run(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzreplay DIR\n");
        return 2;
    }
    const fs::path root = fs::u8path(argv[1]);
    FuzzSetUp();
    int missing = 0;
    for (const FuzzTarget& target : kFuzzTargets) {
        const int regressions = Replay(root / "regressions" / target.name, target);
        const int seeds = Replay(root / "corpus" / target.name, target);
        std::printf("%s: %d regressions, %d seeds\n", target.name, regressions, seeds);
        std::fflush(stdout);
        if (seeds == 0) ++missing;
    }
    FuzzTearDown();
    return missing == 0 ? 0 : 1;
}
