// Lights: one fixed-function OpenGL light source, set by a scene every frame after its
// camera, so the position is given in the coordinates of the camera path's world.
#pragma once

#include "graphics/math.h"

namespace driftmark {

class Light {
public:
    int id = -1;               // GL_LIGHT0 + n; -1: no light yet
    Vector4 ambient{0, 0, 0, 0};
    Vector4 diffuse{0, 0, 0, 0};
    Vector4 specular{0, 0, 0, 0};
    Vector4 lightPosition{0, 0, 0, 0};  // w = 1 a point, w = 0 a direction

    // Stores the values, enables lighting, loads the four parameters into light id
    // (the position goes through the current model-view matrix) and enables it.
    void Set(int id, Vector4 ambient, Vector4 diffuse, Vector4 specular,
             Vector4 lightPosition);
    // Enables the light; does nothing before the first Set.
    void Enable();
};

}  // namespace driftmark
