// lanternfall's score: a minute in A minor at 96 beats a minute (a bar is 2.5 s), one
// section per timeline row, on driftmark's instruments. Bells strike as the first
// lanterns are lit and under the title; the beat comes in with the harbour flight, the
// lanterns' tune (patterns "tune.*") is stated there and sung out round the ribbons,
// then the pad thins to silence at dawn. Each cut has a riser into it and a crash on it.
#include "lanternfall/build.h"

#include "music/score.h"

namespace lanternfall {

using namespace music;

namespace {

// The harmony table, keyed by the names that the chord rows in Sections() spell out, so renaming a
// chord here means editing those rows too. The names are plain strings, and the compiler can't
// catch a mismatch.
const std::vector<ChordShape>& Chords() {
    // Columns are name, low note and upper voicing. Every voicing has four notes, and the digits
    // in the arpeggio patterns run from 0 to 3 to match, so keep four when adding a chord. The low
    // note matters on its own: G6 and Em7 share D3 G3 B3 E4 and differ only in G1 against E2.
    static const std::vector<ChordShape> kChords = {
        {"Am9",   "A1", "G3 B3 C4 E4"},
        {"Fmaj9", "F1", "E3 G3 A3 C4"},
        {"Cadd9", "C2", "E3 G3 B3 D4"},
        {"G6",    "G1", "D3 G3 B3 E4"},
        {"Em7",   "E2", "D3 G3 B3 E4"},
        {"Dm9",   "D2", "F3 A3 C4 E4"},
        {"Esus",  "E2", "E3 A3 B3 D4"},
        {"E7",    "E2", "E3 G#3 B3 D4"},
    };
    return kChords;
}

// One-bar building blocks that the track rows of Sections() call up by name. Patterns written with
// note names stay at their pitch whatever the chord, so they suit only the harmony they were
// written for; the chord-relative ones can be reused under another chord.
const std::vector<Pattern>& Patterns() {
    // Drum strings have 16 steps to the bar, the spaces only grouping them in fours: at 2.5 s a
    // bar, a step is 0.15625 s. "riser.cut" starts on the ninth step, 1.25 s before the bar ends.
    // Pitched patterns separate their steps by spaces instead, so the eight steps of a tune bar
    // are 0.3125 s each. "tune.turn" moves from B4 to G#4 at the half bar, to fit the Esus>E7 bar:
    // Esus holds A3 where E7 has G#3.
    static const std::vector<Pattern> kPatterns = {
        // ---- drums ---------------- 1...2...3...4...
        {"kick.soft",                 "x... .... x... ...."},
        {"kick.walk",                 "x... ..x. x... ...."},
        {"kick.lift",                 "x... ..x. x..x ..o."},
        {"kick.four",                 "x... x... x... x..."},
        {"snare.two",                 ".... x... .... x..."},
        {"snare.ghost",               ".... x..g .g.. x..g"},
        {"snare.fill",                ".... x... ..oo xoxx"},
        {"rim.three",                 ".... .... o... ...."},
        {"hat.8",                     "x.o. x.o. x.o. x.o."},
        {"hat.16",                    "xgog xgog xgog xgoo"},
        {"hat.off",                   "..x. ..x. ..x. ..x."},
        {"crash.one",                 "x... .... .... ...."},
        {"riser.cut",                 ".... .... x--- ----"},
        {"riser.bar",                 "x--- ---- ---- ----"},
        {"boom.one",                  "x... .... .... ...."},

        // ---- bass (chord-relative) ----
        {"bass.whole",  "R"},
        {"bass.walk",   "R - - - - - R - - - 5 - - - R+ -"},
        {"bass.drive",  "R . R R . R R . R . R R . 5 R+ ."},

        // ---- the lanterns' tune, over Am9 | Fmaj9 | Cadd9 | G6 (eighths) ----
        {"tune.1",      "A4 - C5 E5 - - D5 C5"},
        {"tune.2",      "A4 - - G4 A4 - C5 -"},
        {"tune.3",      "G5 - E5 - D5 - C5 D5"},
        {"tune.4",      "E5 - - D5 B4 - - -"},
        {"tune.5",      "A4 - C5 E5 - - A5 G5"},
        {"tune.6",      "F5 - E5 - C5 - A4 -"},
        {"tune.7",      "G4 - C5 - E5 - G5 -"},
        {"tune.8",      "E5 - - - D5 - - -"},
        {"tune.turn",   "B4 - - - G#4 - - -"},

        // ---- bells: lanterns being lit, the title, the poem lines ----
        {"bell.lit",    ". . 3+ . . . 1+? . . . . 2+?"},
        {"bell.lit2",   "2+? . . . 0++ . . . 3+ . . ."},
        {"bell.title",  "E5,A5! . . . . . . ."},
        {"bell.line",   "3+ . . . 1+? . . ."},
        {"bell.last",   "A4,E5 - - - - - - -"},
        {"bell.dawn",   "E5 . . . C5 . . . D5 . . . B4 . . ."},

        // ---- arpeggios and plucks ----
        {"arp.8",       "0+ 2+ 3+ 1++ 0++ 3+ 2+ 1+"},
        {"arp.16",      "0+ 1+ 2+ 3+ 1+ 2+ 3+ 0++ 2+ 3+ 0++ 1++ 3+ 0++ 1++ 2++"},
        {"arp.16b",     "3+ 2+ 1+ 0+ 2+ 1+ 0+ 3 1+ 0+ 3 2 0+ 3 2 1"},
        {"pluck.echo",  ". . 3+ . . 2+ . 0++"},
    };
    return kPatterns;
}

// The running order. The bar counts must keep step with the hand-written times in
// kSequencerScript: 5, 8, 7 and 4 bars of 2.5 s end at 12.5, 32.5, 50 and 60 s, the script's
// 12500, 32500, 50000 and 60000 ms. Changing a count moves every later cut in the music but not in
// the picture.
const std::vector<Section>& Sections() {
    // Each section gives a label, its bars, one chord cell per bar, then the tracks, some with a
    // level after their cells. Cells are split by spaces; the column alignment is only for
    // reading. The pad is struck once, by the "P" in the very first bar, and has "-" in every
    // later bar of all four sections, so it depends on this order. In the last section, rows such
    // as "pad.vol" have five values for four bars, the fifth being where the fade ends.
    static const std::vector<Section> kSections = {
        {"row 1: lanterns lit at nightfall (pads and bells, the title at 2.5 s)", 5,
         "Am9        Fmaj9       Cadd9       G6          Esus>E7",
         {
          {"pad",      "P          -           -           -           -"},
          {"pad.tone", "0.1        0.25        0.4         0.55        0.7"},
          {"pad.vol",  "0.6        0.9         1           1           1"},
          {"bell",     "bell.lit   bell.title  bell.lit2   bell.lit    bell.lit2", 0.7f},
          {"bass",     ".          bass.whole  bass.whole  bass.whole  bass.whole", 0.6f},
          {"boom",     ".          boom.one    .           .           .", 0.6f},
          {"arp",      ".          .           .           arp.8       arp.8", 0.3f},
          {"hat",      ".          .           .           .           hat.off", 0.35f},
          {"riser",    ".          .           .           .           riser.cut", 0.8f},
         }},
        {"row 2: the harbour flight (the beat enters, the tune stated)", 8,
         "Am9        Fmaj9       Cadd9       G6          Am9        Fmaj9      Cadd9      G6",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.6        0.6         0.65        0.65        0.7        0.7        0.75       0.8"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .", 0.8f},
          {"kick",     "kick.soft  kick.soft   kick.walk   kick.walk   kick.walk  kick.walk  kick.walk  kick.lift", 0.9f},
          {"snare",    ".          .           rim.three   rim.three   snare.two  snare.two  snare.two  snare.fill", 0.7f},
          {"hat",      "hat.8      hat.8       hat.8       hat.8       hat.16     hat.16     hat.16     hat.16", 0.7f},
          {"bass",     "bass.walk  bass.walk   bass.walk   bass.walk   bass.walk  bass.walk  bass.walk  bass.drive"},
          {"bell",     "bell.line  .           bell.line   .           bell.line  .          bell.line  .", 0.8f},
          {"lead",     ".          .           .           .           tune.1     tune.2     tune.3     tune.4", 0.85f},
          {"pluck",    "pluck.echo .           pluck.echo  .           .          .          .          .", 0.6f},
          {"riser",    ".          .           .           .           .          .          .          riser.cut"},
         }},
        {"row 3: round the ribbons (the climax: the whole tune, the drive)", 7,
         "Am9        Fmaj9       Cadd9       G6          Am9        Fmaj9      Esus>E7",
         {
          {"pad",      "-          -           -           -           -          -          -"},
          {"pad.tone", "0.85       0.85        0.9         0.9         0.95       1          0.9"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .", 0.9f},
          {"kick",     "kick.lift  kick.lift   kick.lift   kick.lift   kick.four  kick.four  kick.lift"},
          {"snare",    "snare.ghost snare.ghost snare.ghost snare.ghost snare.two snare.two  snare.fill", 0.8f},
          {"hat",      "hat.16     hat.16      hat.16      hat.16      hat.16     hat.16     hat.16", 0.8f},
          {"ohat",     ".          .           .           .           hat.off    hat.off    hat.off", 0.45f},
          {"bass",     "bass.drive bass.drive  bass.drive  bass.drive  bass.drive bass.drive bass.drive"},
          {"lead",     "tune.1     tune.2      tune.3      tune.4      tune.5     tune.6     tune.turn"},
          {"arp",      "arp.16     arp.16b     arp.16      arp.16b     arp.16     arp.16b    arp.16", 0.55f},
          {"bell",     "bell.line  .           bell.line   .           bell.line  .          .", 0.7f},
          {"riser",    ".          .           .           .           .          .          riser.cut"},
         }},
        {"row 4: dawn (the pad alone thins to silence at 60 s)", 4,
         "Am9        Fmaj9       Cadd9       Am9",
         {
          {"pad",      "-          -           -           -"},
          {"pad.tone", "0.7        0.55        0.4         0.3  0.15"},
          {"pad.vol",  "1          0.9         0.7         0.4  0"},
          {"boom",     "boom.one   .           .           .", 0.8f},
          {"crash",    "crash.one  .           .           ."},
          {"bass",     "bass.whole bass.whole  bass.whole  .", 0.7f},
          {"bass.vol", "1          0.8         0.5         0.2  0"},
          {"bell",     "bell.dawn  tune.7      tune.8      bell.last", 0.7f},
          {"bell.vol", "1          ~           ~           0.6  0.2"},
          {"arp",      "arp.8      arp.8       .           .", 0.3f},
         }},
    };
    return kSections;
}

// Installed as the score's mix hook: copies the table below into the arrangement's per-track
// settings, then sets the master values. An instrument without a row keeps the settings the
// arrangement came with.
void ApplyMix(Arrangement& a, MasterSettings& master) {
    struct Strip {
        Instrument track;
        float level, reverb, delay, duck;
    };
    // Values are positional, in the order of Strip's fields: level, reverb, delay, duck. The order
    // of the rows is free, since each one names its instrument.
    static const Strip kStrips[] = {
        {Instrument::Pad,       0.55f, 0.4f,  0.05f, 0.3f},
        {Instrument::Bass,      0.7f,  0.02f, 0.0f,  0.3f},
        {Instrument::Lead,      0.7f,  0.35f, 0.3f,  0.0f},
        {Instrument::Bell,      0.8f,  0.5f,  0.35f, 0.0f},
        {Instrument::Pluck,     0.7f,  0.3f,  0.45f, 0.1f},
        {Instrument::Arp,       0.65f, 0.25f, 0.4f,  0.2f},
        {Instrument::Kick,      0.9f,  0.03f, 0.0f,  0.0f},
        {Instrument::Snare,     0.75f, 0.3f,  0.0f,  0.0f},
        {Instrument::ClosedHat, 0.65f, 0.1f,  0.0f,  0.0f},
        {Instrument::OpenHat,   0.45f, 0.15f, 0.0f,  0.0f},
        {Instrument::Crash,     0.55f, 0.3f,  0.0f,  0.0f},
        {Instrument::Riser,     0.5f,  0.25f, 0.0f,  0.0f},
        {Instrument::Boom,      0.7f,  0.2f,  0.0f,  0.0f},
    };
    for (const Strip& s : kStrips) {
        // The enum value is the index into tracks. This has to be a reference, or the four
        // assignments would change a copy and be lost.
        TrackSettings& t = a.tracks[int(s.track)];
        t.level = s.level;
        t.reverbSend = s.reverb;
        t.delaySend = s.delay;
        t.duck = s.duck;
    }
    master.gain = 0.7f;
    // A linear amplitude: 10^(-3/20) is about 0.708. Vorbis is lossy, so decoded peaks can rise
    // above the ones that were encoded.
    master.ceiling = 0.708f;          // -3 dBFS: room for the codec's overshoot
    // A beat is 60 / 96 = 0.625 s, and three quarters of it is 0.46875 s. The number is not
    // derived from barSeconds, so a change of tempo has to be made here as well.
    master.delaySeconds = 0.46875f;   // a dotted eighth at 96 beats a minute
}

}  // namespace

// WriteMusic asks for this only in a full build; quick builds write silence and never touch the
// score.
const Score& LanternfallScore() {
    // Filled in by a lambda on the first call, so the score can be const and every caller gets a
    // reference to the same object, valid until the program exits.
    static const Score score = [] {
        Score s;
        // Four beats of 60 / 96 s make 2.5 s, the bar length on which the script's row times and
        // the flights' 20 s and 17.5 s rest.
        s.barSeconds = 4.0 * 60.0 / 96.0;
        // The functions themselves are stored here, not their results, so each table is built only
        // when it is first asked for.
        s.chords = Chords;
        s.patterns = Patterns;
        s.sections = Sections;
        s.mix = ApplyMix;
        return s;
    }();
    return score;
}

}  // namespace lanternfall
