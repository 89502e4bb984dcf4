// Picture prefetch: what the worker hands over equals what the loader would read in
// place; pictures skipped, never listed or unreadable are not handed over, and stopping
// with work outstanding neither hangs nor leaks.
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "graphics/picture_prefetch.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace driftmark;

namespace {

// A picture whose every byte differs from its neighbours, so any shift shows.
std::vector<uint8_t> Pattern(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The cast keeps the value modulo 256. With i * 37 alone the pattern would repeat every 256
    // bytes; i / 7 breaks that, so byte 0 is 0 but byte 256 is 36.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + i / 7);
    return rgb;
}

class PicturePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 50 x 30 picture has sides that are not powers of two and so needs rescaling; the
        // other two already have such sides.
        ASSERT_TRUE(formats::WriteJPEG("odd.jpg", 50, 30, Pattern(50, 30).data(), 90));
        ASSERT_TRUE(formats::WriteBMP("face.bmp", 16, 8, Pattern(16, 8).data()));
        ASSERT_TRUE(formats::WriteJPEG("square.jpg", 8, 8, Pattern(8, 8).data(), 90));
    }
    // Runs before dir_ is destroyed, so the worker is stopped while the working directory object
    // still exists. Some tests have stopped the prefetch themselves, so a second stop must do no
    // harm.
    void TearDown() override { StopPicturePrefetch(); }

    // Gives the reference result by preparing the picture on the calling thread. maxSide must
    // equal the limit given to StartPicturePrefetch, or the two chains would differ for a reason
    // other than the prefetch.
    static PreparedPicture ReadInPlace(const std::string& path, PictureDecoder decoder, int maxSide) {
        PreparedPicture picture;
        EXPECT_TRUE(PreparePicture({path, decoder}, maxSide, &picture)) << path;
        return picture;
    }

    ScopedWorkDir dir_;
};

void ExpectSame(const PreparedPicture& got, const PreparedPicture& want, const std::string& path) {
    EXPECT_EQ(got.width, want.width) << path;
    EXPECT_EQ(got.height, want.height) << path;
    // Stops here on a mismatch because the loop indexes both chains by the expected level count.
    // ASSERT leaves just this function; the calling test goes on.
    ASSERT_EQ(got.chain.levels.size(), want.chain.levels.size()) << path;
    for (size_t level = 0; level < want.chain.levels.size(); ++level) {
        EXPECT_EQ(got.chain.levels[level].width, want.chain.levels[level].width) << path << " " << level;
        EXPECT_EQ(got.chain.levels[level].height, want.chain.levels[level].height) << path << " " << level;
        EXPECT_EQ(got.chain.levels[level].pixels, want.chain.levels[level].pixels) << path << " " << level;
    }
}

TEST_F(PicturePrefetchTest, HandsOverWhatTheLoaderWouldReadInPlace) {
    const std::vector<PictureRequest> requests = {
        {"odd.jpg", PictureDecoder::Jpeg}, {"face.bmp", PictureDecoder::Bitmap}, {"square.jpg", PictureDecoder::Jpeg}};
    // 50 x 30 is rescaled to 64 x 32, then halved to 32 x 32 by the limit.
    StartPicturePrefetch(requests, 32);
    // Pictures are taken in the order they were listed. Taking a later one first would drop those
    // before it, as the next test shows.
    for (const PictureRequest& request : requests) {
        PreparedPicture picture;
        ASSERT_TRUE(TakePrefetchedPicture(request.path, request.decoder, &picture)) << request.path;
        ExpectSame(picture, ReadInPlace(request.path, request.decoder, 32), request.path);
    }
    // A picture is handed over once; a second request has to fall back to the loader.
    PreparedPicture again;
    EXPECT_FALSE(TakePrefetchedPicture("odd.jpg", PictureDecoder::Jpeg, &again)) << "taken twice";
}

TEST_F(PicturePrefetchTest, PicturesNotHandedOverAreLeftToTheLoader) {
    StartPicturePrefetch({{"odd.jpg", PictureDecoder::Jpeg},
                          {"missing.jpg", PictureDecoder::Jpeg},
                          {"face.bmp", PictureDecoder::Bitmap},
                          {"square.jpg", PictureDecoder::Jpeg}},
                         0);
    struct Case {
        const char* path;
        PictureDecoder decoder;
        bool handedOver;
        const char* why;
    };
    // The rows run in order against one prefetch list, so their sequence matters. Asking for
    // square.jpg with the wrong decoder must not use up its entry, since the next row still gets
    // it. Taking it passes over face.bmp, which is therefore refused in the last row. Reordering
    // the rows changes the expected results.
    const Case cases[] = {
        {"never-listed.jpg", PictureDecoder::Jpeg, false, "not requested"},
        {"missing.jpg", PictureDecoder::Jpeg, false, "cannot be read"},
        {"square.jpg", PictureDecoder::Bitmap, false, "listed for another decoder"},
        {"square.jpg", PictureDecoder::Jpeg, true, "listed after skipped ones"},
        {"face.bmp", PictureDecoder::Bitmap, false, "skipped over, so dropped"},
    };
    for (const Case& c : cases) {
        PreparedPicture picture;
        EXPECT_EQ(TakePrefetchedPicture(c.path, c.decoder, &picture), c.handedOver) << c.path << ": " << c.why;
    }
    StopPicturePrefetch();
    PreparedPicture picture;
    EXPECT_FALSE(TakePrefetchedPicture("odd.jpg", PictureDecoder::Jpeg, &picture)) << "after stop";
}

TEST_F(PicturePrefetchTest, StopsWithWorkOutstandingAndStartsAfresh) {
    // Forty copies give the worker enough to do that the second start is likely to arrive while it
    // is still busy.
    std::vector<PictureRequest> many(40, {"odd.jpg", PictureDecoder::Jpeg});
    StartPicturePrefetch(many, 0);
    StartPicturePrefetch({{"face.bmp", PictureDecoder::Bitmap}}, 0);  // replaces the first
    PreparedPicture picture;
    // Nothing from the replaced list may come through. The refused request must also leave
    // face.bmp in place, because it is taken right after.
    EXPECT_FALSE(TakePrefetchedPicture("odd.jpg", PictureDecoder::Jpeg, &picture));
    ASSERT_TRUE(TakePrefetchedPicture("face.bmp", PictureDecoder::Bitmap, &picture));
    ExpectSame(picture, ReadInPlace("face.bmp", PictureDecoder::Bitmap, 0), "face.bmp");
    // Stops straight after starting, with nothing taken. The test passes by returning: a worker
    // waiting for its pictures to be collected would hang here.
    StartPicturePrefetch(many, 0);
    StopPicturePrefetch();
}

}  // namespace
