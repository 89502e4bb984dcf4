// Masked images (being filled in).
#include "graphics/masked_image.h"

void MaskedImage::Load(float, float, float, float, float, const char*, const char*) {}
void MaskedImage::Draw() {}
void MaskedImage::PlayTrack(const Keyframe*, int, int, float) {}
