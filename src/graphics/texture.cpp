// Texture objects and the choice of image loader.
#include "graphics/texture.h"

#include "core/log.h"
#include "graphics/decoders/bmp_reader.h"
#include "graphics/decoders/jpeg_decoder.h"
#include "graphics/mipmap.h"
#include "graphics/picture_prefetch.h"
#include "graphics/render/target.h"
#include "graphics/render/state.h"
#include "graphics/render/textures.h"
#include "graphics/screen_target.h"
#include "graphics/decoders/tga.h"
#include "platform/file_system.h"

#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

namespace driftmark {

namespace {

constexpr int kMaxGrabSide = 8192;

// One line on stderr saying why a picture is not used; demo.log keeps its own lines.
void SayRefused(const char* file, const std::string& reason) {
    std::fprintf(stderr, "driftmark: %s: %s\n", file, reason.c_str());
}

BmpImage ReadBitmapOrDie(const char* path) {
    BmpImage image;
    std::string error;
    if (!ReadBMPFile(path, &image, &error)) {
        SayRefused(path, error);
        FatalError("cant open %s!", path);
    }
    return image;
}

void UploadMipChain(render::TexelFormat format, const MipChain& chain) {
    // One call for the chain, so the driver learns the last level before the first.
    std::vector<render::Level> levels;
    for (const MipLevel& level : chain.levels) levels.push_back({level.width, level.height, level.pixels.data()});
    render::UploadLevels(format, levels);
}

// Sides that are not powers of two are resampled first, to the sizes gluBuild2DMipmaps
// would choose.
void UploadMipmaps(render::TexelFormat format, int width, int height, std::vector<uint8_t> pixels) {
    const int components = format == render::TexelFormat::Rgba ? 4 : 3;
    UploadMipChain(format, BuildMipChain(std::move(pixels), width, height, components, TextureSideLimit()));
}

// The picture the worker prepared, or the file read here and now. One that cannot be
// read is read once more through the loader's own reader, which stops with the error
// each loader has always reported.
PreparedPicture PrepareFile(const char* file, PictureDecoder decoder) {
    PreparedPicture picture;
    if (TakePrefetchedPicture(file, decoder, &picture) ||
        PreparePicture({file, decoder}, TextureSideLimit(), &picture))
        return picture;
    if (decoder == PictureDecoder::Bitmap) ReadBitmapOrDie(file);
    else DecodeJPEG(file);
    FatalError("cant open %s!", file);  // the file changed between the two reads
}

void SetFilters(render::Filter minification) { render::SetFilters(minification, render::Filter::Linear); }

// A name enclosed in double quotes loses them; with a quote inside, only the part
// before it remains (the first token between quotes).
std::string StripQuotes(const std::string& path) {
    size_t start = path.find_first_not_of('"');
    if (start == std::string::npos) return std::string();
    size_t end = path.find('"', start);
    return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Why a name none of the loaders takes loads nothing: the extension picks the reader.
std::string UnreadKind(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return "the name has no picture extension (.bmp, .tga and .jpg are read)";
    std::string extension = name.substr(dot + 1);
    if (extension == "jpeg" || extension == "jpe" || extension == "jfif")
        return "." + extension + " is not read (JPEG pictures are read as .jpg)";
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension + " pictures are not read (BMP, TGA and JPEG are)";
}

}  // namespace

int TextureSideLimit() { return render::MaxTextureSide(); }

void Texture::Load(const char* givenPath) {
    std::string copy = givenPath ? givenPath : "";
    for (char& c : copy) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (copy.find('"') != std::string::npos) copy = StripQuotes(copy);
    path = copy;

    // Independent tests, anywhere in the name: "x.bmp.jpg" runs two loaders.
    const bool bitmap = copy.find(".bmp") != std::string::npos;
    const bool targa = copy.find(".tga") != std::string::npos;
    const bool jpeg = copy.find(".jpg") != std::string::npos;
    if (bitmap) LoadBMP(copy.c_str());
    if (targa) LoadTGA(copy.c_str());
    if (jpeg) LoadJPG(copy.c_str());
    // Nothing is loaded or logged, and the caller goes on without a texture.
    if (!bitmap && !targa && !jpeg) SayRefused(copy.empty() ? "(no name)" : copy.c_str(), UnreadKind(copy));
}

void Texture::LoadBMP(const char* file) {
    LogText("VKTexture->LoadBMP: %s\n", file);
    PreparedPicture picture = PrepareFile(file, PictureDecoder::Bitmap);
    width = picture.width;
    height = picture.height;
    id = render::CreateTexture();
    SetFilters(render::Filter::LinearMipmapNearest);
    UploadMipChain(render::TexelFormat::Rgb, picture.chain);
}

void Texture::LoadSkyboxTex(const char* file) {
    LogText("VKTexture->LoadSkyboxTex: %s\n", file);
    PreparedPicture picture = PrepareFile(file, PictureDecoder::Bitmap);
    width = picture.width;
    height = picture.height;
    id = render::CreateTexture();
    render::SetWrap(render::Wrap::ClampToEdge, render::Wrap::ClampToEdge);
    UploadMipChain(render::TexelFormat::Rgb, picture.chain);
}

void Texture::ShareSkyboxTex(const char* file, const Texture& loaded) {
    LogText("VKTexture->LoadSkyboxTex: %s\n", file);
    id = loaded.id;
    width = loaded.width;
    height = loaded.height;
}

void Texture::LoadTGA(const char* file) {
    FILE* in = std::fopen(PlatformFindFileAnyCase(file).c_str(), "rb");
    if (!in) FatalError("cant open %s!", file);
    LogText("VKTexture->LoadTGA: %s\n", file);
    TgaImage image;
    std::string error;
    bool accepted = ReadTGA(in, &image, &error);
    std::fclose(in);
    if (image.sizeRead) {
        width = image.width;
        height = image.height;
    }
    if (!accepted) {
        SayRefused(file, error);
        return;
    }

    const render::TexelFormat format = image.bytesPerPixel == 4 ? render::TexelFormat::Rgba : render::TexelFormat::Rgb;
    id = render::CreateTexture();
    SetFilters(render::Filter::LinearMipmapNearest);
    UploadMipmaps(format, image.width, image.height, std::move(image.pixels));
}

void Texture::LoadJPG(const char* file) {
    LogText("VKTexture->LoadJPG: %s\n", file);
    PreparedPicture picture = PrepareFile(file, PictureDecoder::Jpeg);
    id = render::CreateTexture();
    UploadMipChain(render::TexelFormat::Rgb, picture.chain);
    SetFilters(render::Filter::LinearMipmapNearest);
}

void Texture::LoadEnvMapJPG(const char* file) {
    LogText("VKTexture->LoadEnvMapJPG: %s\n", file);
    PreparedPicture picture = PrepareFile(file, PictureDecoder::Jpeg);
    id = render::CreateTexture();
    // Texture-unit state, not texture state: scenes that enable sphere mapping rely on
    // it for the rest of the run.
    render::SetTextureGen(render::TextureGenMode::SphereMap);
    UploadMipChain(render::TexelFormat::Rgb, picture.chain);
    SetFilters(render::Filter::LinearMipmapLinear);
}

void Texture::CreateSolidColor(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels = {r, g, b, r, g, b, r, g, b, r, g, b};
    id = render::CreateTexture();
    SetFilters(render::Filter::LinearMipmapNearest);
    UploadMipmaps(render::TexelFormat::Rgb, 2, 2, std::move(pixels));
}

void Texture::Bind() {
    render::Enable(render::Feature::Texture2D);
    render::BindTexture(id);
}

void Texture::Release() { render::DeleteTexture(&id); }

void Texture::GrabScreen(int grabWidth, int grabHeight) {
    if (grabWidth <= 0 || grabHeight <= 0 || grabWidth > kMaxGrabSide ||
        grabHeight > kMaxGrabSide)
        return;
    std::vector<uint8_t> pixels(static_cast<size_t>(grabWidth) * grabHeight * 3, 0);
    BindPictureForRead(grabWidth, grabHeight);
    render::ReadPixelsRgb(grabWidth, grabHeight, pixels.data());
    // The same texture again from the second grab on.
    if (render::IsTexture(id)) render::BindTexture(id);
    else id = render::CreateTexture();
    SetFilters(render::Filter::LinearMipmapNearest);
    UploadMipmaps(render::TexelFormat::Rgb, grabWidth, grabHeight, std::move(pixels));
}

}  // namespace driftmark
