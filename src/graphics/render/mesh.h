// Meshes: geometry handed to the driver once and drawn many times.
//
// A recorded mesh keeps everything drawn between BeginMesh and EndMesh, state calls
// included (a texture bound, a switch set), and DrawMesh replays it. An indexed draw
// takes vertex arrays with a list of triangles.
#pragma once

#include "graphics/render/types.h"

#include <cstdint>

namespace driftmark::render {

// Starts recording a new mesh; nothing is drawn until DrawMesh.
MeshId BeginMesh();
void EndMesh();
void DrawMesh(MeshId mesh);
// Deletes the mesh (0 is ignored) and sets *mesh to 0.
void DeleteMesh(MeshId* mesh);
bool IsMesh(MeshId mesh);

// Arrays of one object's vertices: 3 floats a position and a normal, 2 a texture
// coordinate; all three the same length.
struct VertexArrays {
    const float* positions = nullptr;
    const float* normals = nullptr;
    const float* texCoords = nullptr;
};

// Triangles through `count` indices into the arrays.
void DrawTriangles(const VertexArrays& arrays, const uint16_t* indices, int count);

}  // namespace driftmark::render
