// Sequencer and scene dispatcher: the timeline script, read once, and the per-frame
// dispatch of the music clock to the scenes, with the frame overlay.
#pragma once

#include "timeline/glf_font.h"
#include "timeline/show.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace driftmark {

// One row of "./data/script/sequencer.ini".
struct SequenceEntry {
    int32_t time = 0;    // music time (ms) at which the row ends
    int32_t param1 = 0;  // handed to the row's scene (SceneRow); the show says what they mean
    int32_t param2 = 0;
    int32_t type = 0;    // 0 end, 1..N the show's scene kind N, -2 restart the music,
                         // others nothing
};

constexpr int kSequenceRows = 256;

// After its end row, where rows are no longer read, a script may hold mark lists, opened
// by the word "marks": each is its number (1..kMarkLists), how many marks it has
// (0..kRowMarks), then the marks, microseconds into the scene. A row names its list by
// its second parameter, so rows that share their lines' cues share one list; a row
// whose second parameter names no list (0, or a number the script has no list for, as
// in scripts that use the parameter for something else) has no marks.
constexpr int kMarkLists = 64;
struct MarkList {
    bool defined = false;
    int32_t count = 0;
    int32_t marksUs[kRowMarks] = {};
};

// Sequencer state, written by LoadSequence, AdvanceSequence and RunFrame. One record,
// so a test starts the sequencer afresh with `sequencer = SequencerState();`. Code
// outside the timeline reads it as `sequencer.field`.
struct SequencerState {
    SequenceEntry rows[kSequenceRows];
    MarkList markLists[kMarkLists];  // list n is markLists[n - 1]
    int32_t currentRow = 0;
    int32_t musicTime = 0;
    bool sceneStarted = false;
    float sceneStart = 0.0f;  // frame time of the current row's first frame
    bool demoFinished = false;
    bool fontsLoaded = false;
    // Loaded with the fonts but never drawn; its sheet goes into the default texture
    // object (so a fresh record holds no GL object of its own).
    GlfFont arialFont;
};
extern SequencerState sequencer;

// Reads "./data/script/sequencer.ini" (first loading stage), found in any case, after a
// UTF-8 byte-order mark if it has one. Fatal when the file is missing, holds more than
// kSequenceRows rows before its end row, or has a mark list that breaks the limits
// above. Rows that will not play as they read (see ReadSequence) are played as read,
// each with one warning line on stderr.
void LoadSequence();
// The reading half of LoadSequence, from an open file into rows and mark lists: false
// when the script is refused, with `fault` (if given) saying why (the caller makes it
// fatal). When it is read, `warnings` (if given) gets one line per row that ends before
// the row above it, has a type the show has no scene for (other than -1 and -2),
// names a mark list the script lacks while it has some, or has a mark later than the
// row lasts by more than a frame at 60 fps (the first such mark), and one for text
// that ended the rows before an end row (a non-number, or a file cut in the middle of
// a row).
bool ReadSequence(FILE* file, std::string* fault = nullptr, std::vector<std::string>* warnings = nullptr);

// Reads the music time and moves to the next row when the current row's time has been
// reached (at most one row per frame); returns musicTime.
int32_t AdvanceSequence();

// Renders one frame of the timeline; true once the end row has been reached.
bool RunFrame();

// Back to the first row, as before the first frame (the rows and fonts stay loaded),
// with the scenes rewound, for a show that plays again.
void RestartSequence();

// Every scene kind's rewind (its camera's keys and path offset with it): the show can
// play again from its start (--loop) and look as it did the first time. A row that runs
// a scene kind a second time in one show does not rewind it: its poem has been told.
void RewindScenes();

// What the capture, the stills and the viewer ask of the timeline, so that none of
// them reads its rows.
// Music time (ms) at which the last row before the end row ends: the show's length.
int32_t ShowEndMs();
// How many rows come before the end row (the rows a viewer can start at).
int ScriptRowCount();
// The row at index `row` as a viewer is told of it: its number from 1, as the
// warnings count, and what it runs ("row 7 - scene 6 lanterns", "row 3 - music
// restart", "row 12 - end").
std::string DescribeRow(int row);
// Scene type (1..the show's kinds) of the current row; 0 on a row that runs no scene.
int CurrentSceneType();
// The row at index `row` as its scene's init receives it (its length from the row
// before, which the first row counts from 0; its marks from the list it names).
SceneRow SceneRowAt(int row);
// The first row of this scene type as its init receives it; an empty row when no row
// has that type.
SceneRow FirstSceneRow(int sceneType);
// Music time (s) at which the first row of this scene type begins (the end of the row
// before it); 0 when it is the first row or no row has that type.
float SceneStartSeconds(int sceneType);

}  // namespace driftmark
