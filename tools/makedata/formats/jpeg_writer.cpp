// JPEG writer. libjpeg reports errors by calling error_exit, which must not return:
// ours longjmps back into CompressToMemory, which holds only C data, so the jump skips
// no C++ destructor.
#include "formats/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

namespace formats {
namespace {

// Compresses raw pixels to a JPEG in memory, with a separate step that writes the bytes to a file.
// The outer function checks the arguments, owns the state block and the output buffer, and copies
// the result into a string; the inner one makes the libjpeg calls and turns a library error into a
// false return. The state lives on the heap, outside the frame that setjmp marks, so its contents
// are still defined after a jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

struct EncodeState {
    jpeg_compress_struct info;
    ErrorManager error;
    unsigned char* output;  // malloc'd by libjpeg
    unsigned long outputSize;
};

// The library's err pointer refers to pub, the first member of ErrorManager, so the cast recovers
// the whole struct; pub must stay first.
void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

bool CompressToMemory(EncodeState* s, int width, int height, const uint8_t* pixels,
                      int quality, int components, const JpegCoding& coding) {
    // Zeroing lets the error path run before the compressor is created: destroy finds nothing to
    // release and free gets a null pointer.
    std::memset(s, 0, sizeof(*s));
    // The error manager must be in place before the compressor is created, because creation can
    // itself report an error.
    s->info.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = ErrorExit;
    if (setjmp(s->error.jump)) {
        jpeg_destroy_compress(&s->info);
        std::free(s->output);
        s->output = nullptr;
        return false;
    }
    jpeg_create_compress(&s->info);
    jpeg_mem_dest(&s->info, &s->output, &s->outputSize);
    s->info.image_width = static_cast<JDIMENSION>(width);
    s->info.image_height = static_cast<JDIMENSION>(height);
    s->info.input_components = components;
    s->info.in_color_space =
        components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite the coding settings,
    // so every adjustment has to follow this call.
    jpeg_set_defaults(&s->info);
    jpeg_set_quality(&s->info, quality, TRUE);
    if (coding.progressive) jpeg_simple_progression(&s->info);
    s->info.arith_code = coding.arithmetic ? TRUE : FALSE;
    s->info.restart_in_rows = coding.restartRows;
    // For RGB input the defaults sample luma at 2 x 2 against 1 x 1 for chroma; lowering the first
    // component to 1 x 1 gives all components full resolution.
    if (coding.fullChroma) s->info.comp_info[0].h_samp_factor = s->info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&s->info, TRUE);
    size_t rowBytes = static_cast<size_t>(width) * components;
    // The library advances next_scanline itself, and finishing is an error until all rows are in.
    while (s->info.next_scanline < s->info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + s->info.next_scanline * rowBytes);
        jpeg_write_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_compress(&s->info);
    jpeg_destroy_compress(&s->info);
    return true;
}

}  // namespace

std::string EncodeJPEG(int width, int height, const uint8_t* pixels, int quality,
                       int components, const JpegCoding& coding) {
    // 65500 is libjpeg's own limit on a side.
    if (width <= 0 || height <= 0 || width > 65500 || height > 65500 || !pixels) return {};
    if (components != 1 && components != 3 && components != 4) return {};
    // Quality outside 1 to 100 is clamped, unlike a bad size or component count, which gives an
    // empty result.
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    EncodeState* state = static_cast<EncodeState*>(std::malloc(sizeof(EncodeState)));
    if (!state) return {};
    std::string bytes;
    if (CompressToMemory(state, width, height, pixels, quality, components, coding))
        bytes.assign(reinterpret_cast<const char*>(state->output), state->outputSize);
    // The output buffer came from malloc inside libjpeg, so it is released with free; after a
    // failure it is null.
    std::free(state->output);
    std::free(state);
    return bytes;
}

bool WriteJPEG(const std::string& path, int width, int height, const uint8_t* rgb,
               int quality) {
    std::string bytes = EncodeJPEG(width, height, rgb, quality, 3);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace formats
