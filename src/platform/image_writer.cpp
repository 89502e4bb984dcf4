// PNG through libpng and JPEG through libjpeg, both with their errors turned into a
// false result instead of an exit.
#include "platform/image_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <vector>

#include <jpeglib.h>

namespace driftmark {

namespace {

// Turns tight RGB rows into PNG or JPEG files and reports failure as false plus a reason. The PNG
// path builds the whole picture in a byte vector, to be written at once or later; the JPEG path
// streams rows into an open file. A fatal error in either library reaches a callback that stores
// the message and jumps back to the setjmp in the encoder. A file written without error ends in a
// checked close, which empties the closer.
struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

bool OpenForWriting(const std::string& path, FileCloser* closer, std::string* error) {
    closer->file = std::fopen(path.c_str(), "wb");
    if (!closer->file) *error = "cannot create " + path + ": " + std::strerror(errno);
    return closer->file != nullptr;
}

bool CloseChecked(const std::string& path, FileCloser* closer, std::string* error) {
    bool ok = std::fflush(closer->file) == 0 && !std::ferror(closer->file);
    // fclose stands first so that it runs even after a failed flush; with `ok` first, the short
    // circuit would skip it and the next line would lose the open file.
    ok = std::fclose(closer->file) == 0 && ok;
    closer->file = nullptr;
    if (!ok) *error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

// Each side may be 1 to 65535: 65535 passes, 0 and 65536 do not. The casts to unsigned sizes in
// the encoders rely on this.
bool ValidSize(int width, int height, std::string* error) {
    if (width > 0 && height > 0 && width <= 65535 && height <= 65535) return true;
    *error = "bad picture size";
    return false;
}

// --- PNG ---

void PngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Given to libpng because its default flush would take the io pointer for a FILE.
void NoFlush(png_structp) {}

}  // namespace

bool EncodePng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    if (!ValidSize(width, height, error)) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, PngError, PngWarning);
    if (!png) {
        *error = "out of memory for the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in the libpng calls below comes back here with a nonzero value. The jump runs no
    // destructors, so no local that needs one may be added below. Bytes produced before the error
    // stay in the vector.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, AppendToVector, NoFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Widening `y` first makes the whole product a size_t: at 65535 x 65535 the last row starts
    // near byte 12.9 billion, far past a 32-bit int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    FileCloser closer{nullptr};
    if (!OpenForWriting(path, &closer, error)) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), closer.file) == bytes.size();
    if (!ok) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        // The reason is built before this close, which could change errno; clearing the pointer
        // then keeps the destructor from closing again.
        std::fclose(closer.file);
        closer.file = nullptr;
    } else {
        ok = CloseChecked(path, &closer, error);
    }
    // A short file under the name would pass for a whole one.
    if (!ok) std::remove(path.c_str());
    return ok;
}

namespace {

// --- JPEG ---

struct JpegErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to `base`, which JpegErrorExit casts
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

bool EncodeJpeg(FILE* file, int width, int height, const uint8_t* rgb, int quality,
                std::string* error) {
    jpeg_compress_struct cinfo;
    JpegErrorManager manager;
    cinfo.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = JpegErrorExit;
    // Set before jpeg_create_compress, so that an error there lands here too.
    if (setjmp(manager.jump)) {
        *error = manager.message;
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; the quality comes after, or
    // the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both picks the next row and ends the
    // loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  std::string* error) {
    std::vector<uint8_t> bytes;
    // Encoding ends before the file is opened, so an encoder error leaves an existing file at
    // `path` untouched.
    if (!EncodePng(width, height, rgb, &bytes, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

bool WriteJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                   int quality, std::string* error) {
    // Checked before opening, which would truncate a file already at `path`.
    if (!ValidSize(width, height, error)) return false;
    FileCloser closer{nullptr};
    if (!OpenForWriting(path, &closer, error)) return false;
    if (!EncodeJpeg(closer.file, width, height, rgb, quality, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return CloseChecked(path, &closer, error);
}

}  // namespace driftmark
