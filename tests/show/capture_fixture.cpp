// Capture test helpers.
#include "show/capture_fixture.h"

#include "formats/bf_writer.h"
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/tds_writer.h"
#include "formats/vkc_writer.h"
#include "music/music.h"
#include "shows/driftmark/data_manifest.h"
#include "support/block_font.h"
#include "support/data_files.h"
#include "support/test_support.h"
#include "timeline/show.h"

#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// A 16 x 16 picture in two colours (left and right half) that depend on the name, so
// every picture and sky face looks different.
std::vector<uint8_t> NamedPicture(const std::string& name) {
    // The low 24 bits of the hash colour the left half and the next 24 the right, one byte per
    // channel: x = 10, c = 1 shifts by 8 + 24 = 32. That needs a 64-bit size_t.
    size_t hash = std::hash<std::string>()(name);
    std::vector<uint8_t> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(y * 16 + x) * 3 + c] = static_cast<uint8_t>(hash >> (8 * c + (x < 8 ? 0 : 24)));
    return rgb;
}

// ASSERT_TRUE returns from this helper only, so a failed write marks the test as failed while the
// caller carries on with the next file. It also obliges the helper to return void.
void WritePicture(const std::string& path) {
    std::vector<uint8_t> rgb = NamedPicture(path);
    ASSERT_TRUE(formats::WriteJPEG(path, 16, 16, rgb.data(), 90)) << path;
}

// A tilted square, big enough to cross the view of the cameras below.
void WriteModel(const std::string& path) {
    // Two triangles share the diagonal from corner 0 to corner 2. Corners 1 and 3 lie half a unit
    // to either side of it in z, which tilts the square but keeps it flat. The group ties both
    // faces to the material by name, so the two "stone" strings must match.
    formats::TdsModel model;
    model.materials.push_back({"stone", 200, 160, 90, ""});
    formats::TdsObject& square = model.objects.emplace_back();
    square.name = "square";
    square.vertices = {{-2, -2, 0}, {2, -2, 0.5f}, {2, 2, 0}, {-2, 2, -0.5f}};
    square.faces = {{0, 1, 2}, {0, 2, 3}};
    square.groups.push_back({"stone", {0, 1}});
    std::string error;
    ASSERT_TRUE(formats::WriteTds(path, model, &error)) << path << ": " << error;
}

// Writes stereo silence with a 440 Hz tone at half amplitude from toneAt to the end. A negative
// toneAt, or one past the end, leaves the whole file silent.
void WriteMusic(const std::string& path, double seconds, double toneAt) {
    const int rate = music::kSampleRate;
    std::vector<float> samples(static_cast<size_t>(seconds * rate) * 2, 0.0f);
    if (toneAt >= 0)
        for (size_t i = static_cast<size_t>(toneAt * rate); i < samples.size() / 2; ++i) {
            // The phase counts from the start of the file, not from toneAt. With toneAt 0.5 the
            // tone has notionally run 220 whole cycles and so starts near zero.
            float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
            samples[2 * i] = samples[2 * i + 1] = v;
        }
    ASSERT_TRUE(music::WriteOggVorbis(path, samples, rate, 2));
}

}  // namespace

// Fills root with a stand-alone data tree for whichever show is current, so the show has to be
// selected before the call. A failed sky face or camera path ends the function early and leaves
// the later files unwritten; callers are not stopped by it.
void WriteShowData(const std::string& root, const std::string& script, double musicSeconds,
                   double toneAtSeconds) {
    WriteFile(root + "/data/script/sequencer.ini", script);
    WriteFile(root + "/data/font/expoo.bf", BlockFontBytes());
    const ShowResources& show = CurrentResources();
    for (const ImageFile& file : show.images) {
        WritePicture(Under(root, file.face));
        if (file.mask) WritePicture(Under(root, file.mask));
    }
    for (const TextureFile& file : show.textures) WritePicture(Under(root, file.path));
    for (const ModelFile& file : show.models) WriteModel(Under(root, file.path));
    for (const SkyboxFile& file : show.skyboxes)
        for (const std::string& faceFile : content::SkyFaceFiles(file.base)) {
            std::string path = Under(root, faceFile);
            std::vector<uint8_t> face = NamedPicture(path);
            ASSERT_TRUE(formats::WriteBMP(path, 16, 16, face.data()));
        }
    // A slow fly-by past the origin, turning as it goes.
    Keyframe keys[3];
    // All camera path files get these same three keys, so shots differ by their pictures and not
    // by their movement.
    keys[0].Set(0, 0, 0.5f, 6, 0, 0, 0);
    keys[1].Set(15000, 3, 1, 2, 0, 40, 0);
    keys[2].Set(30000, -3, 0, 4, 10, -40, 0);
    for (const CameraPathFile& file : show.cameraPaths)
        ASSERT_TRUE(formats::WriteVKC(Under(root, file.file), keys, 3));
    WriteMusic(Under(root, content::kMusicFile), musicSeconds, toneAtSeconds);
}

namespace {

// Where DRIFTMARK_TEST_CORES names a folder, a run that dies of a signal leaves its
// core there and the core's backtrace (all threads) at the end of the run's stderr.
const char* CoreFolder() {
    // A variable that is set but empty counts as unset.
    const char* folder = std::getenv("DRIFTMARK_TEST_CORES");
    return folder && *folder ? folder : nullptr;
}

// The core the kernel wrote in the current directory ("core" or "core.PID"), if any.
std::string CoreInCurrentDirectory() {
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().rfind("core", 0) == 0 && entry.is_regular_file())
            return entry.path().filename().string();
    return "";
}

// The signals whose default action writes a core (a stop signal sent by a test does not).
bool DumpsCore(int signal) {
    for (int dumping : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS})
        if (signal == dumping) return true;
    return false;
}

// Adds the backtrace, or the reason there is none, to the run's stderr. It must be called from the
// directory the program ran in and only while CoreFolder() is not null, since that pointer goes
// straight into a string.
void KeepCore(ProgramRun* run) {
    std::string core = CoreInCurrentDirectory();
    if (core.empty()) {
        // The kernel pattern may send cores to another folder or pipe them to a program, so the
        // message quotes it.
        run->err += "\n(no core in the run's directory: kernel.core_pattern is \"" +
                    ReadFile("/proc/sys/kernel/core_pattern") + "\")\n";
        return;
    }
    std::string kept = std::string(CoreFolder()) + "/core.driftmark." + std::to_string(getpid()) + "." +
                       std::to_string(std::time(nullptr));
    // gdb has to read the core before mv takes it away. The semicolon lets the move happen even
    // when gdb fails or is not installed, and makes the exit status checked below that of mv
    // alone.
    std::string command = "gdb -batch -nx -ex 'info sharedlibrary' -ex 'thread apply all bt' " +
                          std::string(DRIFTMARK_BINARY) + " " + core + " >core.txt 2>&1; mv " + core + " " +
                          kept;
    if (std::system(command.c_str()) != 0) run->err += "\n(could not keep the core as " + kept + ")\n";
    run->err += "\n---- core kept as " + kept + "; its backtrace:\n" + ReadFile("core.txt");
}

}  // namespace

// Runs the program to its end through the shell. Both strings are pasted in unquoted, so each may
// hold several words, and run.out and run.err in the current directory are overwritten by each
// run.
ProgramRun RunDriftmark(const std::string& arguments, const std::string& environment) {
    std::string cores = CoreFolder() ? "ulimit -c unlimited 2>/dev/null; " : "";
    // env applies its settings from left to right, so a test can override either SDL driver
    // through `environment`.
    std::string command = cores + "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + environment +
                          " /usr/bin/timeout 600 " + DRIFTMARK_BINARY + " " + arguments +
                          " >run.out 2>run.err </dev/null";
    int raw = std::system(command.c_str());
    ProgramRun run;
    // -1 means that the shell itself did not exit normally or could not be started. A segmentation
    // fault in the program arrives as 139, which is 128 + 11.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile("run.out");
    run.err = ReadFile("run.err");
    // timeout passes on a death by signal as 128 + the signal (124: it ran out of time).
    if (DumpsCore(run.status - 128)) {
        run.err += "\ndriftmark died of signal " + std::to_string(run.status - 128) + "\n";
        if (CoreFolder()) KeepCore(&run);
    }
    return run;
}

// Pads to six digits, so frame 6 gives frame000006.png and names sort in frame order.
std::string FrameName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%06d.png", frame);
    return name;
}

// Succeeds only if the file itself is stored as plain 8-bit RGB. Another format is still converted
// into `image`, but the result is false.
bool ReadPng(const std::string& path, RgbImage* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Noted before the next line replaces the file's format with the requested one. PNG_IMAGE_SIZE
    // depends on that request too: 640 x 480 needs 921600 bytes.
    bool rgb = png.format == PNG_FORMAT_RGB;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.resize(PNG_IMAGE_SIZE(png));
    bool ok = png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok && rgb;
}

// Accepts only 16-bit PCM with a plain 44-byte header, the data chunk directly after the format
// chunk. On a late failure channels and rate may already be set.
bool ReadWav(const std::string& path, WavAudio* audio) {
    std::string bytes = ReadFile(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return false;
    // The casts keep bytes above 127 from being sign-extended. The size check above covers these
    // unchecked reads, which end at byte 43.
    auto u16 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    if (u16(20) != 1 || u16(34) != 16) return false;
    audio->channels = u16(22);
    audio->rate = static_cast<int>(u32(24));
    uint32_t data = u32(40);
    // Both stored lengths must match the real file, so a header never completed after recording is
    // refused: 1044 bytes need 1000 here and 1036 at offset 4.
    if (data != bytes.size() - 44 || u32(4) != bytes.size() - 8) return false;
    audio->samples.resize(data / 2);
    std::memcpy(audio->samples.data(), bytes.data() + 44, data);
    return true;
}

// A frame counts as loud when one of its channels exceeds the threshold; equal is not enough. In
// stereo, sample 7 belongs to frame 3. Returns -1 if nothing is loud.
int64_t FirstLoudFrame(const std::vector<int16_t>& samples, int channels, int threshold) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold) return static_cast<int64_t>(i / static_cast<size_t>(channels));
    return -1;
}

// ffprobe's view of a video file: one "section|key=value|..." line per stream and one
// for the container.
Probe ProbeVideo(const std::string& path) {
    // -count_packets makes ffprobe read the whole file and fill nb_read_packets, which serves
    // below as the frame count.
    std::string command = "ffprobe -v error -count_packets -show_entries "
                          "format=format_name,duration:stream=codec_type,codec_name,width,height,"
                          "r_frame_rate,nb_read_packets,duration -of compact " +
                          path + " > probe.txt";
    Probe probe;
    if (std::system(command.c_str()) != 0) return probe;
    std::istringstream lines(ReadFile("probe.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|')) {
            size_t eq = part.find('=');
            // The leading section name has no '=' and is dropped. A key ffprobe did not print
            // reads back as an empty string, which becomes 0 in the number fields.
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        if (line.rfind("format|", 0) == 0) {
            probe.format = fields["format_name"];
            probe.duration = std::atof(fields["duration"].c_str());
        } else if (fields["codec_type"] == "video") {
            probe.videoCodec = fields["codec_name"];
            probe.width = std::atoi(fields["width"].c_str());
            probe.height = std::atoi(fields["height"].c_str());
            probe.frameRate = fields["r_frame_rate"];
            probe.frames = std::atol(fields["nb_read_packets"].c_str());
        } else if (fields["codec_type"] == "audio") {
            // With several audio streams the count grows, but codec and duration are those of the
            // last one.
            ++probe.audioStreams;
            probe.audioCodec = fields["codec_name"];
            probe.audioDuration = std::atof(fields["duration"].c_str());
        }
    }
    return probe;
}

