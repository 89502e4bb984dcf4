// The composition: chord voicings and the eleven sections, one per scene of the show.
// Key D minor, 80 BPM, a bar is 3 s. The motif (patterns "motif.*") is stated in
// scene 2, answered darkly in scenes 4 and 8, sung fully at the climax in scene 7,
// again in scene 9, and slowly on the bells over the credits. Every cut gets a riser
// in the bar before it and a crash (and a boom into the quiet sections) on it.
#include "music/score.h"

namespace music {

// Holds the written music as tables, along with the numbers that balance it. Sections name chords
// from this table and patterns from Patterns(), so the spellings have to agree. RenderScore hands
// all three tables to Arrange, then sends the resulting arrangement through ApplyMix before Mix
// renders it. SectionBoundaries adds up the same bar counts that the sections declare, so the
// section times follow from the tables. Each table is built on the first call and shared from then
// on through a read-only reference.
const std::vector<ChordShape>& Chords() {
    // Upper voices move by step or stay between neighbouring chords; the pad ties the
    // notes two chords share, so the progression flows instead of re-striking.
    static const std::vector<ChordShape> kChords = {
        {"Dm9",    "D2",  "F3 A3 C4 E4"},
        {"Bbmaj9", "Bb1", "F3 A3 C4 D4"},
        {"Fmaj7",  "F2",  "E3 A3 C4 F4"},
        {"Cadd9",  "C2",  "E3 G3 C4 D4"},
        {"Am7",    "A1",  "E3 G3 C4 E4"},
        {"Gm9",    "G1",  "F3 A3 Bb3 D4"},
        {"Ebmaj9", "Eb2", "F3 G3 Bb3 D4"},
        {"A7sus",  "A1",  "E3 G3 D4 E4"},
        {"A7",     "A1",  "E3 G3 C#4 E4"},
    };
    // Each shape above has its own bass note and four upper notes. The arp, pluck and bell.line
    // patterns choose chord notes with the digits 0 to 3, so a shape with only three upper notes
    // would leave a digit without a note of its own. Where a section writes A7sus>A7, one bar
    // refers to two entries of this list.
    return kChords;
}

// A section is a title, a bar count, a chord line and a set of rows. The chord line has one cell
// per bar and has to be kept in step with the count: scene 10 declares 4 bars and lists four
// chords, while scene 1 declares 9 and ends on A7sus>A7, a single cell with two chords. Rows whose
// name ends in .tone or .vol hold numbers instead of pattern names. In the credits, pad.tone,
// pad.vol, bass.vol and bell.vol carry ten values for nine bars, one more than the chord line.
const std::vector<Section>& Sections() {
    // The sections run end to end, so one more bar anywhere shifts everything after it by 3 s.
    // Some patterns are tied to such absolute times. In scene 1 the fourth bar starts at 9 s, and
    // both bell.title and boom.title strike on its eleventh sixteenth: 9 + 10 * 0.1875 = 10.875 s.
    // riser.title starts on the third sixteenth, at 9.375 s, and holds for eight, ending on that
    // same moment. Moving the title means changing all three patterns together.
    static const std::vector<Section> kSections = {
        {"scene 1: from salt and stone (calm opening, title at 10.9 s)", 9,
         "Dm9        Dm9         Bbmaj9      Bbmaj9      Fmaj7      Fmaj7      Cadd9      Cadd9      A7sus>A7",
         {
          {"pad",      "P          -           -           -           -          -          -          -          -"},
          {"pad.tone", "0.12       0.18        0.25        0.35        0.85       0.8        0.6        0.5        0.55"},
          {"pad.vol",  "0.75       0.85        1           1           1          1          1          1          1"},
          {"bass",     ".          .           bass.whole  -           bass.whole -          bass.whole -          bass.whole", 0.7f},
          {"bell",     ".          bell.intro1 bell.intro2 bell.title  .          .          .          .          ."},
          {"boom",     ".          .           .           boom.title  .          .          .          .          ."},
          {"riser",    ".          .           .           riser.title .          .          .          .          riser.cut", 0.8f},
          {"arp",      ".          .           .           .           arp.8      arp.8      arp.8      arp.8      .", 0.35f},
          {"hat",      ".          .           .           .           .          .          .          .          hat.8", 0.4f},
         }},
        {"scene 2: I left home (the beat enters)", 8,
         "Dm9        Bbmaj9      Fmaj7       Cadd9       Dm9        Bbmaj9     Fmaj7      Cadd9",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.7        0.6         0.65        0.6         0.7        0.65       0.7        0.8"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .", 0.8f},
          {"kick",     "kick.main  kick.main   kick.main   kick.main2  kick.main  kick.main  kick.main  kick.main2"},
          {"snare",    ".          .           snare.back  snare.back  snare.back snare.back snare.back snare.fill", 0.8f},
          {"hat",      "hat.8      hat.8       hat.8       hat.8       hat.16     hat.16     hat.16     hat.16", 0.8f},
          {"ohat",     ".          .           .           ohat.last   .          .          .          ohat.last", 0.7f},
          {"bass",     "bass.groove bass.groove bass.groove bass.groove2 bass.groove bass.groove bass.groove bass.groove2"},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.line", 0.8f},
          {"lead",     ".          .           .           .           motif.1    motif.2    motif.3    motif.4"},
          {"riser",    ".          .           .           .           .          .          .          riser.cut"},
         }},
        {"scene 3: the glow flight (lighter, driving, no text)", 8,
         "Fmaj7      Am7         Bbmaj9      Cadd9       Fmaj7      Am7        Bbmaj9     Cadd9",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.85       0.8         0.85        0.8         0.9        0.85       0.9        0.8"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .", 0.8f},
          {"kick",     "kick.main  kick.main   kick.main   kick.main2  kick.main  kick.main  kick.main  kick.push"},
          {"snare",    "snare.back snare.ghost snare.back  snare.ghost snare.back snare.ghost snare.back snare.fill", 0.8f},
          {"hat",      "hat.16     hat.16      hat.16      hat.16      hat.16     hat.16     hat.16     hat.16", 0.8f},
          {"ohat",     ".          .           .           .           ohat.off   ohat.off   ohat.off   ohat.off", 0.45f},
          {"bass",     "bass.groove2 bass.groove2 bass.groove2 bass.groove2 bass.groove2 bass.groove2 bass.groove2 bass.groove2"},
          {"arp",      "arp.16a    arp.16b     arp.16a     arp.16b     arp.16a    arp.16b    arp.16a    arp.16b", 0.8f},
          {"pluck",    ".          .           .           .           pluck.counter pluck.answer pluck.counter pluck.answer", 0.8f},
          {"riser",    ".          .           .           .           .          .          .          riser.cut"},
         }},
        {"scene 4: the temple at dusk (darker, half time)", 9,
         "Gm9        Ebmaj9      Dm9         A7sus>A7    Gm9        Ebmaj9     Dm9        A7sus>A7   A7sus>A7",
         {
          {"pad",      "-          -           -           -           -          -          -          -          -"},
          {"pad.tone", "0.35       ~           ~           0.6         ~          0.75       0.6        0.45       0.55"},
          {"boom",     "boom.one   .           .           .           .          .          .          .          ."},
          {"crash",    "crash.one  .           .           .           .          .          .          .          .", 0.6f},
          {"kick",     "kick.one   kick.half   kick.half   kick.half   kick.half  kick.half  kick.half  kick.half  kick.half", 0.85f},
          {"snare",    ".          snare.three snare.three snare.three snare.three snare.three snare.three snare.three snare.fill", 0.6f},
          {"hat",      ".          hat.off     hat.off     hat.off     hat.off    hat.off    hat.off    hat.off    hat.8", 0.5f},
          {"bass",     "bass.dark  bass.dark   bass.dark   bass.dark   bass.dark  bass.dark  bass.dark  bass.dark  bass.dark"},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.line  .", 0.8f},
          {"pluck",    ".          .           .           .           dark.1     dark.2     dark.3     dark.4     .", 0.9f},
          {"riser",    ".          .           .           .           .          .          .          .          riser.cut"},
         }},
        {"scene 5: pillars of light (the pulse returns)", 8,
         "Dm9        Bbmaj9      Fmaj7       Cadd9       Dm9        Bbmaj9     Fmaj7      Cadd9",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.6        0.65        0.7         0.75        0.8        0.8        0.85       0.85"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .", 0.8f},
          {"kick",     "kick.half  kick.half   kick.half   kick.half   kick.main  kick.main  kick.main  kick.main2"},
          {"snare",    ".          .           snare.back  snare.back  snare.back snare.back snare.back snare.fill", 0.8f},
          {"hat",      "hat.16     hat.16      hat.16      hat.16      hat.16     hat.16     hat.16     hat.16", 0.75f},
          {"bass",     "bass.pulse bass.pulse  bass.pulse  bass.pulse  bass.pulse bass.pulse bass.pulse bass.pulse"},
          {"arp",      "arp.16a    arp.16b     arp.16a     arp.16b     .          .          .          .", 0.6f},
          {"lead",     ".          .           .           .           motif.1    motif.2    motif.3    motif.4"},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.refrain", 0.8f},
          {"riser",    ".          .           .           .           .          .          .          riser.cut"},
         }},
        {"scene 6: towns of glass (light and dreaming)", 8,
         "Fmaj7      Am7         Bbmaj9      Cadd9       Fmaj7      Am7        Bbmaj9     Cadd9",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.7        0.75        0.75        0.8         0.8        0.8        0.85       0.85"},
          {"crash",    "crash.one  .           .           .           .          .          .          .", 0.6f},
          {"kick",     ".          .           .           .           kick.half  kick.half  kick.half  kick.main", 0.85f},
          {"snare",    ".          .           .           .           .          snare.three snare.three snare.roll", 0.6f},
          {"hat",      "hat.off    hat.off     hat.off     hat.off     hat.8      hat.8      hat.8      hat.16", 0.6f},
          {"bass",     "bass.whole bass.whole  bass.whole  bass.whole  bass.groove bass.groove bass.groove bass.groove"},
          {"arp",      "arp.8      arp.8       arp.8       arp.8       arp.8      arp.8      arp.8      arp.8", 0.7f},
          {"pluck",    ".          .           .           .           light.1    light.2    light.3    light.4"},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.line", 0.8f},
          {"riser",    ".          .           .           .           .          .          .          riser.long", 0.9f},
         }},
        {"scene 7: the tide returns (the climax: the whole motif)", 9,
         "Dm9        Bbmaj9      Fmaj7       Cadd9       Dm9        Bbmaj9     Fmaj7      Cadd9      A7sus>A7",
         {
          {"pad",      "-          -           -           -           -          -          -          -          -"},
          {"pad.tone", "0.85       0.85        0.9         0.9         0.95       0.95       1          1          0.9"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .          .", 0.9f},
          {"kick",     "kick.main  kick.main   kick.main   kick.main2  kick.main  kick.main  kick.main  kick.main2 kick.push"},
          {"snare",    "snare.back snare.back  snare.back  snare.ghost snare.back snare.back snare.back snare.ghost snare.roll", 0.85f},
          {"hat",      "hat.16     hat.16      hat.16      hat.16      hat.16     hat.16     hat.16     hat.16     hat.16", 0.8f},
          {"ohat",     ".          .           .           .           ohat.off   ohat.off   ohat.off   ohat.off   .", 0.45f},
          {"bass",     "bass.groove bass.groove bass.groove bass.groove2 bass.groove bass.groove bass.groove bass.groove2 bass.pulse"},
          {"lead",     "motif.1    motif.2     motif.3     motif.4b    motif.1    motif.2    motif.3    motif.4    motif.turn"},
          {"arp",      "arp.16a    arp.16b     arp.16a     arp.16b     arp.16a    arp.16b    arp.16a    arp.16b    arp.16a", 0.5f},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.refrain .", 0.8f},
          {"riser",    ".          .           .           .           .          .          .          .          riser.cut"},
         }},
        {"scene 8: ruins in the dusk (dark, sparse)", 8,
         "Gm9        Ebmaj9      Dm9         A7sus>A7    Gm9        Ebmaj9     Dm9        A7sus>A7",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.4        0.4         0.45        0.45        0.5        0.5        0.55       0.65"},
          {"boom",     "boom.one   .           .           .           .          .          .          .", 0.9f},
          {"crash",    "crash.one  .           .           .           .          .          .          .", 0.6f},
          {"kick",     "kick.one   kick.one    kick.one    kick.one    kick.one   kick.one   kick.half  kick.half", 0.8f},
          {"snare",    ".          .           .           .           .          .          snare.three snare.fill", 0.5f},
          {"hat",      ".          .           .           .           hat.off    hat.off    hat.off    hat.8", 0.4f},
          {"bass",     "bass.whole bass.whole  bass.whole  bass.whole  bass.dark  bass.dark  bass.dark  bass.dark"},
          {"pluck",    "dark.1     dark.2      dark.3      dark.4      .          .          .          .", 0.8f},
          {"lead",     ".          .           .           .           dark.1     dark.2     dark.3     dark.4", 0.8f},
          {"lead.tone","0.3        ~           ~           ~           ~          ~          ~          0.6"},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.line", 0.7f},
          {"riser",    ".          .           .           .           .          .          .          riser.cut"},
         }},
        {"scene 9: when the glow ends (building towards the greetings)", 8,
         "Dm9        Bbmaj9      Fmaj7       Cadd9       Dm9        Bbmaj9     Fmaj7      Cadd9",
         {
          {"pad",      "-          -           -           -           -          -          -          -"},
          {"pad.tone", "0.5        0.55        0.6         0.65        0.75       0.8        0.85       0.95"},
          {"crash",    "crash.one  .           .           .           crash.one  .          .          .", 0.7f},
          {"kick",     "kick.one   kick.one    kick.half   kick.half   kick.main  kick.main  kick.main  kick.four"},
          {"snare",    ".          .           snare.three snare.three snare.back snare.back snare.back snare.roll", 0.8f},
          {"hat",      "hat.8      hat.8       hat.8       hat.8       hat.16     hat.16     hat.16     hat.16", 0.7f},
          {"bass",     "bass.groove bass.groove bass.groove bass.groove bass.groove bass.groove bass.groove bass.pulse"},
          {"lead",     "motif.1    motif.2     motif.3     motif.4     motif.1    motif.2    motif.3    motif.4b"},
          {"lead.tone","0.6        ~           ~           ~           ~          ~          ~          1"},
          {"arp",      ".          .           .           .           arp.16a    arp.16b    arp.16a    arp.16b", 0.45f},
          {"bell",     ".          bell.line   .           bell.line   .          bell.line  .          bell.refrain", 0.8f},
          {"riser",    ".          .           .           .           .          .          .          riser.long", 0.9f},
         }},
        {"scene 10: greetings (the bright arpeggio, a name on every triplet)", 4,
         "Fmaj7      Cadd9       Bbmaj9      Cadd9",
         {
          {"pad",      "-          -           -           -"},
          {"pad.tone", "1          1           1           0.9"},
          {"crash",    "crash.one  .           crash.one   ."},
          {"kick",     "kick.four  kick.four   kick.four   kick.main"},
          {"snare",    "snare.back snare.back  snare.back  snare.fill", 0.8f},
          {"hat",      "hat.16     hat.16      hat.16      hat.16", 0.8f},
          {"ohat",     "ohat.off   ohat.off    ohat.off    ohat.off", 0.5f},
          {"bass",     "bass.groove2 bass.groove2 bass.groove2 bass.groove2"},
          {"arp",      "arp.tri    arp.tri2    arp.tri     arp.tri2"},
          {"pluck",    "pluck.counter pluck.answer pluck.counter pluck.answer", 0.7f},
          {"riser",    ".          .           .           riser.cut"},
         }},
        {"scene 11: credits (slow outro, silence at 264 s)", 9,
         "Dm9        Bbmaj9      Fmaj7       Cadd9       Dm9        Bbmaj9     Gm9        A7sus>A7   Dm9",
         {
          {"pad",      "-          -           -           -           -          -          -          -          -"},
          {"pad.tone", "0.6        0.55        0.5         0.5         0.45       0.4        0.35       0.3        0.25  0.15"},
          {"pad.vol",  "1          1           1           1           0.95       0.85       0.7        0.5        0.3   0"},
          {"boom",     "boom.one   .           .           .           .          .          .          .          ."},
          {"crash",    "crash.one  .           .           .           .          .          .          .          ."},
          {"bass",     "bass.whole bass.whole  bass.whole  bass.whole  bass.whole bass.whole bass.whole bass.whole bass.whole", 0.8f},
          {"bass.vol", "1          1           1           1           0.9        0.8        0.6        0.4        0.25  0"},
          {"bell",     "slow.1     slow.2      slow.3      slow.4      slow.1     slow.2     .          .          bell.last", 0.8f},
          {"bell.vol", "1          ~           ~           ~           ~          ~          ~          ~          0.6   0.3"},
          {"arp",      "arp.8      arp.8       arp.8       arp.8       arp.8      .          .          .          .", 0.4f},
          {"arp.vol",  "1          ~           ~           ~           0.5        0.3        0.3        0.3        0.3"},
         }},
    };
    // The pad row has a P in the first bar of scene 1 and a "-" in every other bar of every
    // section, so the later sections depend on what comes before them. If another section is put
    // first, the P has to move with the opening. The caller gets a reference to the one shared
    // list, which stays valid after the call.
    return kSections;
}

// Lists the time in seconds at which each section starts, plus the end of the last one, so there
// is one more entry than there are sections. With 3 s bars the list is 0, 27, 51, 75, 102, 126,
// 150, 177, 201, 225, 237, 264. Code that pairs entry i with entry i + 1 gets the start and end of
// section i, and must stop one short of the end of the list.
std::vector<double> SectionBoundaries() {
    // The leading 0 is the start of the first section, and it also gives out.back() something to
    // read on the first pass of the loop.
    std::vector<double> out{0.0};
    // Each new entry is the previous boundary plus this section's length: scene 1 has 9 bars, so 0
    // + 27 = 27, and scene 2 has 8, so 27 + 24 = 51.
    for (const Section& s : Sections()) out.push_back(out.back() + s.bars * kBarSeconds);
    // The final entry is the sum of all the sections: 88 bars, or 264 s. If there were no
    // sections, the list would hold just the 0.
    return out;
}

// Writes the static balance into an arrangement that already has its notes. It overwrites level,
// sends and duck but does not touch the volume and tone lanes, so automation already in the tracks
// survives. It has to run before Mix, which otherwise would use the TrackSettings defaults: level
// 1 with no sends and no ducking. On the master it sets the gain and ceiling only; the delay and
// reverb keep the MasterSettings defaults. The default delay of 0.5625 s equals three sixteenths
// at 80 BPM (3 * 0.1875), so a new tempo would need a new delay time.
void ApplyMix(Arrangement& a, MasterSettings& master) {
    struct Strip {
        Instrument track;
        // The rows below are filled by position and these four are all plain floats, so two
        // swapped columns still compile. Keep this order and the table's columns the same.
        float level, reverb, delay, duck;
    };
    // Levels are linear and the sends are taken after the level: the bell at 0.8 with a reverb
    // send of 0.45 feeds 0.36 of its signal to the reverb. Duck is the share of gain lost when a
    // kick hits at velocity 1, so the pad drops from 0.55 to 0.55 * 0.65 = about 0.36 and recovers
    // as the mixer's duck envelope decays. The order of the rows does not matter, but if an
    // instrument appeared twice the later row would win, and one left out would keep the settings
    // it came with.
    static const Strip kStrips[] = {
        {Instrument::Pad,       0.55f,  0.35f, 0.05f, 0.35f},
        {Instrument::Bass,      0.7f,   0.02f, 0.0f,  0.3f},
        {Instrument::Lead,      0.75f,  0.3f,  0.25f, 0.0f},
        {Instrument::Bell,      0.8f,   0.45f, 0.3f,  0.0f},
        {Instrument::Pluck,     0.8f,  0.3f,  0.35f, 0.1f},
        {Instrument::Arp,       0.7f,  0.25f, 0.4f,  0.2f},
        {Instrument::Kick,      0.9f,  0.03f, 0.0f,  0.0f},
        {Instrument::Snare,     0.8f,   0.25f, 0.0f,  0.0f},
        {Instrument::ClosedHat, 0.7f,   0.1f,  0.0f,  0.0f},
        {Instrument::OpenHat,   0.45f, 0.15f, 0.0f,  0.0f},
        {Instrument::Crash,     0.6f,  0.3f,  0.0f,  0.0f},
        {Instrument::Riser,     0.5f,  0.25f, 0.0f,  0.0f},
        {Instrument::Boom,      0.7f,  0.2f,  0.0f,  0.0f},
    };
    for (const Strip& s : kStrips) {
        // The enum value is the track index. Mix uses the same cast when it routes a note, so each
        // strip lands on the track that its instrument renders into. An instrument used here must
        // have a value below kInstrumentCount.
        TrackSettings& t = a.tracks[int(s.track)];
        // This is the fixed part of the track's gain; the mixer multiplies it by the volume lane
        // for each block, so a lane value of 1 means exactly this level.
        t.level = s.level;
        t.reverbSend = s.reverb;
        t.delaySend = s.delay;
        // Has an effect only while the duck envelope from a kick is still up. After 0.22 s a pad
        // dip of 35% has shrunk to about 13%.
        t.duck = s.duck;
    }
    // About -3 dB, applied to the summed mix ahead of the limiter. Raising it drives the limiter
    // harder, since the ceiling below still bounds the peaks, so a louder mix is also a more
    // compressed one.
    master.gain = 0.7f;
    master.ceiling = 0.708f;  // -3 dBFS: leaves room for the codec's overshoot
}

}  // namespace music
