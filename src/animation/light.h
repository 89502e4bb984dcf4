// Lights: one light source of the render layer, set by a scene every frame after its
// camera, so the position is given in the coordinates of the camera path's world.
#pragma once

#include "graphics/math.h"

namespace driftmark {

class Light {
public:
    int id = -1;               // 0x4000 + n for light n (GL's numbering); -1: no light yet
    Vector4 ambient{0, 0, 0, 0};
    Vector4 diffuse{0, 0, 0, 0};
    Vector4 specular{0, 0, 0, 0};
    Vector4 lightPosition{0, 0, 0, 0};  // w = 1 a point, w = 0 a direction

    // Stores the values, enables lighting, loads the four parameters into light id
    // (the position goes through the current model-view matrix) and enables it. Only
    // lights 0 to 3 exist; another id is stored and lights nothing.
    void Set(int id, Vector4 ambient, Vector4 diffuse, Vector4 specular,
             Vector4 lightPosition);
    // Enables the light; does nothing before the first Set.
    void Enable();

private:
    // The light's number in the render layer, 0 for the first.
    int Index() const;
};

}  // namespace driftmark
