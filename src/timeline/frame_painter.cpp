// The frame painter: clear, save the GL state, draw, restore.
#include "timeline/frame_painter.h"

#include <GL/gl.h>

namespace driftmark {

bool PaintFrame(const std::function<bool()>& draw) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const bool finished = draw();
    glPopAttrib();
    glPopMatrix();
    return finished;
}

}  // namespace driftmark
