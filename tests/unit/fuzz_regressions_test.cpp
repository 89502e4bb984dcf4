// Fuzz findings stay fixed: every input under fuzz/regressions/<target>/, and every seed
// under fuzz/corpus/<target>/, goes through the real reader via the fuzz entries. A
// crash or an invariant abort fails the run; sanitizer builds also catch memory errors.
#include "fuzz_support.h"
#include "support/test_support.h"
#include "targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs every file of fuzz/<kind>/<target>/ through the target; returns how many.
int Replay(const char* kind, const FuzzTarget& target) {
    fs::path dir = fs::path(DRIFTMARK_SOURCE_DIR) / "fuzz" / kind / target.name;
    if (!fs::is_directory(dir)) return 0;
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes = Bytes(entry.path());
        target.run(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {
protected:
    void SetUp() override { FuzzSetUp(); }
    void TearDown() override { FuzzTearDown(); }
    ScopedWorkDir dir_;
};

TEST_P(FuzzReplay, RegressionsAndSeedsPassThroughTheReader) {
    Replay("regressions", GetParam());
    EXPECT_GT(Replay("corpus", GetParam()), 0) << "no seeds for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
