// JPEG decoding. libjpeg reports fatal errors through the error manager's error_exit,
// which must not return; ours longjmps back into DecodeJpegStream, and so does the
// progress monitor that stops a file asking for too many scans. That function holds
// only C data (malloc'd buffers, the libjpeg structures), so the jump skips no C++
// destructor; everything with a destructor lives in its callers.
#include "graphics/decoders/jpeg_decoder.h"

#include "core/log.h"
#include "platform/file_system.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace driftmark {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// A picture this small may take any file size: a flat 1024 x 1024 picture is a few
// hundred bytes. Beyond it, the declared pixels must fit what the bytes can describe.
constexpr uint64_t kFreePixels = 1024 * 1024;
// Baseline Huffman data spends at least two bits per 8 x 8 block and component, 256
// pixels per byte; progressive and arithmetic coding go lower, so allow four times that.
constexpr uint64_t kMaxPixelsPerByte = 1024;
// Progressive files: a standard scan script has ten scans. Each scan revisits the
// whole coefficient buffer, so the work is capped by scans and by scans x pixels.
constexpr int kMaxScans = 100;
constexpr uint64_t kMaxScanPixels = uint64_t(1) << 28;

// Everything the decoding touches, kept in memory the caller owns so that nothing
// changed between setjmp and longjmp lives in a register.
struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager error;
    jpeg_progress_mgr progress;
    int maxScans;
    unsigned char* pixels;  // malloc'd, components per pixel as decoded
    JSAMPROW* rows;
    int width;
    int height;
    int components;
    bool adobeInverted;  // CMYK stored inverted, as Adobe applications write it
};

void ErrorExit(j_common_ptr info) {
    ErrorManager* error = reinterpret_cast<ErrorManager*>(info->err);
    error->pub.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (such as a truncated file, which decodes as grey) are not shown.
void IgnoreMessage(j_common_ptr, int) {}

void Fail(DecodeState* s, const char* message) {
    std::snprintf(s->error.message, sizeof(s->error.message), "%s", message);
}

// Called by libjpeg while it reads the data: stops at the first scan over the limit.
void CheckScans(j_common_ptr common) {
    DecodeState* s = reinterpret_cast<DecodeState*>(common);  // info is the first member
    if (s->info.input_scan_number <= s->maxScans) return;
    Fail(s, "too many scans");
    std::longjmp(s->error.jump, 1);
}

// Refuses pictures whose size the file cannot plausibly hold, and sets the scan limit.
bool WithinLimits(DecodeState* s, size_t fileSize) {
    if (s->info.image_width > kJpegMaxSide || s->info.image_height > kJpegMaxSide) {
        Fail(s, "image larger than 8192 x 8192");
        return false;
    }
    uint64_t pixels = uint64_t(s->info.image_width) * s->info.image_height;
    if (pixels > kJpegMaxPixels) {
        Fail(s, "image has more pixels than 4096 x 4096");
        return false;
    }
    if (pixels > kFreePixels && pixels > uint64_t(fileSize) * kMaxPixelsPerByte) {
        Fail(s, "image size far beyond what the file holds");
        return false;
    }
    uint64_t byWork = pixels ? kMaxScanPixels / pixels : kMaxScans;
    s->maxScans = static_cast<int>(byWork < kMaxScans ? byWork : kMaxScans);
    if (s->maxScans < 1) s->maxScans = 1;
    return true;
}

void FreeBuffers(DecodeState* s) {
    std::free(s->rows);
    std::free(s->pixels);
    s->rows = nullptr;
    s->pixels = nullptr;
}

bool DecodeJpegStream(const uint8_t* data, size_t size, DecodeState* s) {
    std::memset(s, 0, sizeof(*s));
    s->info.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = ErrorExit;
    s->error.pub.emit_message = IgnoreMessage;
    if (setjmp(s->error.jump)) {
        jpeg_destroy_decompress(&s->info);
        FreeBuffers(s);
        return false;
    }
    jpeg_CreateDecompress(&s->info, JPEG_LIB_VERSION, sizeof(s->info));
    jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->info, TRUE);
    if (!WithinLimits(s, size)) {
        jpeg_destroy_decompress(&s->info);
        return false;
    }
    s->progress.progress_monitor = CheckScans;
    s->info.progress = &s->progress;
    // libjpeg converts YCbCr to RGB and YCCK to CMYK; grey and CMYK are expanded after.
    switch (s->info.jpeg_color_space) {
    case JCS_GRAYSCALE: s->info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: s->info.out_color_space = JCS_CMYK; break;
    default: s->info.out_color_space = JCS_RGB; break;
    }
    s->adobeInverted = s->info.saw_Adobe_marker;
    jpeg_start_decompress(&s->info);

    s->width = static_cast<int>(s->info.output_width);
    s->height = static_cast<int>(s->info.output_height);
    s->components = s->info.output_components;
    size_t rowBytes = static_cast<size_t>(s->width) * s->components;
    s->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * s->height));
    s->rows = static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * s->height));
    if (!s->pixels || !s->rows) {
        Fail(s, "out of memory");
        jpeg_destroy_decompress(&s->info);
        FreeBuffers(s);
        return false;
    }
    for (int i = 0; i < s->height; ++i) s->rows[i] = s->pixels + i * rowBytes;
    while (s->info.output_scanline < s->info.output_height) {
        JDIMENSION done = s->info.output_scanline;
        jpeg_read_scanlines(&s->info, s->rows + done, s->info.output_height - done);
    }
    std::free(s->rows);
    s->rows = nullptr;
    jpeg_finish_decompress(&s->info);
    jpeg_destroy_decompress(&s->info);
    return true;
}

// Expands the decoded components into R, G, B.
void ToRgb(const DecodeState& s, JpegImage* image) {
    size_t count = static_cast<size_t>(s.width) * s.height;
    image->pixels.resize(count * 3);
    uint8_t* out = image->pixels.data();
    const unsigned char* in = s.pixels;
    for (size_t i = 0; i < count; ++i, out += 3, in += s.components) {
        if (s.components == 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        } else if (s.components == 1) {
            out[0] = out[1] = out[2] = in[0];
        } else {
            // Ink to light: stored inverted (Adobe) the value already is 255 - ink.
            int k = s.adobeInverted ? in[3] : 255 - in[3];
            for (int c = 0; c < 3; ++c) {
                int v = s.adobeInverted ? in[c] : 255 - in[c];
                out[c] = static_cast<uint8_t>((v * k + 127) / 255);
            }
        }
    }
}

}  // namespace

bool DecodeJpegMemory(const uint8_t* data, size_t size, JpegImage* image, std::string* error) {
    if (!data || size == 0) {
        *error = "empty file";
        return false;
    }
    DecodeState* state = static_cast<DecodeState*>(std::malloc(sizeof(DecodeState)));
    if (!state) {
        *error = "out of memory";
        return false;
    }
    if (!DecodeJpegStream(data, size, state)) {
        *error = state->error.message;
        std::free(state);
        return false;
    }
    image->width = state->width;
    image->height = state->height;
    image->rowBytes = state->width * 3;
    image->pixels.clear();
    if (state->components == 1 || state->components == 3 || state->components == 4) {
        ToRgb(*state, image);
    }
    bool converted = !image->pixels.empty();
    std::free(state->pixels);
    std::free(state);
    if (!converted) *error = "unsupported number of components";
    return converted;
}

namespace {

bool ReadFileBytes(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(PlatformFindFileAnyCase(path).c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

}  // namespace

bool ReadJPEGFile(const char* path, JpegImage* image, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) {
        if (error) *error = "cannot open file";
        return false;
    }
    std::string reason;
    if (DecodeJpegMemory(bytes.data(), bytes.size(), image, &reason)) return true;
    if (error) *error = reason;
    return false;
}

JpegImage DecodeJPEG(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) FatalError("cant open %s!", path);
    JpegImage image;
    std::string error;
    if (!DecodeJpegMemory(bytes.data(), bytes.size(), &image, &error)) {
        std::string detail = std::string(path) + " (" + error + ")";
        FatalError("cant decode %s!", detail.c_str());
    }
    return image;
}

}  // namespace driftmark
