// Review strips and the brightness plot: thumbnails box-filtered from the read-back
// frames, laid out eight to a row per scene; the plot draws one bar a second.
#include "frames/review.h"

#include "platform/image_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

using namespace driftmark;

namespace review {

namespace {

// Thumbnails are 4:3. Eight cells of 204 pixels and a closing gap make a strip 1636 pixels wide.
// The 14 label rows hold two blank rows, a ten-row label at scale 2 and two more blank rows.
constexpr int kThumbWidth = 200, kThumbHeight = 150, kColumns = 8;
constexpr int kLabelHeight = 14, kGap = 4;
// Luma strictly below this counts as dark.
constexpr int kDarkLuma = 20;
// The full-width rails of the frame overlay cross at y = -0.85 and 0.88 of the view.
constexpr double kRailsBottom = 0.075, kRailsTop = 0.94;

// Fifteen cells per glyph, three to a row from the top row down, '1' for a lit pixel; DrawLabel
// indexes them as row * 3 + column. A space or a character without a glyph falls through to the
// blank one.
const char* Glyph(char c) {
    static const char* digits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                     "111001111001111", "101101111001001", "111100111001111",
                                     "111100111101111", "111001001001001", "111101111101111",
                                     "111101111001111"};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    switch (c) {
        case ':': return "000010000010000";
        case '.': return "000000000000010";
        case '%': return "101001010100101";
        case 'S': return "011100010001110";
        case 'C': return "011100100100011";
        case 'E': return "111100110100111";
        case 'N': return "110101101101101";
        default: return "000000000000000";
    }
}

// The weights add up to 1, so white gives 255 and the result can be compared with kDarkLuma or
// plotted at one pixel a level.
double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// Rounds to the nearest second before splitting, so 59.6 becomes 1:00 and never 0:60.
std::string ShowTime(double seconds) {
    const int whole = static_cast<int>(seconds + 0.5);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// The rectangle is half-open (x1 and y1 are left out) and clipped to the image, so callers may
// pass coordinates that stick out. The height follows from the buffer size, which must be a whole
// number of rows.
void Fill(std::vector<uint8_t>* rgb, int width, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    const int height = static_cast<int>(rgb->size() / 3 / width);
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            uint8_t* p = &(*rgb)[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

bool Save(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::string error;
    if (WritePngFile(path, width, height, rgb.data(), &error)) return true;
    std::fprintf(stderr, "review: %s\n", error.c_str());
    return false;
}

// The frame box-filtered down to a thumbnail, top row first.
std::vector<uint8_t> Thumbnail(const Frame& frame) {
    // The frame must be at least one pixel each way: the box bounds below rely on it.
    std::vector<uint8_t> thumb(static_cast<size_t>(kThumbWidth) * kThumbHeight * 3);
    const int w = frame.width, h = frame.height;
    for (int ty = 0; ty < kThumbHeight; ++ty)
        for (int tx = 0; tx < kThumbWidth; ++tx) {
            // Each box runs to the start of the next: at a width of 1024, tx 0 covers columns 0 to
            // 4 and tx 1 covers 5 to 9. For a frame smaller than the thumbnail the bounds would
            // coincide, so max keeps one pixel in the box and n is never zero in the division.
            const int x0 = tx * w / kThumbWidth, x1 = std::max(x0 + 1, (tx + 1) * w / kThumbWidth);
            const int y0 = ty * h / kThumbHeight, y1 = std::max(y0 + 1, (ty + 1) * h / kThumbHeight);
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                // y counts from the top while the frame is stored bottom row first, hence the flip
                // to h - 1 - y.
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x, ++n)
                        sum += frame.rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3 + c];
                thumb[(static_cast<size_t>(ty) * kThumbWidth + tx) * 3 + c] = static_cast<uint8_t>(sum / n);
            }
        }
    return thumb;
}

}  // namespace

// Characters advance by four font pixels, three of glyph and one left untouched as spacing. At
// scale 2 that is 8 pixels a character, so "12:05" takes 38.
void DrawLabel(std::vector<uint8_t>* rgb, int width, int x, int y, const std::string& text, int scale) {
    const int height = static_cast<int>(rgb->size() / 3 / width);
    for (size_t i = 0; i < text.size(); ++i) {
        const char* glyph = Glyph(text[i]);
        for (int gy = 0; gy < 5 * scale; ++gy)
            for (int gx = 0; gx < 3 * scale; ++gx) {
                const int px = x + static_cast<int>(i) * 4 * scale + gx, py = y + gy;
                // Clipped pixel by pixel, so a label near an edge is cut off instead of writing
                // outside the buffer or into the next row.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const bool on = glyph[(gy / scale) * 3 + gx / scale] == '1';
                uint8_t* p = &(*rgb)[(static_cast<size_t>(py) * width + px) * 3];
                // Unlit pixels are painted black too, which keeps the text readable over a plot
                // band.
                p[0] = p[1] = p[2] = on ? 255 : 0;
            }
    }
}

Brightness Measure(const Frame& frame) {
    Brightness result;
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) sum += Luma(&frame.rgb[3 * i]);
    // The mean covers the whole frame, rails included; only the dark share is limited to the rows
    // between them.
    result.meanLuma = pixels ? sum / pixels : 0;
    // Rows strictly between the rails, bottom row first as read back.
    const int first = static_cast<int>(std::ceil(kRailsBottom * frame.height)) + 1;
    // The extra row at each end keeps the rails' own edges out. For 768 rows, first is 58 + 1 = 59
    // and last is 721 - 1 = 720. In a very low frame last falls below first, nothing is counted
    // and the share is 0.
    const int last = static_cast<int>(std::floor(kRailsTop * frame.height)) - 1;
    size_t dark = 0, counted = 0;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < frame.width; ++x, ++counted)
            if (Luma(&frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3]) < kDarkLuma) ++dark;
    result.darkShare = counted ? static_cast<double>(dark) / counted : 0;
    return result;
}

// Frames must come in rising time order, since nextThumb_ only moves forward. The 1e-4 tolerance
// lets a frame at 2.99995 s count as second 3, for the thumbnail and the plot alike.
void Recorder::AddFrame(int scene, double time, const Frame& frame) {
    if (time + 1e-4 >= nextThumb_) {
        thumbs_.push_back({scene, time, Thumbnail(frame)});
        // Computed from this frame's time, not by adding 1 to the old mark: if the first frame
        // comes at 40.3 s, the next thumbnail is due at 41 and no burst follows to catch up.
        nextThumb_ = std::floor(time + 1e-4) + 1;
    }
    // Clamped before the cast, because converting a negative double to an unsigned type is
    // undefined.
    const size_t second = static_cast<size_t>(std::max(0.0, std::floor(time + 1e-4)));
    // Seconds skipped over stay in the vector with zero frames, so the index remains the show
    // second.
    if (seconds_.size() <= second) seconds_.resize(second + 1);
    const Brightness b = Measure(frame);
    Second& s = seconds_[second];
    // The last frame wins: a second with a scene change is plotted under the new scene.
    s.scene = scene;
    s.frames += 1;
    s.luma += b.meanLuma;
    s.dark += b.darkShare;
}

// A failure only clears ok; the remaining pictures are still attempted.
bool Recorder::Write() const {
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    bool ok = !error;
    // One strip per scene.
    std::map<int, std::vector<const Thumb*>> byScene;
    // Thumbnails keep their capture order within a scene, and a scene that returns later continues
    // its earlier strip. The pointers stay valid because thumbs_ is not changed here.
    for (const Thumb& t : thumbs_) byScene[t.scene].push_back(&t);
    const int cellW = kThumbWidth + kGap, cellH = kThumbHeight + kLabelHeight + kGap;
    for (const auto& [scene, thumbs] : byScene) {
        const int count = static_cast<int>(thumbs.size());
        // Rows are rounded up: 9 thumbnails give (9 + 7) / 8 = 2 rows and a height of 2 * 168 + 4
        // = 340.
        const int width = kColumns * cellW + kGap, height = (count + kColumns - 1) / kColumns * cellH + kGap;
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
        for (int i = 0; i < count; ++i) {
            const int x = kGap + (i % kColumns) * cellW, y = kGap + (i / kColumns) * cellH;
            for (int row = 0; row < kThumbHeight; ++row)
                std::copy_n(&thumbs[i]->rgb[static_cast<size_t>(row) * kThumbWidth * 3], kThumbWidth * 3,
                            &rgb[(static_cast<size_t>(y + row) * width + x) * 3]);
            DrawLabel(&rgb, width, x, y + kThumbHeight + 2, ShowTime(thumbs[i]->time));
        }
        char name[32];
        std::snprintf(name, sizeof name, "/scene-%02d.png", scene);
        ok &= Save(dir_ + name, width, height, rgb);
    }

    // The plot: a bar a second (mean luma, 1 pixel a level), a red dot for the dark
    // share between the rails (0 to 100 % over the same height), scenes in bands.
    const int bar = 4, left = 40, top = 24, plotH = 256, bottom = 30;
    const int count = static_cast<int>(seconds_.size());
    // A show of 120 seconds gives 40 + 480 + 10 = 530 by 24 + 256 + 30 = 310 pixels.
    const int width = left + count * bar + 10, height = top + plotH + bottom;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
    std::FILE* text = std::fopen((dir_ + "/brightness.txt").c_str(), "w");
    if (!text) {
        std::fprintf(stderr, "review: cannot write %s/brightness.txt\n", dir_.c_str());
        ok = false;
    } else {
        std::fprintf(text, "# second scene frames mean_luma dark_share_between_rails_percent\n");
    }
    int bandScene = -1;
    bool shade = false;
    for (int s = 0; s < count; ++s) {
        const Second& sec = seconds_[s];
        const int x = left + s * bar;
        // Seconds without frames keep scene 0, so a gap inside another scene forms a band of its
        // own.
        if (sec.scene != bandScene) {
            bandScene = sec.scene;
            shade = !shade;
            DrawLabel(&rgb, width, x + 2, 4, std::to_string(sec.scene));
        }
        const uint8_t ground = shade ? 40 : 24;
        Fill(&rgb, width, x, top, x + bar, top + plotH, ground, ground, ground + 8);
        // Leaves only the background, writes no text row and avoids dividing by zero.
        if (sec.frames == 0) continue;
        const double luma = sec.luma / sec.frames, dark = sec.dark / sec.frames;
        // One column narrower than its slot, so neighbouring bars stay apart.
        Fill(&rgb, width, x, top + plotH - static_cast<int>(luma), x + bar - 1, top + plotH, 190, 190, 190);
        // A share of 0 lands on the bottom plot row and 1 on the top one; 0.5 gives 24 + 255 - 127
        // = 152. The dot covers that row and one on either side.
        const int dy = top + plotH - 1 - static_cast<int>(dark * (plotH - 1));
        Fill(&rgb, width, x, dy - 1, x + bar, dy + 2, 230, 40, 40);
        if (text) std::fprintf(text, "%d %d %d %.1f %.1f\n", s, sec.scene, sec.frames, luma, dark * 100);
    }
    // A tick every 30 seconds is 120 pixels apart, which leaves room for the time labels.
    for (int s = 0; s < count; s += 30) {
        Fill(&rgb, width, left + s * bar, top + plotH, left + s * bar + 1, top + plotH + 6, 255, 255, 255);
        DrawLabel(&rgb, width, left + s * bar - 8, top + plotH + 10, ShowTime(s));
    }
    DrawLabel(&rgb, width, 2, top, "255");
    DrawLabel(&rgb, width, 2, top + plotH - 10, "0");
    // Buffered text may only reach the disk here, so a late write error shows up in the result of
    // fclose.
    if (text) ok &= std::fclose(text) == 0;
    ok &= Save(dir_ + "/brightness.png", width, height, rgb);
    return ok;
}

}  // namespace review
