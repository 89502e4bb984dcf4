// Sky boxes (being filled in).
#include "graphics/skybox.h"

Skybox::~Skybox() { Release(); }
void Skybox::Load(float, float, float, float, float, float, const char*) {}
void Skybox::Draw() { glCallList(displayList); }
void Skybox::Release() {
    if (displayList == kNoList) return;
    glDeleteLists(displayList, 1);
    displayList = kNoList;
}
