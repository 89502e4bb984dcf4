// The show's texts, exactly as written for the scenes. Each line's length is fixed by
// the layout of its scene; tests/unit/content_texts_test.cpp holds those lengths.
#include "shows/driftmark/texts.h"

namespace driftmark {

namespace content {

// Fixed tables of string literals are read through three lookups that count from 1 and check their
// range. The lookups return an empty string instead of null for a number outside the table, so
// scenes can fill five-entry text blocks without testing each number. The literals live as long as
// the program, so the returned pointers may be kept.
const char* const kRefrain = "we drift, we remain";

namespace {

// Empty entries are written out as "" on purpose: an entry left out of the initialiser would be a
// null pointer, which PoemLine would pass on.
const char* const kPoem[kPoemScenes][kPoemEntries] = {
    {" from salt", "and stone", "a mark made", "", ""},
    {"I left home", "before the rivers", "woke in spring", "and the peaks", ""},
    {"lights under water", "glow without fire", "count our hours", kRefrain, kRefrain},
    {"in old temples,", "the walls recall,", "what we forgot", "dusk keeps a watch", ""},
    {"pillars of light", "rise where none were", "and scatter", kRefrain, ""},
    {"towns of glass", "sleep beneath the noise", "and dream", "of the ones who built", ""},
    {"the tide returns", "cold water over the ridge", "carrying all our names", kRefrain,
     kRefrain},
    {"ruins in the dusk", "still hold a warm", "light of day,", "a breath held so long", ""},
    {"and when the glow ends", "a shape still waits in the dark", "the mark we set", kRefrain,
     kRefrain},
};

}  // namespace

// Scene 10 takes these in runs of five, each going down half a column: "saltmarsh" to "nightjar"
// fill rows 1 to 5 of the first column and "inkwell" heads the second. Inserting a name shifts all
// later ones.
const char* const kGreetings[kGreetingCount] = {
    "saltmarsh",   "lowtide",    "paperkite",  "halflight",  "nightjar",   "inkwell",
    "glasshouse",  "emberlane",  "foxfire",    "tidewater",  "quietzone",  "wirebird",
    "northpier",   "brinewood",  "dunelight",  "kestrel",    "lanternfish", "mothlight",
    "cindermoor",  "amberhall",  "greyfield",  "irisloop",   "juniperhill", "meridian7",
    "octalbloom",  "redfern",    "tessellate", "umbra & co", "vantage pt", "wavecrest",
    "yonderly",    "zeroline",   "coldharbour", "driftwood", "echo bay",   "fieldnoise",
    "hollowpine",  "kilnworks",  "mistral",    "starling",
};

const char* const kCredits[kCreditCount] = {
    "code: our own crew",
    "sequencer: in the old tracker manner.",
    "quaternions: thanks to the math classic",
    "3ds loader: thanks to the file format doc",
    "sound: libvorbis and sdl2",
    "poem: written by us.",
    "music: made by our own synth.",
    "3d models: built in code",
    "2d art: made in code too",
    "textures: generated from noise, live",
    "driftmark crew in 2026",
    "thanks for watching!",
};

const char* const kDialogCredit = "(c) 2026";

// PoemLine(3, 4) reads kPoem[2][3], the refrain; PoemLine(3, 6) gives "".
const char* PoemLine(int scene, int entry) {
    if (scene < 1 || scene > kPoemScenes || entry < 1 || entry > kPoemEntries) return "";
    return kPoem[scene - 1][entry - 1];
}

const char* Greeting(int number) {
    return (number >= 1 && number <= kGreetingCount) ? kGreetings[number - 1] : "";
}

// Scene 11 asks for numbers 1 to 15 to fill its three blocks; 13 to 15 fall past the table and
// come back as "".
const char* Credit(int number) {
    return (number >= 1 && number <= kCreditCount) ? kCredits[number - 1] : "";
}

}  // namespace content

}  // namespace driftmark
