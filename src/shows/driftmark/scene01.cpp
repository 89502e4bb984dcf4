// Scene 1, the opening: the sculpture spins slowly around the viewer while its colour
// rises from black, three lines appear, the masked title fades in with a noise glow,
// holds and fades out, and the next scene's still fades in over everything.
#include "animation/text_block.h"
#include "graphics/render/immediate.h"
#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "shows/driftmark/data_manifest.h"
#include "shows/driftmark/scene_common.h"
#include "shows/driftmark/screen_effects.h"
#include "shows/driftmark/texts.h"
#include "timeline/show.h"

namespace driftmark {

namespace {

// What this kind owns: its resources, which the loader fills through the tables
// below, and what it keeps from frame to frame.
struct Own {
    MaskedImage title;
    TextBlock textBlock;
    Keyframe pictureTrack[4];  // title picture and noise glow; rotation = colour
    Keyframe overlayTrack[2];  // the closing still
    Keyframe scratch;
} own;

const ImageFile kOwnImages[] = {
    {&own.title, content::kTitlePicture.face, content::kTitlePicture.mask},
};

// The row's marks: its five text lines start at marks 0 to 4; the title fades in from
// mark 5 to full at 6, holds to 7 and is gone at 8.
constexpr int kTitleMarks = 5;

void Init(const SceneRow& row) {
    const float cut = CutMs(row);
    const float titleColors[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        float c = titleColors[i];
        SetColorKey(own.pictureTrack[i], own.scratch, row.MarkMs(kTitleMarks + i), -0.05f, 0, 0.5f, c, c, c);
    }
    SetColorKey(own.overlayTrack[0], own.scratch, cut - 1000, 0, 0, 0, 0, 0, 0);
    SetColorKey(own.overlayTrack[1], own.scratch, cut, 0, 0, 0, 1, 1, 1);

    using content::PoemLine;
    own.textBlock.Setup(row.MarkMs(0), 10, 0, -3, PoemLine(1, 1),
                    row.MarkMs(1), 10, 0, -3, PoemLine(1, 2),
                    row.MarkMs(2), 10, 0, -3, PoemLine(1, 3),
                    row.MarkMs(3), 10, 0, -3, PoemLine(1, 4),
                    row.MarkMs(4), 10, 0, -3, PoemLine(1, 5),
                    1000);
}

void Render(const SceneTime& time) {
    const float e = time.now - time.sceneStart;

    // Until the title fades in (and once it has faded out), its mask at opacity 0
    // blacks out the whole screen: the sculpture beneath would be drawn for nothing.
    own.title.AdvanceTrack(own.pictureTrack, 3, 0, time);
    if (!own.title.HidesScreen()) {
        render::Enable(render::Feature::DepthTest);
        render::PushMatrix();
        render::Color(e / 30, e / 30, e / 30, e / 50);
        render::Translate(0, 0, -e / 500);
        render::Rotate(90, 1, 0, 0);
        render::Rotate(time.now * 5, 0, 1, 0);  // the spin follows the show clock
        render::Disable(render::Feature::Blend);
        RenderClosedModel(FindModel(content::kSculptureModel));
        render::PopMatrix();
    }

    render::PushMatrix();
    own.title.Draw();
    own.textBlock.DrawPlain(time);
    DrawNoiseOverlay(own.pictureTrack, 3, time);
    render::PopMatrix();

    DrawImageTrack(FindImage(content::SceneFiles<2>().still), own.overlayTrack, time);
}

void Rewind() {
    own.textBlock.Rewind();
    own.title.RewindTrack();
}

}  // namespace

extern const SceneKind openingScene = {
    "opening", Init, Render, Rewind,
    {{}, kOwnImages, {}, {}, {}},
};

}  // namespace driftmark
