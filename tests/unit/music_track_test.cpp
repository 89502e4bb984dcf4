// The finished soundtrack, measured the way the show hears it: rendered, encoded to
// Ogg Vorbis, decoded again. Rendering takes a while, so it happens once for all tests.
#include "music/analysis.h"
#include "music/music.h"
#include "music/score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// The show's timeline: section starts and the end row, in seconds.
const std::vector<double> kTimeline = {0, 27, 51, 75, 102, 126, 150, 177, 201, 225, 237, 264};

class MusicTrack : public ::testing::Test {
protected:
    // Filled in stages: audio only once the file is written, stats only once it has decoded. A
    // failed stage leaves the later ones at their defaults, so SetUp has to be passed before stats
    // mean anything.
    struct Rendered {
        bool written = false;
        std::string decodeError;
        music::DecodedAudio audio;
        music::TrackStats stats;
    };

    // GoogleTest calls this once, before the first test of the suite. It records failures instead
    // of asserting, so that SetUp can report them in each test.
    static void SetUpTestSuite() {
        rendered_ = std::make_unique<Rendered>();
        const auto path = std::filesystem::temp_directory_path() /
                          ("driftmark_music_test_" + std::to_string(::getpid()) + "/tune2.ogg");
        // The directory is not created here, so MakeMusic has to make it.
        rendered_->written = music::MakeMusic(path.string());
        if (rendered_->written &&
            music::DecodeOggFile(path.string(), rendered_->audio, rendered_->decodeError))
            rendered_->stats = music::Analyse(rendered_->audio, kTimeline, 0.5, 262.0, -60.0f);
        // The decoded audio is already in memory, so the file can go at once, also after a
        // failure.
        std::filesystem::remove_all(path.parent_path());
    }
    static void TearDownTestSuite() { rendered_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(rendered_->written);
        ASSERT_TRUE(rendered_->decodeError.empty()) << rendered_->decodeError;
    }

    // Static because GoogleTest builds a new fixture object for each test. The tests share this
    // result and must only read it.
    static std::unique_ptr<Rendered> rendered_;
};

std::unique_ptr<MusicTrack::Rendered> MusicTrack::rendered_;

TEST_F(MusicTrack, ScoreSectionsFollowTheTimeline) {
    EXPECT_EQ(music::SectionBoundaries(), kTimeline);
}

TEST_F(MusicTrack, DecodesToTheShowLengthInCdFormat) {
    const music::TrackStats& t = rendered_->stats;
    EXPECT_EQ(t.sampleRate, 44100);
    EXPECT_EQ(t.channels, 2);
    EXPECT_GE(t.seconds, 264.0);
    EXPECT_LE(t.seconds, 270.0);
}

TEST_F(MusicTrack, PeaksStayUnderMinusOneDbfsWithoutDcOffset) {
    const music::TrackStats& t = rendered_->stats;
    EXPECT_LE(t.peakDb, -1.0f);
    for (float dc : t.dcOffset) EXPECT_LT(std::fabs(dc), 1e-3f);
}

TEST_F(MusicTrack, NeverFallsSilentBeforeTheEnd) {
    for (const auto& s : rendered_->stats.silences)
        ADD_FAILURE() << "silent from " << s.first << " s to " << s.second << " s";
}

TEST_F(MusicTrack, EverySectionHasBodyAndEveryCutIsHeard) {
    const auto& sections = rendered_->stats.sections;
    // Twelve times bound eleven sections: the last entry is an end and starts nothing.
    ASSERT_EQ(sections.size(), kTimeline.size() - 1);
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE("scene " + std::to_string(i + 1));
        EXPECT_GT(sections[i].rmsDb, -30.0f);
        EXPECT_LT(sections[i].rmsDb, -12.0f);
        // The first section begins with the track, so there is no cut before it to hear.
        if (i > 0) {
            EXPECT_GT(sections[i].cutOnset, 2.0f * sections[i].meanOnset);
        }
    }
}

TEST_F(MusicTrack, FadesToSilenceAfterTheCredits) {
    const music::DecodedAudio& a = rendered_->audio;
    auto rmsDb = [&a](double from, double to) {
        double energy = 0.0;
        // Truncating to a whole frame before multiplying by the channel count keeps the range
        // starting on the left channel.
        const size_t first = size_t(from * a.sampleRate) * a.channels;
        const size_t last = std::min(a.samples.size(), size_t(to * a.sampleRate) * a.channels);
        for (size_t i = first; i < last; ++i) energy += double(a.samples[i]) * a.samples[i];
        // The lower bound of 1 avoids dividing by zero when the range is empty.
        return music::ToDb(float(std::sqrt(energy / double(std::max<size_t>(1, last - first)))));
    };
    EXPECT_GT(rmsDb(258.0, 261.0), -40.0f);
    EXPECT_LT(rmsDb(265.0, 266.0), -50.0f);
    // The two limits alone would accept -39 dB falling to -51 dB, a drop of just 12 dB; this
    // demands at least 25.
    EXPECT_LT(rmsDb(265.0, 266.0), rmsDb(258.0, 261.0) - 25.0f);
}

}  // namespace
