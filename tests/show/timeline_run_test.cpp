// A whole run of the program on a tiny data tree: the timeline plays its rows on the
// fixed-step clock, restarts the music on a -2 row, and ends on its type-0 row.
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bmp_writer.h"
#include "formats/glf_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "music/music.h"
#include "shows/driftmark/data_manifest.h"
#include "support/data_files.h"
#include "support/test_support.h"
#include "timeline/show.h"

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// Every file the six loading stages read, in the current directory, with the script.
void WriteDataTree(const std::string& script) {
    WriteFile("data/script/sequencer.ini", script);
    const ShowResources& show = CurrentResources();
    const uint8_t rgb[4 * 4 * 3] = {200, 100, 50};
    auto picture = [&](const char* path) {
        ASSERT_TRUE(formats::WriteJPEG(Under(".", path), 4, 4, rgb, 90)) << path;
    };
    for (const ImageFile& file : show.images) {
        picture(file.face);
        if (file.mask) picture(file.mask);
    }
    for (const TextureFile& file : show.textures) picture(file.path);

    for (const ModelFile& file : show.models) ASSERT_TRUE(formats::WriteTds(Under(".", file.path), OneTriangleModel()));

    const uint8_t face[2 * 2 * 3] = {10, 20, 30};
    for (const SkyboxFile& file : show.skyboxes)
        for (const std::string& path : content::SkyFaceFiles(file.base))
            ASSERT_TRUE(formats::WriteBMP(Under(".", path), 2, 2, face));

    Keyframe keys[2];
    keys[1].time = 1000;
    for (const CameraPathFile& file : show.cameraPaths)
        ASSERT_TRUE(formats::WriteVKC(Under(".", file.file), keys, 2));

    ASSERT_TRUE(music::WriteOggVorbis(Under(".", content::kMusicFile),
                                      std::vector<float>(2 * 44100, 0.0f), 44100, 2));
    const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
    ASSERT_TRUE(MakeGlfFont(fonts + "DejaVuSansMono.ttf", "data/font/terminal.glf"));
    ASSERT_TRUE(MakeGlfFont(fonts + "DejaVuSans.ttf", "data/font/arial.glf"));
}

// Runs the show; `input` ("char@N") presses a key on frame N.
int RunShow(const std::string& input, const std::string& flags) {
    std::string command = "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                          "DRIFTMARK_TEST_INPUT=" + input + " timeout 300 " +
                          DRIFTMARK_BINARY + " " + flags + " >run.out 2>&1 </dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tail(const std::string& text, size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

// At 30 fps frame k reads music time k / 30 s: row 0 ends at frame 15 (500 ms), the
// restart row rewinds the music there, and 1000 ms later, on frame 45, the end row is
// reached. Without the rewind the show would end on frame 30; stuck rewinding, never.
TEST(TimelineRun, PlaysTheRowsAndEndsOnTheEndRowFrameExactly) {
    struct Case {
        const char* input;
        const char* lastLines;
    };
    const Case cases[] = {
        {"char@44", "---- user abort ----\n---- ended ----\n"},  // still playing
        {"char@46", "FMOD: Unpausing...\n---- ended ----\n"},    // over on frame 45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ScopedWorkDir dir;
        WriteDataTree("500 0 0 -1\n0 0 0 -2\n1000 0 0 -1\n0 0 0 0\n");
        ASSERT_EQ(RunShow(c.input, "--autostart --no-sound --show-fps --windowed --fixed-fps 30"),
                  0)
            << ReadFile("run.out");
        std::string log = ReadFile("demo.log");
        EXPECT_EQ(Tail(log, std::string(c.lastLines).size()), c.lastLines) << Tail(log, 400);
        EXPECT_NE(log.find("FMOD: Using nosound\nFMOD: Unpausing...\n"), std::string::npos);
    }
}

// A file of the tree as a Windows tool may leave it: renamed to `spelling`, its text (for
// a text file) saved with a byte-order mark and CRLF line ends.
void RespellAsWindowsLeftIt(const std::string& path, const std::string& spelling, bool text) {
    fs::create_directories(fs::path(spelling).parent_path());
    fs::rename(path, spelling);
    if (!text) return;
    std::string saved = "\xEF\xBB\xBF";
    for (char c : ReadFile(spelling)) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(spelling, saved);
}

// The script of a show made for the format as it reads (second parameters that name no
// mark list, a type with no scene), and a tree whose files and folders are spelt as
// Windows tools spell them: it plays to its end row, names the odd row on stderr, and
// logs every file as the program names it.
TEST(TimelineRun, TreeAndScriptAsWindowsToolsLeaveThemPlayToTheEnd) {
    ScopedWorkDir dir;
    WriteDataTree("1500 0 0 -1\n2500 7 7 99\n0 0 0 0\n");
    const ShowResources& show = CurrentResources();
    const std::string model = show.models[0].path, path = show.cameraPaths[0].file;
    const std::string picture = show.textures[0].path;
    const std::string face = content::SkyFaceFiles(show.skyboxes[0].base)[0];
    auto upper = [](std::string name) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    auto fileUpper = [&](const std::string& file) {
        return fs::path(file).parent_path().string() + "/" + upper(fs::path(file).filename().string());
    };
    RespellAsWindowsLeftIt(content::kScriptFile, "./data/Script/SEQUENCER.INI", true);
    RespellAsWindowsLeftIt(path, fileUpper(path), true);
    RespellAsWindowsLeftIt(model, fileUpper(model), false);
    RespellAsWindowsLeftIt(picture, fileUpper(picture), false);
    RespellAsWindowsLeftIt(face, fileUpper(face), false);
    RespellAsWindowsLeftIt(content::kMusicFile, "./data/Music/Tune2.ogg", false);
    RespellAsWindowsLeftIt(content::kTerminalFontFile, "./data/font/Terminal.GLF", false);

    ASSERT_EQ(RunShow("", "--autostart --no-sound --windowed --fixed-fps 30"), 0) << ReadFile("run.out");
    EXPECT_NE(ReadFile("run.out").find("driftmark: ./data/script/sequencer.ini, row 2: type 99 is no scene"),
              std::string::npos)
        << ReadFile("run.out");
    const std::string log = ReadFile("demo.log");
    for (const std::string& file : {model, picture, face})
        EXPECT_NE(log.find(": " + file + "\n"), std::string::npos) << file << "\n" << Tail(log, 400);
    EXPECT_EQ(Tail(log, 16), "---- ended ----\n") << Tail(log, 400);
}

}  // namespace
