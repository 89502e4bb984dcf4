// The pattern book: every one-bar pattern the sections use, by name. The notation is
// described in score.h. Drum grids are 16 sixteenths unless written otherwise.
#include "music/score.h"

namespace music {

const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> kPatterns = {
        // ---- kick --------------------- 1...2...3...4...
        {"kick.one",                     "x... .... .... ...."},
        {"kick.half",                    "x... .... ..x. ...."},
        {"kick.main",                    "x... ...x ..x. ...."},
        {"kick.main2",                   "x... ...x ..x. .o.."},
        {"kick.four",                    "x... x... x... x..."},
        {"kick.push",                    "x... ...x ..x. x.xo"},
        // ---- snare -------------------
        {"snare.back",                   ".... x... .... x..."},
        {"snare.ghost",                  ".... x..g ..g. x..."},
        {"snare.three",                  ".... .... x... ...."},
        {"snare.fill",                   ".... x... ..o. xoxx"},
        {"snare.roll",                   "3.4.5.6. 7788 99xx"},
        // ---- hats --------------------
        {"hat.8",                        "x.o. x.o. x.o. x.o."},
        {"hat.16",                       "xgog xgog xgog xgoo"},
        {"hat.off",                      "..x. ..x. ..x. ..x."},
        {"ohat.off",                     "..x. ..x. ..x. ..x."},
        {"ohat.last",                    ".... .... .... ..x."},
        // ---- crash, swells and impacts
        {"crash.one",                    "x... .... .... ...."},
        {"riser.cut",                    ".... .... x--- ----"},
        {"riser.long",                   "x--- ---- ---- ----"},
        {"riser.title",                  "..x- ---- --.. ...."},
        {"boom.one",                     "x... .... .... ...."},
        {"boom.title",                   ".... .... ..x. ...."},

        // ---- bass (chord-relative) ---- R = the chord's bass note, 5 = its fifth
        {"bass.whole",  "R"},
        {"bass.groove", "R - - - - - - R - - R - - - 5 -"},
        {"bass.groove2","R - - - - - - R - - R+ - - R - -"},
        {"bass.pulse",  "R . R R . R R . R . R R . R R+ ."},
        {"bass.dark",   "R - - - - - - - - - - - 5 - - -"},

        // ---- the motif, over Dm9 | Bbmaj9 | Fmaj7 | Cadd9 (eighths) ----
        {"motif.1",     "D5 - - C5 D5 - F5 -"},
        {"motif.2",     "E5 - - D5 A4 - - -"},
        {"motif.3",     "D5 - - C5 D5 - A5 -"},
        {"motif.4",     "G5 - - E5 D5 - - -"},
        {"motif.4b",    "G5 - F5 E5 D5 - C5 -"},
        {"motif.turn",  "E5 - - D5 C#5 - - -"},
        // the motif at half speed, for the credits (two bars per bar of the motif)
        {"slow.1",      "D5 - - - - - C5 -"},
        {"slow.2",      "D5 - - - F5 - - -"},
        {"slow.3",      "E5 - - - - - D5 -"},
        {"slow.4",      "A4 - - - - - - -"},
        // ---- its dark answer, over Gm9 | Ebmaj9 | Dm9 | A7sus>A7 ----
        {"dark.1",      "D5 - - C5 Bb4 - A4 -"},
        {"dark.2",      "G4 - - F4 G4 - Bb4 -"},
        {"dark.3",      "A4 - - - - - F4 -"},
        {"dark.4",      "E4 - - D4 C#4 - E4 -"},
        // ---- and its light form, over Fmaj7 | Am7 | Bbmaj9 | Cadd9 ----
        {"light.1",     "A5 - - G5 A5 - C6 -"},
        {"light.2",     "G5 - - E5 C5 - - -"},
        {"light.3",     "F5 - - E5 F5 - A5 -"},
        {"light.4",     "G5 - - E5 D5 - E5 -"},

        // ---- bells on the poem lines ----
        {"bell.line",   "3+ . . . 1+? . . ."},
        {"bell.refrain","G5 - - E5 D5 - - -"},
        {"bell.intro1", ". . . . . . . . A4 . . ."},  // 5 s into the show
        {"bell.intro2", "C5 . . . D5 . . . . . . ."},  // 6 s and 7 s
        {"bell.title",  ". . . . . . . . . . D5,A5! . . . . ."},  // 10.875 s: the title
        {"bell.last",   "D5,A5 - - - - - - -"},

        // ---- arpeggios and plucks (chord-relative, + = octave up) ----
        {"arp.8",       "0+ 2+ 3+ 1++ 0++ 3+ 2+ 1+"},
        {"arp.16a",     "0+ 1+ 2+ 3+ 1+ 2+ 3+ 0++ 2+ 3+ 0++ 1++ 3+ 0++ 1++ 2++"},
        {"arp.16b",     "2++ 1++ 0++ 3+ 1++ 0++ 3+ 2+ 0++ 3+ 2+ 1+ 3+ 2+ 1+ 0+"},
        {"arp.tri",     "0+ 1+ 2+ 3+ 0++ 1++ 2++ 3++ 2++ 1++ 0++ 3+"},
        {"arp.tri2",    "1+ 2+ 3+ 0++ 1++ 2++ 3++ 0+++ 3++ 2++ 1++ 0++"},
        {"pluck.counter","3+ . 2+ . . 3+ 1+ ."},
        {"pluck.answer", ". . 1+ . 3+ . 2+ 0+"},
    };
    return kPatterns;
}

}  // namespace music
