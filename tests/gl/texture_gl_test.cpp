// Textures in a real GL context: what each loader uploads, the state it leaves, and
// what a textured quad shows.
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/tga_writer.h"
#include "core/log.h"
#include "graphics/texture.h"
#include "support/test_support.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <stdexcept>
#include <vector>

using namespace driftmark;

namespace {

// Tests write small pictures with the format writers, load them through Texture, then check the
// result in three ways: GL queries, pixels read back from the screen, and the text in demo.log or
// on stderr. Level, TexParameter and DrawScreenQuad take no texture argument and act on whatever
// is bound to GL_TEXTURE_2D. They therefore depend on a loader leaving its own texture bound, and
// a later load or bind changes what they see. Pictures are built top row first, while GL hands
// texels back in upload order, so many of the index sums below deal with which row comes first.
class TextureTest : public GLTest {
protected:
    // googletest builds a new fixture object for every test, so no two tests share this directory
    // object. The comparisons against the whole of demo.log rely on starting without lines from
    // another test.
    ScopedWorkDir dir;

    // Reads the whole screen as packed RGB, bottom row first.
    static std::vector<uint8_t> Frame() {
        std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 3);
        // The buffer has no room for row padding. The default alignment of 4 would add some
        // whenever kWidth * 3 is not a multiple of 4, and the read would then run past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
        return frame;
    }
};

// Fills the screen with the bound texture, t = 0 along the top edge.
void DrawScreenQuad() {
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    // At z = -1 the 90 degree view reaches y = +-1 and x = +-4/3, so 1.34 goes just past the sides
    // and leaves no uncovered column. The lower corners take t = 1, which puts the first uploaded
    // row at the top of the screen.
    glVertex3f(-1.34f, -1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(1.34f, -1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(1.34f, 1, -1);
    glTexCoord2f(0, 0);
    glVertex3f(-1.34f, 1, -1);
    glEnd();
}

// Reads one mipmap level of the bound texture as RGBA, in upload order, so texel (x, y) starts at
// (y * width + x) * 4. The size comes from GL rather than from the picture, because the mipmap
// builder may have rescaled it. A texture stored without alpha reads back with alpha 255.
std::vector<uint8_t> Level(int level, int* width, int* height) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
    std::vector<uint8_t> texels(size_t(*width) * *height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// If the query fails the result stays 0, which equals none of the filter and wrap constants it is
// compared with.
GLint TexParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Packed RGB, top row first. The split is at height / 2 rounded down: with height 4, rows 0 and 1
// are red and rows 2 and 3 blue. A height of 1 would give blue alone.
std::vector<uint8_t> RedOverBlue(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), {uint8_t(y < height / 2 ? 255 : 0), 0, uint8_t(y < height / 2 ? 0 : 255)});
    return rgb;
}

TEST_F(TextureTest, JpegTopRowShowsAtTZero) {
    std::vector<uint8_t> rgb = RedOverBlue(16, 16);
    ASSERT_TRUE(formats::WriteJPEG("rb.jpg", 16, 16, rgb.data(), 95));
    Texture texture;
    texture.LoadJPG("rb.jpg");
    ASSERT_NE(texture.id, 0u);
    EXPECT_EQ(texture.width, 0);  // the JPEG loaders leave the size alone
    DrawScreenQuad();
    // (Away from the edges, where the repeat wrap blends in the opposite row.)
    EXPECT_TRUE(PixelNear(Pixel(400, 570), 255, 0, 0, 12));  // t near 0: top
    // Pixel counts y from the bottom, so y = 570 of 600 samples t of about 0.05 and y = 30 about
    // 0.95. In a picture of 16 rows that is 0.8 of a row from the edge, beyond the half row in
    // which the wrap blends. The tolerance of 12 allows for JPEG loss.
    EXPECT_TRUE(PixelNear(Pixel(400, 30), 0, 0, 255, 12));   // t near 1: bottom
    EXPECT_EQ(ReadFile("demo.log"), "VKTexture->LoadJPG: rb.jpg\n");
}

TEST_F(TextureTest, SolidColourAtEveryMipLevel) {
    Texture texture;
    texture.CreateSolidColor(255, 0, 0);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Unpack alignment belongs to the context, not to the texture, so the value set during the
    // call is still there to read and also applies to later uploads.
    EXPECT_EQ(alignment, 1);
    for (int level = 0; level < 2; ++level) {
        int w = 0, h = 0;
        std::vector<uint8_t> texels = Level(level, &w, &h);
        // The base level is 2 x 2, so the widths are 2 and 1 and these two levels are the full
        // chain.
        EXPECT_EQ(w, 2 >> level);
        for (size_t i = 0; i < texels.size(); i += 4) {
            EXPECT_EQ(texels[i], 255);
            EXPECT_EQ(texels[i + 1], 0);
            EXPECT_EQ(texels[i + 2], 0);
        }
    }
    // Minified to a few pixels the sampler reads the smallest level: still red.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex3f(-0.001f, -0.001f, -1);
    glTexCoord2f(1, 0); glVertex3f(0.001f, -0.001f, -1);
    glTexCoord2f(1, 1); glVertex3f(0.001f, 0.001f, -1);
    glTexCoord2f(0, 1); glVertex3f(-0.001f, 0.001f, -1);
    glEnd();
    // A minification filter that uses mipmaps needs the complete chain even when the picture is
    // magnified, as here. With a level absent, GL acts as if texturing were off, and this quad
    // would come out in its own white.
    DrawScreenQuad();
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 255, 0, 0));
}

TEST_F(TextureTest, TargaUploadsRgbOrRgbaInFileOrder) {
    // 3 x 2 (a row of 9 bytes: uploads correctly only with alignment 1).
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                      10, 20, 30, 40, 50, 60, 70, 80, 90};
    ASSERT_TRUE(formats::WriteTGA("c.tga", 3, 2, rgb.data(), 24));
    Texture texture;
    texture.LoadTGA("c.tga");
    ASSERT_NE(texture.id, 0u);
    // The members keep the size of the picture in the file, even though level 0 in GL has been
    // rescaled to a power of two.
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGB);
    // The mipmap builder rescales 3 x 2 to 2 x 2 (or 4 x 2); the corners keep their
    // colours: file order puts the top row of the picture last.
    int w = 0, h = 0;
    std::vector<uint8_t> texels = Level(0, &w, &h);
    // First texel of the last uploaded row, which is the picture's top left: red. texels[0] is the
    // bottom left, (10, 20, 30). Using w and h from GL keeps the offset right for either rescaled
    // width: 8 for 2 x 2, 16 for 4 x 2.
    const uint8_t* lastRowFirst = &texels[size_t(h - 1) * w * 4];
    EXPECT_EQ(lastRowFirst[0], 255);
    EXPECT_EQ(lastRowFirst[1], 0);
    EXPECT_EQ(texels[0], 10);
    EXPECT_EQ(texels[1], 20);
    EXPECT_EQ(texels[2], 30);

    // Four different alpha values, so a texel in the wrong place shows in its alpha alone.
    const std::vector<uint8_t> rgba = {255, 0, 0, 17, 0, 0, 255, 200, 0, 255, 0, 99, 9, 9, 9, 0};
    ASSERT_TRUE(formats::WriteTGA("a.tga", 2, 2, rgba.data(), 32));
    Texture alpha;
    alpha.LoadTGA("a.tga");
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA);
    texels = Level(0, &w, &h);
    // 2 x 2 is already a power of two, so the texels are not rescaled and exact values can be
    // expected. The assertion stops the test before the fixed indexes up to 15 could run past a
    // shorter vector.
    ASSERT_EQ(texels.size(), 16u);
    // Bottom row of the picture first: (0, 255, 0, 99), (9, 9, 9, 0), then the top row.
    EXPECT_EQ(texels[3], 99);
    EXPECT_EQ(texels[7], 0);
    // Red in the first byte also shows that the file's blue, green, red order was swapped on
    // loading.
    EXPECT_EQ(texels[8], 255);
    EXPECT_EQ(texels[11], 17);
    EXPECT_EQ(texels[15], 200);
}

// The chain is built by our own code and must equal GLU's, level for level: the show's
// minified textures (and the reference frames) depend on it.
TEST_F(TextureTest, MipmapsEqualGlusAtEveryLevel) {
    // The sizes are powers of two, so level 0 is the picture itself. The narrow ones reach 1 in
    // one direction first: 64 x 2 becomes 32 x 1, and from there only the width halves.
    const struct { int width, height, bits; } cases[] = {
        {256, 128, 24}, {64, 2, 24}, {1, 8, 32}, {16, 16, 32}, {4, 64, 24}};
    uint32_t seed = 7;
    for (const auto& c : cases) {
        const int bytes = c.bits / 8;
        std::vector<uint8_t> pixels(size_t(c.width) * c.height * bytes);
        // The fixed seed makes failures repeatable, and the state runs on from case to case, so
        // the pictures differ. The top byte is used because the low bits of such a generator
        // repeat after short periods.
        for (uint8_t& v : pixels) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        ASSERT_TRUE(formats::WriteTGA("m.tga", c.width, c.height, pixels.data(), c.bits));
        Texture ours;
        ours.LoadTGA("m.tga");
        // The same texels as the loader uploads (file order, BGR swapped) through GLU.
        int w = 0, h = 0;
        std::vector<uint8_t> base = Level(0, &w, &h);
        GLuint glu = 0;
        glGenTextures(1, &glu);
        glBindTexture(GL_TEXTURE_2D, glu);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The second argument is the old style of internal format, a component count: 3 stores RGB
        // and 4 RGBA, matching the file's depth. The alpha in base is dropped for the 24-bit
        // cases.
        gluBuild2DMipmaps(GL_TEXTURE_2D, bytes, w, h, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
        // w and h start as the size of level 0 and are updated by the Level call on our texture,
        // so the loop ends after 1 x 1 has been compared. For 256 x 128 that is level 8. A level
        // absent from our chain fails the size assertions, which also ends the loop.
        for (int level = 1; w > 1 || h > 1; ++level) {
            int gw = 0, gh = 0;
            std::vector<uint8_t> expected = Level(level, &gw, &gh);
            // Level reads the bound texture, so the binding moves to ours and then back to GLU's
            // for the next pass.
            glBindTexture(GL_TEXTURE_2D, ours.id);
            std::vector<uint8_t> actual = Level(level, &w, &h);
            glBindTexture(GL_TEXTURE_2D, glu);
            ASSERT_EQ(w, gw);
            ASSERT_EQ(h, gh);
            EXPECT_EQ(actual, expected) << c.width << " x " << c.height << ", level " << level;
        }
        glDeleteTextures(1, &glu);
    }
}

TEST_F(TextureTest, BitmapsOfOddWidthUploadBottomRowFirst) {
    std::vector<uint8_t> rgb = RedOverBlue(5, 4);
    // With 5 pixels a row, 4 bits fill 3 bytes and 24 bits fill 15, both padded to a multiple of 4
    // in the file; 32 bits fill 20 and need no padding. At 4 bits the last byte of a row holds a
    // single pixel.
    for (int bits : {4, 24, 32}) {
        WriteFile("odd.bmp", formats::EncodeBMP(5, 4, rgb.data(), bits));
        Texture texture;
        texture.LoadBMP("odd.bmp");
        EXPECT_EQ(texture.width, 5);
        EXPECT_EQ(texture.height, 4);
        int w = 0, h = 0;
        std::vector<uint8_t> texels = Level(0, &w, &h);
        EXPECT_TRUE(PixelNear({texels[0], texels[1], texels[2], 255}, 0, 0, 255)) << bits;
        // Last texel of the last uploaded row, the picture's top right. A mistake in row padding
        // shifts later rows further and further, so this corner is the most telling one.
        const uint8_t* top = &texels[size_t(h - 1) * w * 4 + (w - 1) * 4];
        EXPECT_TRUE(PixelNear({top[0], top[1], top[2], 255}, 255, 0, 0)) << bits;
    }
}

TEST_F(TextureTest, EachLoaderLeavesItsTextureState) {
    std::vector<uint8_t> rgb = RedOverBlue(4, 4);
    ASSERT_TRUE(formats::WriteBMP("t.bmp", 4, 4, rgb.data()));
    ASSERT_TRUE(formats::WriteJPEG("t.jpg", 4, 4, rgb.data(), 90));
    ASSERT_TRUE(formats::WriteTGA("t.tga", 4, 4, rgb.data(), 24));
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which lets loaders with
        // different arguments share one table.
        void (*load)(Texture*);
        GLint minification;
        GLint wrap;
    };
    const Case cases[] = {
        {"LoadBMP", [](Texture* t) { t->LoadBMP("t.bmp"); }, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {"LoadSkyboxTex", [](Texture* t) { t->LoadSkyboxTex("t.bmp"); }, GL_NEAREST_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE},
        {"LoadTGA", [](Texture* t) { t->LoadTGA("t.tga"); }, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {"LoadJPG", [](Texture* t) { t->LoadJPG("t.jpg"); }, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {"LoadEnvMapJPG", [](Texture* t) { t->LoadEnvMapJPG("t.jpg"); }, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
        {"CreateSolidColor", [](Texture* t) { t->CreateSolidColor(1, 2, 3); }, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {"GrabScreen", [](Texture* t) { t->GrabScreen(128, 92); }, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
    };
    GLuint previous = 0;
    for (const Case& c : cases) {
        Texture texture;
        c.load(&texture);
        EXPECT_NE(texture.id, 0u) << c.what;
        // Compares neighbours in the table only: previous holds the name from the case just
        // before.
        EXPECT_NE(texture.id, previous) << c.what;
        previous = texture.id;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Must hold for the parameter checks below to mean anything, since they read the bound
        // texture.
        EXPECT_EQ(static_cast<GLuint>(bound), texture.id) << c.what;
        EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.minification) << c.what;
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << c.what;
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), c.wrap) << c.what;
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), c.wrap) << c.what;
    }
    // The texture coordinate generation mode is context state, so it outlasts the texture that was
    // loaded with it and one check after the loop is enough. GL starts with GL_EYE_LINEAR, so
    // sphere mapping here means that a load set it.
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
}

TEST_F(TextureTest, LoadFoldsCaseStripsQuotesAndDispatches) {
    std::vector<uint8_t> rgb = RedOverBlue(4, 4);
    ASSERT_TRUE(formats::WriteJPEG("pic.jpg", 4, 4, rgb.data(), 90));
    MakeDirs("dir");
    ASSERT_TRUE(formats::WriteBMP("dir/face.bmp", 4, 4, rgb.data()));
    ASSERT_TRUE(formats::WriteTGA("t.tga", 4, 4, rgb.data(), 24));
    struct Case {
        const char* given;
        const char* stored;
        const char* logged;
    };
    // A leading quote is dropped, the next quote ends the name, and letters become lower case:
    // "Dir/Face.BMP" in quotes gives dir/face.bmp, and anything after the closing quote is lost.
    // The folded name is what gets opened, so the files above are written in lower case.
    const Case cases[] = {
        {"PIC.JPG", "pic.jpg", "VKTexture->LoadJPG: pic.jpg\n"},
        {"\"pic.jpg\"", "pic.jpg", "VKTexture->LoadJPG: pic.jpg\n"},
        {"\"Dir/Face.BMP\"", "dir/face.bmp", "VKTexture->LoadBMP: dir/face.bmp\n"},
        {"pic.jpg\"ignored", "pic.jpg", "VKTexture->LoadJPG: pic.jpg\n"},
        {"T.Tga", "t.tga", "VKTexture->LoadTGA: t.tga\n"},
    };
    for (const Case& c : cases) {
        // The log grows with each load, so it is removed to leave exactly one line to compare. On
        // the first pass there may be nothing to remove, and the result is ignored.
        std::remove("demo.log");
        Texture texture;
        texture.Load(c.given);
        EXPECT_EQ(texture.path, c.stored) << c.given;
        EXPECT_NE(texture.id, 0u) << c.given;
        EXPECT_EQ(ReadFile("demo.log"), c.logged) << c.given;
    }

    // No known extension (".jpeg" included): nothing loads, nothing is logged, and
    // stderr says why.
    std::remove("demo.log");
    testing::internal::CaptureStderr();
    // The dot in dir.v2/wall belongs to the directory and must not be taken for an extension. A
    // pair of quotes shrinks to an empty name and so gives the same message as the empty string.
    for (const char* path : {"pic.jpeg", "Maps/WALL.PNG", "dir.v2/wall", "\"\"", ""}) {
        Texture texture;
        texture.Load(path);
        EXPECT_EQ(texture.id, 0u) << path;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "driftmark: pic.jpeg: .jpeg is not read (JPEG pictures are read as .jpg)\n"
              "driftmark: maps/wall.png: PNG pictures are not read (BMP, TGA and JPEG are)\n"
              "driftmark: dir.v2/wall: the name has no picture extension (.bmp, .tga and .jpg are read)\n"
              "driftmark: (no name): the name has no picture extension (.bmp, .tga and .jpg are read)\n"
              "driftmark: (no name): the name has no picture extension (.bmp, .tga and .jpg are read)\n");
    EXPECT_EQ(ReadFile("demo.log"), "");
}

// Quadrants, top row first: red beside green, over blue beside white.
std::vector<uint8_t> Quadrants(int side) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            bool top = y < side / 2, left = x < side / 2;
            // The four quadrants have four different colours, so a flip, a mirroring or a swap of
            // red and blue each changes the picture. The side should be even for equal quadrants.
            uint8_t r = top ? (left ? 255 : 0) : (left ? 0 : 255);
            uint8_t g = top ? (left ? 0 : 255) : (left ? 0 : 255);
            uint8_t b = top ? 0 : 255;
            rgb.insert(rgb.end(), {r, g, b});
        }
    return rgb;
}

// The plain bottom-up 24-bit file stored again: from the top-left corner, and/or in
// run-length packets (a run packet for each stretch of equal pixels in a row).
std::string Restored(const std::string& plain, int side, bool topLeft, bool runLength) {
    // A TGA header is 18 bytes. The pixels are taken to follow at once, with no ID text or colour
    // map between, and anything after them is not copied.
    std::string out = plain.substr(0, 18);
    // Byte 2 is the image type: 2 for plain true colour, 10 for the run-length form. In byte 17,
    // bit 0x20 says that the first row stored is the top one.
    out[2] = runLength ? 10 : 2;
    if (topLeft) out[17] = static_cast<char>(out[17] | 0x20);
    const size_t rowBytes = size_t(side) * 3;
    for (int r = 0; r < side; ++r) {
        // The plain file has the bottom row first, so for a top-left file row r comes from row
        // side - 1 - r. With side 8, the first row written is plain row 7, at 18 + 7 * 24 = 186.
        std::string row = plain.substr(18 + (topLeft ? side - 1 - r : r) * rowBytes, rowBytes);
        if (!runLength) {
            out += row;
            continue;
        }
        for (size_t x = 0; x < row.size();) {
            // Counted in bytes, starting at one pixel. The search stays within this row, so no
            // packet crosses into the next, and it stops at 128 pixels, the most a packet can
            // hold.
            size_t run = 3;
            while (x + run < row.size() && run < 128 * 3 && row.compare(x + run, 3, row, x, 3) == 0) run += 3;
            // The high bit marks a run and the low seven bits hold the count less one: 4 equal
            // pixels give run = 12 and the byte 0x83, followed by one pixel. A lone pixel becomes
            // a run of one (0x80), so raw packets do not occur. Each row of the 8 x 8 quadrants
            // shrinks from 24 bytes to 8.
            out += static_cast<char>(0x80 | (run / 3 - 1));
            out += row.substr(x, 3);
            x += run;
        }
    }
    return out;
}

TEST_F(TextureTest, RunLengthAndTopLeftTargaDrawLikeThePlainFile) {
    const int side = 8;
    std::vector<uint8_t> rgb = Quadrants(side);
    const std::string plain = formats::EncodeTGA(side, side, rgb.data(), 24);
    WriteFile("plain.tga", plain);
    Texture reference;
    reference.LoadTGA("plain.tga");
    glClear(GL_COLOR_BUFFER_BIT);
    DrawScreenQuad();
    // The bottom row is uploaded first, at t = 0, which this quad puts at the top of the
    // screen: the picture's bottom left shows at the top left.
    EXPECT_TRUE(PixelNear(Pixel(200, 450), 0, 0, 255));
    EXPECT_TRUE(PixelNear(Pixel(600, 150), 0, 255, 0));
    const std::vector<uint8_t> expected = Frame();

    struct Case {
        const char* file;
        bool topLeft;
        bool runLength;
    };
    for (const Case& c : {Case{"top.tga", true, false}, Case{"rle.tga", false, true}, Case{"both.tga", true, true}}) {
        WriteFile(c.file, Restored(plain, side, c.topLeft, c.runLength));
        Texture texture;
        texture.LoadTGA(c.file);
        ASSERT_NE(texture.id, 0u) << c.file;
        // Without this, a quad that failed to draw would leave the previous picture on screen and
        // the comparison would still pass.
        glClear(GL_COLOR_BUFFER_BIT);
        DrawScreenQuad();
        EXPECT_TRUE(Frame() == expected) << c.file;
    }
}

TEST_F(TextureTest, RefusedBitmapSaysWhyBeforeTheFatalLine) {
    std::vector<uint8_t> rgb = RedOverBlue(4, 4);
    std::string bytes = formats::EncodeBMP(4, 4, rgb.data(), 24);
    // Offset 30 is the low byte of the compression field, 14 bytes of file header plus 16 into the
    // info header. The field is little-endian and zero in a plain 24-bit file, so this one byte
    // makes it 5.
    bytes[30] = 5;  // PNG inside the bitmap
    WriteFile("png.bmp", bytes);
    // The handler turns the fatal error into an exception that the test can catch. If nothing is
    // thrown, message stays empty and the comparison below fails.
    SetFatalHandler(ThrowFatal);
    testing::internal::CaptureStderr();
    std::string message;
    try {
        Texture texture;
        texture.LoadBMP("png.bmp");
    } catch (const FatalCalled& fatal) {
        message = fatal.what();
    }
    // The handler outlives this test unless it is cleared, so this comes before the checks.
    SetFatalHandler(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "driftmark: png.bmp: BMP compression 5 (PNG) is not supported\n");
    EXPECT_EQ(message, "cant open png.bmp!");
    // The loader logs the name before it tries the file, and the fatal text follows without a line
    // break.
    EXPECT_EQ(ReadFile("demo.log"), "VKTexture->LoadBMP: png.bmp\ncant open png.bmp!");
}

TEST_F(TextureTest, GrabScreenReusesOneName) {
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Texture grab;
    grab.GrabScreen(128, 92);
    GLuint first = grab.id;
    ASSERT_NE(first, 0u);
    // As with the JPEG loaders, the size members are not set.
    EXPECT_EQ(grab.width, 0);
    int w = 0, h = 0;
    std::vector<uint8_t> texels = Level(0, &w, &h);
    EXPECT_TRUE(PixelNear({texels[0], texels[1], texels[2], 255}, 0, 255, 0));

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Same object, new screen colour: the name must stay while the texels change from green to
    // blue. A new name for every grab would pile up textures when grabbing repeatedly.
    grab.GrabScreen(128, 92);
    EXPECT_EQ(grab.id, first);
    // Reads the new grab without binding it, relying on GrabScreen to leave its texture bound.
    texels = Level(0, &w, &h);
    EXPECT_TRUE(PixelNear({texels[0], texels[1], texels[2], 255}, 0, 0, 255));
}

}  // namespace
