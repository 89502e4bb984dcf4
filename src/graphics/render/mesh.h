// Meshes: geometry handed to the driver once and drawn many times.
//
// A recorded mesh keeps everything drawn between BeginMesh and EndMesh, state calls
// included (a texture bound, a switch set), and DrawMesh replays it. An indexed mesh
// holds vertex arrays and lists of triangles into them, each list drawn on its own
// (with its own texture, say).
#pragma once

#include "graphics/render/types.h"

#include <cstdint>

namespace driftmark::render {

// Starts recording a new mesh; nothing is drawn until DrawMesh.
MeshId BeginMesh();
void EndMesh();
void DrawMesh(MeshId mesh);
// Deletes the mesh, recorded or indexed (0 is ignored), and sets *mesh to 0.
void DeleteMesh(MeshId* mesh);
bool IsMesh(MeshId mesh);

// Arrays of one object's vertices: 3 floats a position and a normal, 2 a texture
// coordinate; all three the same length.
struct VertexArrays {
    const float* positions = nullptr;
    const float* normals = nullptr;
    const float* texCoords = nullptr;
};

// An indexed mesh of vertexCount vertices, copied from the arrays.
MeshId CreateIndexedMesh(const VertexArrays& arrays, int vertexCount);
// Adds `count` indices (count / 3 triangles) to the mesh; returns the list's number,
// counting from 0, or -1 (adding nothing) when the mesh is not an indexed mesh, the
// count is negative or an index names no vertex.
int AddTriangleList(MeshId mesh, const uint16_t* indices, int count);
// Draws one list of the mesh; an unknown mesh or list draws nothing.
void DrawTriangleList(MeshId mesh, int list);

// A list of an indexed mesh with the texture it is drawn with.
struct TexturedList {
    int list = -1;
    TextureId texture = 0;
};
// Draws the lists in order, each with texturing on and its texture bound (which stays
// bound after the last); the mesh's vertices are set up once for all of them. Lists
// the mesh does not have are skipped.
void DrawTexturedLists(MeshId mesh, const TexturedList* lists, int count);

}  // namespace driftmark::render
