// Sequencer and scene dispatcher: reads the timeline script, follows the music clock one
// row per frame at most, runs the current row's scene and draws the frame overlay.
#include "timeline/sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/data_tree.h"
#include "core/frame_clock.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "platform/file_system.h"
#include "timeline/fps_counter.h"
#include "timeline/glf_font.h"
#include "timeline/music.h"
#include "timeline/show.h"

namespace driftmark {

SequencerState sequencer;

namespace {

const char* const kScriptFile = content::kScriptFile;
const char* const kArialFontFile = content::kArialFontFile;

constexpr int32_t kTypeEnd = 0;
constexpr int32_t kTypeRestartMusic = -2;
constexpr int32_t kTypeNothing = -1;  // a row that only shows the frame, by design
constexpr const char* kMarksWord = "marks";

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads one decimal integer the way "%d" does (leading white space, optional sign,
// digits), clamping values beyond 32 bits instead of overflowing. False when no number
// stands at the read position; `value` is then left as it was and `stop` (if given)
// is what stood there instead (EOF at the end of the file).
bool ReadInt(FILE* file, int32_t& value, int* stop = nullptr) {
    int c;
    do c = std::fgetc(file);
    while (c != EOF && std::isspace(c));
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(file);
    }
    if (c == EOF || !std::isdigit(c)) {
        if (stop) *stop = c;
        return false;
    }
    int64_t magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, file);
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) signedValue = INT32_MAX;
    if (signedValue < INT32_MIN) signedValue = INT32_MIN;
    value = static_cast<int32_t>(signedValue);
    return true;
}

// Where the reading of the rows stopped, when something other than an end row or the
// end of the file between two rows stopped it.
struct EarlyStop {
    int row = -1;     // index; -1 when the script ended as its format says
    int fields = 0;   // numbers of that row that were read
    int stop = EOF;   // what stood where the next number should have
};

// Reads time, param1, param2, type; a field that does not parse ends the row there.
// Returns how many fields were read; `stop` is what stood in the way of the next one.
int ReadRow(FILE* file, SequenceEntry& row, int& stop) {
    int32_t* const fields[] = {&row.time, &row.param1, &row.param2, &row.type};
    int read = 0;
    for (int32_t* field : fields) {
        if (!ReadInt(file, *field, &stop)) break;
        ++read;
    }
    return read;
}

bool ReadRows(FILE* file, EarlyStop& early) {
    for (auto& row : sequencer.rows) row = SequenceEntry{};
    for (int index = 0;; ++index) {
        // The end row must fit in the table: a script without one in its first
        // kSequenceRows rows is refused rather than run past the table.
        if (index == kSequenceRows) return false;
        int stop = EOF;
        const int fields = ReadRow(file, sequencer.rows[index], stop);
        if (fields < 4 && (stop != EOF || fields > 0)) early = EarlyStop{index, fields, stop};
        if (sequencer.rows[index].type == kTypeEnd) return true;
    }
}

// Whether the next word is the one that opens the mark lists. What follows the end
// row without it is not read, as before there were marks.
bool MarkListsFollow(FILE* file) {
    int c;
    do c = std::fgetc(file);
    while (c != EOF && std::isspace(c));
    for (const char* word = kMarksWord; *word; ++word, c = std::fgetc(file))
        if (c != *word) return false;
    return c == EOF || std::isspace(c);
}

// One mark list after the end row. False for a list that breaks the limits or stops
// half way; `more` is false where no number starts another list (the script's end).
bool ReadMarkList(FILE* file, bool& more) {
    int32_t number = 0;
    more = ReadInt(file, number);
    if (!more) return true;
    int32_t count = -1;
    if (number < 1 || number > kMarkLists || !ReadInt(file, count) || count < 0 || count > kRowMarks)
        return false;
    MarkList& list = sequencer.markLists[number - 1];
    if (list.defined) return false;
    list.defined = true;
    list.count = count;
    for (int i = 0; i < count; ++i)
        if (!ReadInt(file, list.marksUs[i])) return false;
    return true;
}

bool ReadMarkLists(FILE* file) {
    for (auto& list : sequencer.markLists) list = MarkList{};
    if (!MarkListsFollow(file)) return true;
    for (bool more = true; more;)
        if (!ReadMarkList(file, more)) return false;
    return true;
}

// The index of the end row (the last slot holds one when reading succeeded).
int EndRow() {
    int end = 0;
    while (end < kSequenceRows - 1 && sequencer.rows[end].type != kTypeEnd) ++end;
    return end;
}

std::string RowWarning(int index, const std::string& what) {
    return std::string(kScriptFile) + ", row " + std::to_string(index + 1) + ": " + what;
}

std::string Quoted(int c) {
    char text[16];
    if (std::isprint(c)) std::snprintf(text, sizeof text, "'%c'", c);
    else std::snprintf(text, sizeof text, "byte 0x%02X", c & 0xFF);
    return text;
}

void WarnEarlyStop(const EarlyStop& early, std::vector<std::string>& warnings) {
    if (early.row < 0) return;
    const std::string why = early.stop == EOF
        ? "the file ends after " + std::to_string(early.fields) + " of its 4 numbers"
        : Quoted(early.stop) + " stands where number " + std::to_string(early.fields + 1) + " of 4 should";
    warnings.push_back(RowWarning(early.row, why + "; the script ends there, as at an end row"));
}

// A mark later than its row lasts keys a line or a cut the row never reaches: the
// scene moves on first. One warning for the row, naming its first such mark. A mark
// less than a frame (at 60 fps) past the end is a fade timed to end on the cut, which
// the row's last frame shows all but finished, as driftmark's title fades.
constexpr int64_t kMarkPastEndSlackUs = 1000000 / 60;

void WarnMarksPastEnd(int index, std::vector<std::string>& warnings) {
    const SceneRow row = SceneRowAt(index);
    const int64_t endUs = int64_t{row.lengthMs} * 1000;
    for (int mark = 0; mark < row.markCount; ++mark) {
        if (row.marksUs[mark] <= endUs + kMarkPastEndSlackUs) continue;
        warnings.push_back(RowWarning(index, "mark " + std::to_string(mark + 1) + " of list " +
                                                 std::to_string(row.param2) + " (" +
                                                 std::to_string(row.marksUs[mark]) + " us) lies past the row's end (" +
                                                 std::to_string(row.lengthMs) + " ms); what it keys is not seen"));
        return;
    }
}

// Rows that play other than their author may think: one that ends before the row above
// (it is left on its first frame), a type the show has no scene for (it draws only the
// overlay), a mark list the script lacks (no marks), where the script has lists at all.
void WarnRows(std::vector<std::string>& warnings) {
    const bool hasLists = std::any_of(std::begin(sequencer.markLists), std::end(sequencer.markLists),
                                      [](const MarkList& list) { return list.defined; });
    const int end = EndRow();
    for (int index = 0; index < end; ++index) {
        const SequenceEntry& row = sequencer.rows[index];
        // Times after a music restart count from 0 again.
        if (index > 0 && row.type != kTypeRestartMusic && row.time < sequencer.rows[index - 1].time)
            warnings.push_back(RowWarning(index, "ends at " + std::to_string(row.time) + " ms, before row " +
                                                     std::to_string(index) + " above it (" +
                                                     std::to_string(sequencer.rows[index - 1].time) +
                                                     " ms); it lasts one frame"));
        if (row.type != kTypeRestartMusic && row.type != kTypeNothing && !SceneKindOf(row.type))
            warnings.push_back(RowWarning(index, "type " + std::to_string(row.type) + " is no scene of this show (1 to " +
                                                     std::to_string(CurrentShow().scenes.count) +
                                                     "); the row shows only the frame overlay"));
        const bool named = row.param2 >= 1 && row.param2 <= kMarkLists && sequencer.markLists[row.param2 - 1].defined;
        if (hasLists && row.param2 != 0 && !named)
            warnings.push_back(RowWarning(index, "names mark list " + std::to_string(row.param2) +
                                                     ", which the script lacks; the row has no marks"));
        if (named && row.type != kTypeRestartMusic) WarnMarksPastEnd(index, warnings);
    }
}

void RowChanged() {
    if (CurrentShow().rowChanged) CurrentShow().rowChanged();
}

// The scene's time for this frame: the frame clock, and the clock as it stood on the
// row's first frame.
void DispatchScene(const SceneKind& scene, int32_t type, float now) {
    if (type == 1 && sequencer.musicTime == 0) return;
    if (!sequencer.sceneStarted) {
        scene.init(SceneRowAt(sequencer.currentRow));
        sequencer.sceneStarted = true;
        sequencer.sceneStart = now;
    }
    scene.render(SceneTime{now, sequencer.sceneStart});
}

void DispatchRow(int32_t type, float now) {
    if (type == kTypeEnd) {
        MusicClose();
        sequencer.demoFinished = true;
    } else if (type == kTypeRestartMusic) {
        MusicSetPosition(0);
    } else if (const SceneKind* scene = SceneKindOf(type)) {
        DispatchScene(*scene, type, now);
    }
}

// One set of the swaying rails: a short top rail stepping down to the full-width one,
// and a short bottom rail stepping up, with the step near x = o.
void EmitRails(float o) {
    const float vertices[12][2] = {
        {o - 15.0f, 0.95f},   {o - 1.0f, 0.95f},    {o - 1.0f, 0.95f},   {o - 0.931f, 0.88f},
        {o - 15.0f, 0.88f},   {o + 15.0f, 0.88f},   {o + 0.931f, -0.851f}, {o + 1.0f, -0.92f},
        {o + 1.0f, -0.92f},   {o + 15.0f, -0.92f},  {o - 15.0f, -0.85f}, {o + 15.0f, -0.85f},
    };
    for (const auto& v : vertices) render::Vertex(v[0], v[1], -1.0f);
}

void DrawOverlayLines(float time) {
    float a = static_cast<float>(std::sin(2.0 * time) / 10.0);
    float b = static_cast<float>(std::sin(3.0 * time) / 20.0);
    render::LoadIdentity();
    render::Color(1.0f, 1.0f, 1.0f, 1.0f);
    render::Disable(render::Feature::Texture2D);
    render::LineWidth(2.0f);
    render::Begin(render::Primitive::Lines);
    EmitRails(a);
    EmitRails(b);
    render::End();
}

// Bars that multiply the picture by a fifth along the top and bottom edges.
void DrawOverlayBars() {
    const float grey = 1.5f - 1.3f;
    const float alpha = 1.3f * 0.5f;
    render::SetBlendFunc({render::BlendFactor::DstColor, render::BlendFactor::Zero});
    render::Enable(render::Feature::Blend);
    render::Begin(render::Primitive::Quads);
    render::Color(grey, grey, grey, alpha);
    render::Vertex(-15.0f, 0.88f, -1.0f);
    render::Vertex(-15.0f, 2.8f, -1.0f);
    render::Vertex(15.0f, 2.8f, -1.0f);
    render::Vertex(15.0f, 0.88f, -1.0f);
    render::End();
    render::Begin(render::Primitive::Quads);
    render::Color(grey, grey, grey, alpha);
    render::Vertex(-15.0f, -0.851f, -1.0f);
    render::Vertex(-15.0f, -2.8f, -1.0f);
    render::Vertex(15.0f, -2.8f, -1.0f);
    render::Vertex(15.0f, -0.851f, -1.0f);
    render::End();
}

}  // namespace

void LoadSequence() {
    File file(std::fopen(PlatformFindFileAnyCase(kScriptFile).c_str(), "r"));
    if (!file) FatalError("cant open %s!", kScriptFile);
    std::string fault;
    std::vector<std::string> warnings;
    if (!ReadSequence(file.get(), &fault, &warnings)) FatalError("%s", fault.c_str());
    for (const std::string& warning : warnings) std::fprintf(stderr, "driftmark: %s\n", warning.c_str());
}

bool ReadSequence(FILE* file, std::string* fault, std::vector<std::string>* warnings) {
    SkipByteOrderMark(file);
    std::string found;
    EarlyStop early;
    if (!ReadRows(file, early)) {
        found = std::string("Too many rows in ") + kScriptFile + "!";
    } else if (!ReadMarkLists(file)) {
        found = std::string("Bad mark list after the end row of ") + kScriptFile + "!";
    }
    if (fault) *fault = found;
    if (warnings) {
        warnings->clear();
        if (found.empty()) {
            WarnEarlyStop(early, *warnings);
            WarnRows(*warnings);
        }
    }
    return found.empty();
}

int32_t AdvanceSequence() {
    sequencer.musicTime = MusicGetTime();
    // The last slot is always an end row, so the row index never leaves the table.
    if (sequencer.musicTime >= sequencer.rows[sequencer.currentRow].time && sequencer.currentRow < kSequenceRows - 1) {
        sequencer.sceneStarted = false;
        RowChanged();
        ++sequencer.currentRow;
    }
    return sequencer.musicTime;
}

bool RunFrame() {
    if (!sequencer.fontsLoaded) {
        InitFonts();
        sequencer.arialFont.Load(kArialFontFile, 0);
        sequencer.fontsLoaded = true;
        sequencer.sceneStarted = false;
    }
    AdvanceSequence();
    DispatchRow(sequencer.rows[sequencer.currentRow].type, frameClock.frameTime);
    if (CurrentSettings().showFps) {
        render::SetBlendFunc({render::BlendFactor::One, render::BlendFactor::One});
        render::Enable(render::Feature::Blend);
        DrawFpsCounter(frameClock.frameTime);
    }
    if (CurrentShow().frameRails) {
        DrawOverlayLines(frameClock.frameTime);
        DrawOverlayBars();
    }
    return sequencer.demoFinished;
}

void RestartSequence() {
    sequencer.currentRow = 0;
    sequencer.musicTime = 0;
    sequencer.sceneStarted = false;
    sequencer.demoFinished = false;
    RowChanged();
    RewindScenes();
}

void RewindScenes() {
    for (const SceneKind* scene : CurrentShow().scenes)
        if (scene->rewind) scene->rewind();
}

int32_t ShowEndMs() {
    int end = 0;
    while (end < kSequenceRows && sequencer.rows[end].type != kTypeEnd) ++end;
    return end > 0 ? sequencer.rows[end - 1].time : 0;
}

int ScriptRowCount() { return EndRow(); }

std::string DescribeRow(int row) {
    const int32_t type = row >= 0 && row < kSequenceRows ? sequencer.rows[row].type : kTypeEnd;
    const std::string text = "row " + std::to_string(row + 1) + " - ";
    if (const SceneKind* scene = SceneKindOf(type)) return text + "scene " + std::to_string(type) + " " + scene->name;
    if (type == kTypeEnd) return text + "end";
    if (type == kTypeRestartMusic) return text + "music restart";
    if (type == kTypeNothing) return text + "nothing";
    return text + "type " + std::to_string(type) + ", no scene";
}

int CurrentSceneType() {
    if (sequencer.currentRow < 0 || sequencer.currentRow >= kSequenceRows) return 0;
    const int32_t type = sequencer.rows[sequencer.currentRow].type;
    return SceneKindOf(type) ? type : 0;
}

SceneRow SceneRowAt(int row) {
    if (row < 0 || row >= kSequenceRows) return SceneRow{};
    const SequenceEntry& entry = sequencer.rows[row];
    // Times are any 32-bit values a script holds: the difference is taken wide and
    // clamped, as a length that does not fit means nothing better.
    const int64_t start = row > 0 ? sequencer.rows[row - 1].time : 0;
    const int64_t length = std::clamp<int64_t>(int64_t{entry.time} - start, INT32_MIN, INT32_MAX);
    SceneRow scene{static_cast<int32_t>(length), entry.param1, entry.param2};
    if (entry.param2 >= 1 && entry.param2 <= kMarkLists) {
        const MarkList& list = sequencer.markLists[entry.param2 - 1];
        scene.markCount = list.count;
        std::copy(list.marksUs, list.marksUs + list.count, scene.marksUs);
    }
    return scene;
}

SceneRow FirstSceneRow(int sceneType) {
    for (int row = 0; row < kSequenceRows && sequencer.rows[row].type != kTypeEnd; ++row)
        if (sequencer.rows[row].type == sceneType) return SceneRowAt(row);
    return SceneRow{};
}

float SceneStartSeconds(int sceneType) {
    for (int row = 0; row < kSequenceRows && sequencer.rows[row].type != kTypeEnd; ++row)
        if (sequencer.rows[row].type == sceneType) return row > 0 ? static_cast<float>(sequencer.rows[row - 1].time) / 1000.0f : 0.0f;
    return 0.0f;
}

}  // namespace driftmark
