// gl1 back end: a recorded mesh is a display list; indexed triangles are client
// vertex arrays drawn with glDrawElements.
#include "graphics/render/mesh.h"

#include "graphics/render/gl1/gl_names.h"

namespace driftmark::render {

MeshId BeginMesh() {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    return list;
}

void EndMesh() { glEndList(); }

void DrawMesh(MeshId mesh) { glCallList(mesh); }

void DeleteMesh(MeshId* mesh) {
    if (*mesh) glDeleteLists(*mesh, 1);
    *mesh = 0;
}

bool IsMesh(MeshId mesh) { return mesh != 0 && glIsList(mesh) == GL_TRUE; }

// The arrays stay enabled: the next object sets its own pointers before it draws.
void DrawTriangles(const VertexArrays& arrays, const uint16_t* indices, int count) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, arrays.texCoords);
    glNormalPointer(GL_FLOAT, 0, arrays.normals);
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
}

}  // namespace driftmark::render
