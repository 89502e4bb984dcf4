// Texture objects (loaders being filled in).
#include "graphics/texture.h"

void VKTexture::Load(const char*) {}
void VKTexture::LoadBMP(const char*) {}
void VKTexture::LoadSkyboxTex(const char*) {}
void VKTexture::LoadTGA(const char*) {}
void VKTexture::LoadJPG(const char*) {}
void VKTexture::LoadEnvMapJPG(const char*) {}
void VKTexture::CreateSolidColor(uint8_t, uint8_t, uint8_t) {}
void VKTexture::Bind() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
}
void VKTexture::GrabScreen(int, int) {}
