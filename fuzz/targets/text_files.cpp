// The text readers: camera paths (.vkc) and the timeline script, through memory files.
// A refused header ends in the fatal path's exception, as in the program. A script read
// is also asked what the capture, the stills and the viewer ask of it.
#include "fuzz_support.h"
#include "targets.h"

#include "animation/camera_path.h"
#include "shows/driftmark/driftmark_show.h"
#include "timeline/sequencer.h"
#include "timeline/show.h"

using namespace driftmark;

int FuzzCameraPath(const uint8_t* data, size_t size) {
    FILE* file = FuzzMemoryFile(data, size);
    if (!file) return 0;
    static CameraPath path;  // 256 keys: kept off the stack
    // A negative header reads no keys; the camera plays an empty path as standing still.
    if (path.Read(file)) FuzzCheck(path.count >= 0 && path.count <= CameraPath::kCapacity, "key count in range");
    std::fclose(file);
    return 0;
}

int FuzzTimeline(const uint8_t* data, size_t size) {
    FILE* file = FuzzMemoryFile(data, size);
    if (!file) return 0;
    // The rows are read against the program's show, as its scene kinds bound them.
    UseShow(DriftmarkShow());
    const int kinds = CurrentShow().scenes.count;
    if (ReadSequence(file)) {
        ShowEndMs();
        for (int type = 0; type <= kinds + 1; ++type) SceneStartSeconds(type);
        for (sequencer.currentRow = 0; sequencer.currentRow < kSequenceRows; ++sequencer.currentRow) {
            const int type = CurrentSceneType();
            FuzzCheck(type >= 0 && type <= kinds, "scene type in range");
            const SceneRow row = SceneRowAt(sequencer.currentRow);
            FuzzCheck(row.markCount >= 0 && row.markCount <= kRowMarks, "mark count in range");
            for (int mark = 0; mark <= row.markCount; ++mark) row.MarkMs(mark);
        }
        sequencer.currentRow = 0;
    }
    std::fclose(file);
    return 0;
}
