// Masked images: the quad, the two blending passes and the key track.
#include "graphics/masked_image.h"

#include "core/app_state.h"
#include "core/log.h"

namespace {

// What the picture's display list sets before its quad; also set when the quad is
// skipped, so what follows in the frame sees the same state.
void SetPictureState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace

void MaskedImage::Load(float x, float y, float z, float width, float height,
                       const char* facePath, const char* maskPath) {
    float left = x - width / 2.0f;
    float bottom = y - height / 2.0f;
    face.Load(facePath);
    if (maskPath && maskPath[0]) {
        LogText("face: %s\n", facePath);
        LogText("mask: %s\n", maskPath);
        hasMask = true;
        mask.Load(maskPath);
    }

    // t = 0 at the top edge: pictures are uploaded top row first.
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    SetPictureState();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(left, bottom, z);
    glTexCoord2f(0, 0);
    glVertex3f(left, bottom + height, z);
    glTexCoord2f(1, 0);
    glVertex3f(left + width, bottom + height, z);
    glTexCoord2f(1, 1);
    glVertex3f(left + width, bottom, z);
    glEnd();
    glEndList();
}

void MaskedImage::Draw() {
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(position.x, position.y, position.z);
    if (hasMask) {
        // Darken the frame buffer where the picture goes: dest *= mask * alpha.
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glEnable(GL_BLEND);
        glColor4f(alpha, alpha, alpha, 1.0f);
        mask.Bind();
        glCallList(displayList);
    }
    // Add the face, modulated by the colour and weighted by itself.
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glEnable(GL_BLEND);
    glColor4f(red, green, blue, alpha);
    face.Bind();
    // A black face adds nothing (the track's fully faded ends): skip the fill.
    if (red <= 0.0f && green <= 0.0f && blue <= 0.0f)
        SetPictureState();
    else
        glCallList(displayList);
    glPopMatrix();
}

void MaskedImage::PlayTrack(const Keyframe* keys, int count, int restartIndex,
                            float sceneStart) {
    float t = (appState.frameTime - sceneStart) * 1000.0f - timeOffset;
    if (currentKey < count) {
        Keyframe now;
        now.Interpolate(keys[currentKey], keys[currentKey + 1], t - keys[currentKey].time);
        if (now.time < 1.0f) {
            red = now.rotation.x;
            green = now.rotation.y;
            blue = now.rotation.z;
            position = now.position;
        } else {
            ++currentKey;
            red = keys[currentKey].rotation.x;
            green = keys[currentKey].rotation.y;
            blue = keys[currentKey].rotation.z;
            position = keys[currentKey].position;
        }
        alpha = (red + green + blue) / 3.0f;
    } else if (restartIndex != 0 && count > 0) {
        currentKey = restartIndex;
        timeOffset += keys[count - 1].time;
    }
    Draw();
}
