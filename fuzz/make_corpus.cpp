// Makes the fuzz seed corpora with the content builder's own writers: small files of
// every variant they can write, a few hostile cases the tests also build, and (when a
// data tree is given) a few of the show's own small files. Run by hand; the output is
// committed under fuzz/corpus/<target>/.
//
// usage: fuzzcorpus OUT_DIR [DATA_DIR]
#include "formats/bf_writer.h"
#include "formats/bmp_writer.h"
#include "formats/glf_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/rar_writer.h"
#include "formats/tds_writer.h"
#include "formats/tga_writer.h"
#include "formats/vkc_writer.h"
#include "music/music.h"

#include <ogg/ogg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace driftmark;

namespace fs = std::filesystem;

namespace {

// The functions below build their pictures, models, text and tracks in memory and pass the
// finished bytes to Seed, which files them under this root. Archives and music go through a
// scratch file in the temporary directory first, because their writers take a path. main sets the
// root before the first of them runs; while it is empty, seeds would land in folders of the
// current directory.
fs::path outRoot;

// The target must be spelled as in kFuzzTargets, since that name is also the corpus folder. A
// second seed of the same name replaces the first, so names have to differ within a target. Binary
// mode keeps newline bytes as they are.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
    fs::path dir = outRoot / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string rather than an error.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A small picture with edges and gradients, R, G, B top row first.
std::vector<uint8_t> Picture(int width, int height, int colours = 256) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = (x * 37 + y * 91) % colours;
            // Spreads v over the full byte range: with 16 colours, x = 1 and y = 0 give v = 37 %
            // 16 = 5 and a red of 5 * 255 / 15 = 85. The inner test avoids dividing by zero for
            // one colour. The count limits red alone; green and blue add further colours.
            rgb.push_back(uint8_t(v * 255 / (colours - 1 ? colours - 1 : 1)));
            rgb.push_back(uint8_t((x < width / 2) ? 200 : 30));
            // Blue climbs from 0 in the top row to 255 in the bottom one, so a flipped row order
            // shows. A picture one row high divides by 1 instead of 0.
            rgb.push_back(uint8_t(y * 255 / (height > 1 ? height - 1 : 1)));
        }
    return rgb;
}

void Images() {
    std::vector<uint8_t> two = Picture(5, 3, 2), sixteen = Picture(7, 4, 16), many = Picture(9, 5);
    // Palettised depths need a small palette: a two-colour and a sixteen-colour picture.
    std::vector<uint8_t> mono;
    // Odd pixels are white. As the width of 5 is odd too, the colours alternate down the columns
    // as well, and five 1-bit pixels leave part of a row's byte unused.
    for (int i = 0; i < 5 * 3; ++i) for (int c = 0; c < 3; ++c) mono.push_back(i % 2 ? 255 : 0);
    Seed("bmp", "1bit.bmp", formats::EncodeBMP(5, 3, mono.data(), 1));
    std::vector<uint8_t> pal16;
    // The 28 pixels cycle through 16 colours, from (0, 1, 2) to (240, 241, 242), which is as many
    // as a 4-bit palette holds. The channels differ by one, so swapped channels are noticeable.
    for (int i = 0; i < 7 * 4; ++i) for (int c = 0; c < 3; ++c) pal16.push_back(uint8_t((i % 16) * 16 + c));
    Seed("bmp", "4bit.bmp", formats::EncodeBMP(7, 4, pal16.data(), 4));
    Seed("bmp", "8bit.bmp", formats::EncodeBMP(7, 4, pal16.data(), 8));
    Seed("bmp", "16bit.bmp", formats::EncodeBMP(9, 5, many.data(), 16));
    // BMP rows are padded to four bytes: nine 24-bit pixels take 27 bytes and need one more, so
    // the odd width exercises the padding.
    Seed("bmp", "24bit.bmp", formats::EncodeBMP(9, 5, many.data(), 24));
    Seed("bmp", "24bit-topdown.bmp", formats::EncodeBMP(9, 5, many.data(), 24, true));
    Seed("bmp", "32bit.bmp", formats::EncodeBMP(9, 5, many.data(), 32));

    std::vector<uint8_t> rgba;
    // i counts bytes, not pixels, so alpha runs 0, 3, 6 up to 132 over the 45 pixels and no two
    // share a value.
    for (size_t i = 0; i < many.size(); i += 3) rgba.insert(rgba.end(), {many[i], many[i + 1], many[i + 2], uint8_t(i)});
    Seed("tga", "24bit.tga", formats::EncodeTGA(9, 5, many.data(), 24));
    Seed("tga", "32bit.tga", formats::EncodeTGA(9, 5, rgba.data(), 32));
    Seed("tga", "1x1.tga", formats::EncodeTGA(1, 1, many.data(), 24));
    (void)two;
    (void)sixteen;
}

void Jpegs() {
    // Neither side is a multiple of 8: 17 x 9 needs three by two JPEG blocks, with the last column
    // and row of blocks mostly padding that a reader must crop.
    std::vector<uint8_t> rgb = Picture(17, 9);
    std::vector<uint8_t> grey(17 * 9), cmyk;
    // The byte wraps, 252 at i = 36 and then 3 at i = 37, which puts hard edges into the ramp.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 7);
    for (size_t i = 0; i < grey.size(); ++i) cmyk.insert(cmyk.end(), {uint8_t(i), uint8_t(255 - i), 40, uint8_t(i * 3)});
    Seed("jpeg", "rgb-q90.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 90));
    Seed("jpeg", "rgb-q10.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 10));
    Seed("jpeg", "grey.jpg", formats::EncodeJPEG(17, 9, grey.data(), 80, 1));
    Seed("jpeg", "cmyk.jpg", formats::EncodeJPEG(17, 9, cmyk.data(), 80, 4));
    std::vector<uint8_t> big = Picture(40, 40);
    formats::JpegCoding progressive, arithmetic, both, restarts, unsampled;
    progressive.progressive = both.progressive = true;
    arithmetic.arithmetic = both.arithmetic = true;
    restarts.restartRows = 1;
    unsampled.fullChroma = true;
    Seed("jpeg", "progressive.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 75, 3, progressive));
    Seed("jpeg", "arithmetic.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 75, 3, arithmetic));
    Seed("jpeg", "progressive-arithmetic.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 75, 3, both));
    Seed("jpeg", "progressive-grey.jpg", formats::EncodeJPEG(17, 9, grey.data(), 75, 1, progressive));
    // Restart markers stand between rows of coding units, so this takes the taller picture: 40
    // lines make at least three such rows even at 16 lines each.
    Seed("jpeg", "restarts.jpg", formats::EncodeJPEG(40, 40, big.data(), 75, 3, restarts));
    Seed("jpeg", "444.jpg", formats::EncodeJPEG(17, 9, rgb.data(), 75, 3, unsampled));
    // Hostile: a side above the cap, and a file cut in its scan data.
    std::vector<uint8_t> square = Picture(16, 16);
    std::string wide = formats::EncodeJPEG(16, 16, square.data(), 90);
    // FF C0 opens the baseline frame header. Counted from the marker, the height is at bytes 5 and
    // 6 and the width at 7 and 8, high byte first. Without the marker both seeds are left out.
    size_t sof = wide.find("\xFF\xC0");
    if (sof != std::string::npos) {
        // The width becomes 0x2001 = 8193 while the scan data still covers 16 x 16 pixels.
        wide[sof + 7] = 0x20;
        wide[sof + 8] = 0x01;
        Seed("jpeg", "too-wide.jpg", wide);
        // 5000 x 5000: above the pixel cap whatever the file's size.
        wide[sof + 5] = wide[sof + 7] = 0x13;
        // Completes 0x1388 = 5000 in both sides, overwriting the width set for the seed before.
        wide[sof + 6] = wide[sof + 8] = char(0x88);
        Seed("jpeg", "too-many-pixels.jpg", wide);
    }
    // A progressive file whose last scan comes again and again: past the scan cap.
    std::string scans = formats::EncodeJPEG(17, 9, rgb.data(), 75, 3, progressive);
    // FF DA starts a scan and FF D9 ends the image. Coded data stuffs a zero after an FF byte, so
    // the search does not stop at a false marker inside the last scan.
    size_t lastScan = scans.rfind("\xFF\xDA"), end = scans.rfind("\xFF\xD9");
    if (lastScan != std::string::npos && end != std::string::npos && lastScan < end) {
        // The scan is cut out without the end marker, and the copy it is added to stops there too.
        // The last scan thus appears 121 times, its own and 120 repeats, before one end marker
        // closes the file.
        std::string scan = scans.substr(lastScan, end - lastScan), many = scans.substr(0, end);
        for (int i = 0; i < 120; ++i) many += scan;
        Seed("jpeg", "many-scans.jpg", many + "\xFF\xD9");
    }
    std::string full = formats::EncodeJPEG(17, 9, rgb.data(), 95);
    Seed("jpeg", "cut.jpg", full.substr(0, full.size() / 2));
}

void Models() {
    formats::TdsModel model;
    model.materials.push_back({"stone", 200, 180, 160, "stone.jpg"});
    model.materials.push_back({"plain", 20, 40, 60, ""});
    formats::TdsObject quad;
    quad.name = "quad";
    quad.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.faces = {{0, 1, 2}, {0, 2, 3}};
    // The groups name materials and list face indices, so the two triangles of one object use
    // different materials, one with a texture and one without.
    quad.groups = {{"stone", {0}}, {"plain", {1}}};
    model.objects.push_back(quad);
    // This object has neither texture coordinates nor groups. On its own in the second model,
    // which also has no materials, it gives the barest mesh.
    formats::TdsObject bare;
    bare.name = "bare";
    bare.vertices = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}};
    bare.faces = {{0, 1, 2}};
    model.objects.push_back(bare);
    Seed("model3ds", "two-objects.3ds", formats::EncodeTds(model));
    formats::TdsModel one;
    one.objects.push_back(bare);
    Seed("model3ds", "untextured.3ds", formats::EncodeTds(one));
}

void TextFiles() {
    Keyframe keys[3];
    keys[0].Set(0, 1, 2, 3, 10, 20, 30);
    // Fractions and negative numbers here make the text hold more than plain whole numbers.
    keys[1].Set(1500.5f, -4, 5.25f, 6, 0, 90, 0);
    keys[1].mode = 2;
    keys[2].Set(3000, 0, 0, 0, 0, 0, 0);
    keys[2].mode = 0;
    Seed("camera_path", "three.vkc", formats::EncodeVKC(keys, 3));
    Seed("camera_path", "one.vkc", formats::EncodeVKC(keys, 1));
    // Written by hand, because EncodeVKC receives a count with its keys: here the leading 5 is
    // followed by a single row, and the 256 below by none.
    Seed("camera_path", "short.vkc", "5\n0 1 2 3 4 5 6 1\n");
    Seed("camera_path", "header-over.vkc", "256\n");

    Seed("timeline", "scenes.ini", "1000 0 0 1\n2000 0 0 2\n3000 1 2 -2\n4000 0 0 11\n0 0 0 0\n");
    // Covers a plus sign, leading blanks, a negative first number and one too large for 32 bits.
    Seed("timeline", "signs.ini", "+5 -3 0 7\n  99999999999 0 0 3\n-1 0 0 0\n");
    Seed("timeline", "no-end.ini", "1 2 3 4\n");
    // The row of zeros that closes the other lists is followed here by a second section, whose
    // last line has two numbers instead of four.
    Seed("timeline", "marks.ini", "27000 0 1 2\n30000 0 2 3\n0 0 0 0\nmarks\n1 2 3000000 -1\n2 0\n");
}

void Fonts() {
    GlfFontData glf;
    glf.textureWidth = 8;
    glf.textureHeight = 4;
    glf.firstChar = 65;
    glf.lastChar = 67;
    // One entry for each character from 65 to 67; FuzzGlf checks that the count equals lastChar -
    // firstChar + 1.
    glf.glyphs = {{1, 1, 0, 0, 0.25f, 1}, {1, 1, 0.25f, 0, 0.5f, 1}, {0.5f, 1, 0.5f, 0, 1, 1}};
    // Two bytes per texel, 64 for the 8 x 4 sheet, the size FuzzGlf expects of an accepted font.
    for (int i = 0; i < 8 * 4; ++i) glf.sheet.insert(glf.sheet.end(), {uint8_t(i * 8), uint8_t(255 - i)});
    Seed("glf", "three-glyphs.glf", EncodeGlf(glf));
    GlfFontData small;
    GlfRasterOptions options;
    options.pixelHeight = 6;
    options.firstChar = 48;
    options.lastChar = 57;
    options.sheetWidth = 32;
    // Depends on a font installed on this machine. If rasterising fails the seed is skipped and
    // the handmade one above still stands.
    if (RasteriseGlf("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", options, small))
        Seed("glf", "digits.glf", EncodeGlf(small));

    BfFont bf;
    bf.firstChar = 65;
    bf.atlasWidth = 8;
    bf.atlasHeight = 4;
    bf.pixelsPerEm = 4;
    bf.unitsPerEm = 10;
    bf.glyphs = {{256, 0, 3, 3, 3, 0, 0}, {192, 1, 2, 2, 2, 4, 1}};
    // One byte per texel here, unlike the two of the sheet above: 32 for the 8 x 4 atlas.
    for (int i = 0; i < 8 * 4; ++i) bf.atlas.push_back(uint8_t(i * 8));
    Seed("bf", "two-glyphs.bf", EncodeBf(bf));
    BfRasterOptions raster;
    raster.pixelsPerEm = 6;
    raster.atlasWidth = 64;
    raster.padding = 1;
    BfFont printable;
    std::string error;
    if (RasteriseBf(raster, &printable, &error)) Seed("bf", "printable.bf", EncodeBf(printable));
}

void Archives() {
    auto file = [](const std::string& name, const std::string& data) {
        RarEntry entry;
        entry.name = name;
        entry.data = data;
        return entry;
    };
    auto dir = [](const std::string& name) {
        RarEntry entry;
        entry.name = name;
        entry.kind = RarEntryKind::Directory;
        return entry;
    };
    RarEntry link = file("data/link", "..");
    // A link entry carries its target as data. From inside data, ".." is the extraction directory,
    // so following the link would put data/link/x beside data. FuzzArchive fails on the link
    // itself if it is ever created.
    link.kind = RarEntryKind::Symlink;
    RarEntry locked = file("data/locked.bin", "plain");
    locked.encrypted = true;
    RarEntry claim = file("data/claim.bin", "small");
    // Understates the size: the entry holds five bytes and claims three.
    claim.claimedSize = 3;
    // Order within an archive matters. The last two cases use one name as both file and directory,
    // in either order, and symlink.rar needs its link before the file that goes through it. In
    // parent.rar, "../x" would land next to FuzzArchive's working directory, where HoldsOnly would
    // find it.
    const std::vector<std::pair<std::string, std::vector<RarEntry>>> archives = {
        {"tree.rar", {dir("data"), dir("data/script"), file("data/script/sequencer.ini", "0 0 0 0\n"),
                      file("data/a.txt", std::string(300, 'a'))}},
        {"empty-file.rar", {file("empty", "")}},
        {"backslashes.rar", {file("data\\x\\y.txt", "y")}},
        {"parent.rar", {file("ok.txt", "ok"), file("../x", "escape")}},
        {"symlink.rar", {dir("data"), link, file("data/link/x", "through")}},
        {"encrypted.rar", {locked}},
        {"short-claim.rar", {claim}},
        {"file-then-dir.rar", {file("same", "f"), dir("same"), file("same/inner", "i")}},
        {"dir-then-file.rar", {dir("same"), file("same", "f")}},
    };
    fs::path scratch = fs::temp_directory_path() / "fuzzcorpus-archive.rar";
    for (const auto& [name, entries] : archives) {
        if (WriteRarArchive(scratch.string(), entries)) Seed("archive", name, Slurp(scratch));
    }
    fs::remove(scratch);
}

// Command lines as the kernel hands them over (arguments split at NUL), one of every
// form each flag takes, and test-input values of every kind.
void Arguments() {
    const std::pair<const char*, std::vector<std::string>> lines[] = {
        {"dialog-sizes", {"--autostart", "--resolution", "1024x768", "--no-sound", "--show-fps"}},
        {"capture", {"--capture=x.mkv", "--pcm-audio", "--resolution", "320x200", "--fixed-fps=60"}},
        {"viewer", {"--dev", "--paused", "--from", "12.5", "--to=20"}},
        {"drivers", {"--video-driver=wayland", "--windowed", "--msaa", "4", "--data", "show.dat", "--loop"}},
        {"stills", {"--make-stills", "dir", "--show-length"}},
        {"help", {"--help"}},
        {"bad", {"--to", "5", "--from", "9", "--bogus=1"}},
    };
    for (const auto& [name, args] : lines) {
        std::string line;
        // The NUL goes between arguments, with none at the end, as FuzzCommandLine splits them. It
        // is built as a string of length one because the literal "\0" would convert to an empty
        // string. An empty first argument would lose its separator; no list here starts with one.
        for (const std::string& arg : args) line += (line.empty() ? "" : std::string(1, '\0')) + arg;
        Seed("command_line", name, line);
    }
    // The numbers after @ are deliberately not ascending and end at 0, and one key is named by a
    // punctuation mark.
    Seed("test_input", "every-kind", "char@10,click@20,close@30,key:Space@5,key:.@0");
    Seed("test_input", "one", "key:PageDown@123456789");
}

// An encoded track with every page given another serial number, so that tracks put one
// after the other make a chain.
std::string WithSerial(const std::string& track, int serial) {
    // libogg owns the buffer: the track is copied into it, then ogg_sync_wrote says how much of it
    // is filled. The pages handed out point into that memory, so they are edited in place and must
    // be copied to out before the next call or the clear.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(track.size()));
    std::copy(track.begin(), track.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(track.size()));
    std::string out;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The serial number takes bytes 14 to 17 of an Ogg page header, low byte first, so serial
        // 3 is written as 3, 0, 0, 0. The links of a chain need different numbers to be told
        // apart.
        for (int b = 0; b < 4; ++b) page.header[14 + b] = static_cast<unsigned char>(serial >> (8 * b));
        // The checksum covers the header, so it must be computed after the serial changes; with
        // the old one, a reader would drop the page as damaged.
        ogg_page_checksum_set(&page);
        out.append(reinterpret_cast<char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_sync_clear(&sync);
    return out;
}

// Short Ogg Vorbis tracks from the show's own encoder: mono, stereo and the most
// channels a track may have, at low rates so the files stay small; and the three as the
// links of one chain, each in its own format.
void Music() {
    const std::pair<int, int> formats[] = {{1, 8000}, {2, 11025}, {8, 8000}};
    fs::path scratch = fs::temp_directory_path() / "fuzzcorpus-music.ogg";
    std::string chain;
    int serial = 1;
    for (const auto& [channels, rate] : formats) {
        // A twentieth of a second, rounded down to whole frames: 11025 / 20 = 551 frames, or 1102
        // samples in stereo. Multiplying by the channels last keeps the frames complete.
        std::vector<float> samples(size_t(rate / 20) * channels);
        // A repeating pattern from -1.0 to 0.99, inside the range of float audio; sample 1 is 0.37
        // - 1 = -0.63.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = float((i * 37) % 200) / 100.0f - 1.0f;
        // A format that fails to encode is left out of the chain as well, and uses up no serial
        // number.
        if (!music::WriteOggVorbis(scratch.string(), samples, rate, channels, 0.0f)) continue;
        const std::string track = Slurp(scratch);
        chain += WithSerial(track, serial++);
        // Both music readers get the same bytes, so their corpora start out equal.
        for (const char* target : {"music", "music_stream"})
            Seed(target, std::to_string(channels) + "ch-" + std::to_string(rate) + ".ogg", track);
    }
    for (const char* target : {"music", "music_stream"}) Seed(target, "chain-1ch-8000-2ch-11025-8ch-8000.ogg", chain);
    fs::remove(scratch);
}

// A few small files of the show itself, where a data tree is given.
void FromData(const fs::path& data) {
    const std::pair<const char*, const char*> picks[] = {
        {"scenes/scene06/models/scene06.3ds", "model3ds"},
        {"scenes/scene09/scene09.vkc", "camera_path"},
        {"script/sequencer.ini", "timeline"},
        {"scenes/scene06/models/lakebed.jpg", "jpeg"},
    };
    for (const auto& [relative, target] : picks) {
        fs::path path = data / relative;
        // A file the tree lacks is passed over. The prefix keeps the show's files apart from the
        // generated seeds in the same folder, for example show-sequencer.ini.
        if (fs::exists(path)) Seed(target, "show-" + path.filename().string(), Slurp(path));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // argc includes the program name, so 2 means an output folder alone and 3 adds the data tree.
    // Nothing has been written when the usage error returns.
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: fuzzcorpus OUT_DIR [DATA_DIR]\n";
        return 2;
    }
    outRoot = argv[1];
    Images();
    Jpegs();
    Models();
    TextFiles();
    Fonts();
    Archives();
    Arguments();
    Music();
    if (argc == 3) FromData(argv[2]);
    std::cout << "fuzzcorpus: seeds in " << outRoot.string() << "\n";
    return 0;
}
