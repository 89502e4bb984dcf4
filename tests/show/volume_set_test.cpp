// The data archive as a RAR volume set beside the program, run for real: under the
// names RAR gives the volumes of "driftmark.dat", and with the first renamed to
// driftmark.dat. All there, the show plays; one gone, the run stops with its name.
#include "show/capture_fixture.h"
#include "support/test_support.h"

#include "formats/rar_writer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kShow = "--autostart --no-sound --windowed --fixed-fps 30";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string RarsName(int i) { return "driftmark.dat.part" + std::to_string(i + 1) + ".rar"; }

std::string RenamedFirst(int i) { return i == 0 ? std::string("driftmark.dat") : RarsName(i); }

TEST(VolumeSet, TheShowPlaysFromItsVolumesAndNamesAMissingOne) {
    ScopedWorkDir dir;
    WriteShowData("tree", "1000 0 0 2\n0 0 0 0\n", 2.0);
    for (const auto& name : {std::function<std::string(int)>(RarsName), std::function<std::string(int)>(RenamedFirst)}) {
        SCOPED_TRACE(name(0));
        const std::vector<std::string> volumes =
            WriteRar5Volumes(name, RarEntriesForTree("tree/data", "data"), 4096);
        ASSERT_GE(volumes.size(), 3u);

        ProgramRun run = RunDriftmark(kShow);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string log = ReadFile("demo.log");
        EXPECT_TRUE(Contains(log, "Unpacked: data/music/tune2.ogg OK\n")) << log;
        EXPECT_TRUE(Contains(log, "---- ended ----\n")) << log;

        fs::remove_all("data");
        fs::remove(volumes[1]);
        run = RunDriftmark(kShow);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, "Cant unpack data/music/tune2.ogg! (its data continues in "
                                      "./driftmark.dat.part2.rar, which is missing)"))
            << run.err;
        EXPECT_FALSE(fs::exists("data/music/tune2.ogg"));
        for (const std::string& volume : volumes) fs::remove(volume);
        fs::remove_all("data");
    }
}

}  // namespace
