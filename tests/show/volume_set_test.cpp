// The data archive as a RAR volume set beside the program, run for real: the first
// volume renamed to driftmark.dat and the rest under the names RAR gave them. All
// there, the show plays; one gone, the run stops with the volume's name.
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include "formats/rar_writer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kShow = "--autostart --no-sound --windowed --fixed-fps 30";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string VolumeName(int i) {
    return i == 0 ? std::string("driftmark.dat") : "driftmark.dat.part" + std::to_string(i + 1) + ".rar";
}

TEST(VolumeSet, TheShowPlaysFromItsVolumesAndNamesAMissingOne) {
    ScopedWorkDir dir;
    WriteShowData("tree", "1000 0 0 2\n0 0 0 0\n", 2.0);
    const std::vector<std::string> volumes =
        WriteRar5Volumes(VolumeName, RarEntriesForTree("tree/data", "data"), 4096);
    ASSERT_GE(volumes.size(), 3u);
    fs::remove_all("tree");

    ProgramRun run = RunDriftmark(kShow);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = ReadFile("demo.log");
    EXPECT_TRUE(Contains(log, "Unpacked: data/music/tune2.ogg OK\n")) << log;
    EXPECT_TRUE(Contains(log, "---- ended ----\n")) << log;

    fs::remove_all("data");
    fs::remove(volumes[1]);
    run = RunDriftmark(kShow);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "Cant unpack data/music/tune2.ogg! (its data continues in ./driftmark.dat.part2.rar, which is missing)")) << run.err;
    EXPECT_FALSE(fs::exists("data/music/tune2.ogg"));
}

}  // namespace
