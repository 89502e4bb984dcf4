// The frame painter: clear, save the state, draw, restore.
#include "timeline/frame_painter.h"

#include "graphics/render/matrix.h"
#include "graphics/render/state.h"
#include "graphics/render/target.h"

namespace driftmark {

bool PaintFrame(const std::function<bool()>& draw) {
    render::Clear(true, true);
    render::PushMatrix();
    render::PushState();
    const bool finished = draw();
    render::PopState();
    render::PopMatrix();
    return finished;
}

}  // namespace driftmark
