// The score and the arranger that reads it: the real scores (driftmark's, and
// lanternfall's at its own tempo) arrange without a single complaint, and the notation
// means what score.h says it means.
#include "lanternfall/build.h"
#include "music/score.h"
#include "music/sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using music::Instrument;
using music::Note;

// Picks out one instrument's notes and orders them by start, then pitch, so the tests below can
// index them (bass[0], kick[i]) without relying on the order in which Arrange emits its lanes.
std::vector<Note> NotesOf(const music::Arrangement& a, Instrument i) {
    std::vector<Note> out;
    for (const Note& n : a.notes)
        if (n.instrument == i) out.push_back(n);
    // Notes of a chord share a start time, so pitch breaks the tie; std::sort is not stable and
    // would otherwise leave their order open.
    std::sort(out.begin(), out.end(), [](const Note& x, const Note& y) {
        return x.start < y.start || (x.start == y.start && x.pitch < y.pitch);
    });
    return out;
}

TEST(MusicScore, ArrangesWithoutErrorsAndStaysInsideTheTrack) {
    std::vector<std::string> errors;
    const music::Arrangement a =
        music::Arrange(music::Sections(), music::Patterns(), music::Chords(), errors);
    // Arrange collects its complaints in errors instead of stopping at the first, and ADD_FAILURE
    // is non-fatal, so one run lists them all.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    // Without a bar length Arrange uses bars of 3 s, so 264 s is 88 bars. The tail counts towards
    // the total, but notes must end before it, hence the bare 264 in the loop.
    EXPECT_DOUBLE_EQ(a.seconds, 264.0 + music::kTailSeconds);
    EXPECT_GT(a.notes.size(), 1000u);
    for (const Note& n : a.notes) {
        ASSERT_GE(n.start, 0.0);
        ASSERT_LT(n.start + n.length, 264.0 + 1e-6);
        ASSERT_GE(n.pitch, 24.0f);
        ASSERT_LE(n.pitch, 108.0f);
    }
}

// lanternfall's score at 96 beats a minute: its sections end where its script's rows
// do, so every cut falls on a section's first bar.
TEST(MusicScore, LanternfallArrangesAtItsOwnTempoAndItsSectionsEndWithTheRows) {
    const music::Score& score = lanternfall::LanternfallScore();
    // Four beats at 96 a minute last 4 * 60 / 96 = 2.5 s, which makes the 60 s below 24 bars.
    EXPECT_DOUBLE_EQ(score.barSeconds, 2.5);
    std::vector<std::string> errors;
    const music::Arrangement a =
        music::Arrange(score.sections(), score.patterns(), score.chords(), errors, score.barSeconds);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    EXPECT_DOUBLE_EQ(a.seconds, 60.0 + music::kTailSeconds);
    for (const Note& n : a.notes) ASSERT_LT(n.start + n.length, 60.0 + 1e-6);

    std::vector<int> sectionEnds;
    double end = 0;
    // The sum runs on across sections, so each entry is an absolute time in milliseconds, like the
    // script's row ends: 4 bars in, 4 * 2.5 s gives 10000. Rounding keeps a sum that falls a hair
    // short from losing a millisecond.
    for (const music::Section& section : score.sections())
        sectionEnds.push_back(int(std::lround(1000 * (end += section.bars * score.barSeconds))));
    std::vector<int> rowEnds;
    std::istringstream script(lanternfall::kSequencerScript);
    // A row is four integers, the first its end time. The row of type 0 closes the script and is
    // not pushed; a failed read ends the loop as well.
    for (int rowEnd, param1, param2, type; script >> rowEnd >> param1 >> param2 >> type && type != 0;)
        rowEnds.push_back(rowEnd);
    EXPECT_EQ(sectionEnds, rowEnds);
}

TEST(MusicScore, ReadsNoteNames) {
    // The number is 12 * (octave + 1) plus the semitone above C: Bb1 is 24 + 10 = 34, and C#5 is
    // 72 + 1 = 73.
    const std::pair<const char*, int> good[] = {{"C4", 60}, {"A4", 69}, {"Bb1", 34},
                                                {"F#3", 54}, {"C#5", 73}, {"G0", 19}};
    for (const auto& [text, midi] : good) {
        int value = -1;
        EXPECT_TRUE(music::ParseNoteName(text, value)) << text;
        EXPECT_EQ(value, midi) << text;
    }
    // The letter must be upper case and exactly one octave digit must follow. "R" and "0+" are
    // pattern steps, which must not pass for note names.
    for (const char* bad : {"", "H4", "C", "C#", "Cb", "C44", "c4", "R", "0+"}) {
        int value = -1;
        EXPECT_FALSE(music::ParseNoteName(bad, value)) << bad;
    }
}

// A two-section fixture with every kind of lane.
struct Fixture {
    // After the name come the bass root and then the voices, which arp steps count from 0: under
    // C, step "2" plays C4.
    std::vector<music::ChordShape> chords = {
        {"C", "C2", "E3 G3 C4 D4"},
        {"Am", "A1", "E3 A3 C4 E4"},
    };
    // Steps share the bar evenly. The four words of "up" last 0.75 s each; drum patterns go by
    // character, so 16 of them last 0.1875 s each and the blanks just group them.
    std::vector<music::Pattern> patterns = {
        {"whole", "R"},
        {"up", "0 1+ . 2!"},
        {"rise", ".... .... x--- ----"},
        {"hits", "x... o... g... 5..."},
    };
    // Lanes and chords give one word per bar: "." rests, "-" holds what already sounds, and "C>Am"
    // changes chord at the half bar. The optional number scales the lane's velocities.
    std::vector<music::Section> sections = {
        {"one", 2, "C  C>Am",
         {{"pad", "P  -"},
          {"bass", "whole  -"},
          {"arp", "up  .", 0.5f},
          {"kick", "hits  .", 1.0f},
          {"riser", ".  rise"},
          {"pad.tone", "0  0.5"}}},
        {"two", 1, "Am", {{"pad", "-"}}},
    };
};

TEST(MusicArranger, PadTiesTheNotesThatChordsShare) {
    Fixture f;
    std::vector<std::string> errors;
    const music::Arrangement a = music::Arrange(f.sections, f.patterns, f.chords, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<Note> pad = NotesOf(a, Instrument::Pad);
    // C (bars 0-1.5): E3 G3 C4 D4, then Am from 4.5 s: E3 and C4 held, A3 and E4 new.
    ASSERT_EQ(pad.size(), 6u);
    auto find = [&pad](int pitch, double start) {
        for (const Note& n : pad)
            if (int(n.pitch) == pitch && std::abs(n.start - start) < 1e-9) return n;
        return Note{-1.0};
    };
    // The "-" in section two ties over the boundary at 6 s; striking the chord again there would
    // cut these lengths to 6.
    EXPECT_DOUBLE_EQ(find(52, 0.0).length, 9.0);  // E3 through to the end of section two
    EXPECT_DOUBLE_EQ(find(60, 0.0).length, 9.0);  // C4 likewise
    EXPECT_DOUBLE_EQ(find(55, 0.0).length, 4.5);  // G3 stops at the change
    EXPECT_DOUBLE_EQ(find(57, 4.5).length, 4.5);  // A3 enters at the half bar
    EXPECT_DOUBLE_EQ(find(64, 4.5).length, 4.5);
}

TEST(MusicArranger, StepsHoldsChordTonesAndVelocities) {
    Fixture f;
    std::vector<std::string> errors;
    const music::Arrangement a = music::Arrange(f.sections, f.patterns, f.chords, errors);
    ASSERT_TRUE(errors.empty());

    const std::vector<Note> bass = NotesOf(a, Instrument::Bass);
    ASSERT_EQ(bass.size(), 1u);  // "-" holds the whole-bar root through bar two
    // The chord turns to Am at 4.5 s, but a held note keeps the pitch it was struck with: C2, not
    // A1.
    EXPECT_EQ(int(bass[0].pitch), 36);
    EXPECT_NEAR(bass[0].length, 6.0, 0.05);

    const std::vector<Note> arp = NotesOf(a, Instrument::Arp);
    ASSERT_EQ(arp.size(), 3u);
    EXPECT_EQ(int(arp[0].pitch), 52);       // voice 0 = E3
    EXPECT_EQ(int(arp[1].pitch), 55 + 12);  // voice 1 up an octave
    EXPECT_DOUBLE_EQ(arp[2].start, 2.25);   // step 3 of 4; step 2 rests
    EXPECT_EQ(int(arp[2].pitch), 60);
    // A plain step has velocity 0.8 and "!" raises it to 1.0; the lane's 0.5 then halves both, to
    // 0.4 and 0.5.
    EXPECT_FLOAT_EQ(arp[0].velocity, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(arp[2].velocity, 1.0f * 0.5f);  // accented

    const std::vector<Note> kick = NotesOf(a, Instrument::Kick);
    ASSERT_EQ(kick.size(), 4u);
    // These are the steps x, o, g and 5 in turn, a digit standing for tenths; the lane's level of
    // 1.0 leaves them unchanged.
    const float velocities[4] = {1.0f, 0.65f, 0.35f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(kick[i].start, 0.75 * i);
        EXPECT_FLOAT_EQ(kick[i].velocity, velocities[i]);
    }

    const std::vector<Note> riser = NotesOf(a, Instrument::Riser);
    ASSERT_EQ(riser.size(), 1u);
    // The x is step 8 of 16 in bar two: 3 + 8 * 0.1875 = 4.5 s. With its seven dashes it lasts 8
    // steps, or 1.5 s.
    EXPECT_DOUBLE_EQ(riser[0].start, 4.5);
    EXPECT_DOUBLE_EQ(riser[0].start + riser[0].length, 6.0);  // ends on the bar line
}

TEST(MusicArranger, AutomationRampsWithinASectionAndHoldsThroughOthers) {
    Fixture f;
    std::vector<std::string> errors;
    const music::Arrangement a = music::Arrange(f.sections, f.patterns, f.chords, errors);
    const music::Automation& tone = a.tracks[int(Instrument::Pad)].tone;
    // Each value belongs to the start of its bar and the curve is linear between them: 0 at 0 s
    // and 0.5 at 3 s give 0.25 at 1.5 s. Section two has no such lane, so 0.5 still holds at 7 s.
    EXPECT_FLOAT_EQ(tone.At(0.0), 0.0f);
    EXPECT_FLOAT_EQ(tone.At(1.5), 0.25f);
    EXPECT_FLOAT_EQ(tone.At(3.0), 0.5f);
    EXPECT_FLOAT_EQ(tone.At(7.0), 0.5f);
    EXPECT_FLOAT_EQ(a.tracks[int(Instrument::Bass)].tone.At(5.0), 1.0f);  // no lane: 1
}

TEST(MusicArranger, ReportsEveryMistakeWithItsSection) {
    Fixture f;
    f.sections[0].lanes.push_back({"kick", "nosuch  ."});
    f.sections[0].lanes.push_back({"tuba", ".  ."});
    f.sections[0].lanes.push_back({"hat", ".  .  ."});
    f.sections[0].lanes.push_back({"pad.colour", "1  1"});
    f.sections[1].chords = "Bbsus";
    f.patterns.push_back({"bad", "x?.."});
    f.sections[1].lanes.push_back({"kick", "bad"});
    std::vector<std::string> errors;
    music::Arrange(f.sections, f.patterns, f.chords, errors);
    // Order matters here: section one's lanes as they were added, then section two's chord ahead
    // of its lanes. The unknown chord does not keep the bad drum step from being reported.
    const char* expected[] = {"one: unknown pattern nosuch", "one: unknown track tuba",
                              "one: lane hat has 3 bars", "one: unknown automation pad.colour",
                              "two: unknown chord Bbsus", "two: bad drum step '?'"};
    ASSERT_EQ(errors.size(), std::size(expected));
    // rfind from position 0 is a prefix test, so a message may carry further detail after the
    // expected text.
    for (size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
}

}  // namespace
