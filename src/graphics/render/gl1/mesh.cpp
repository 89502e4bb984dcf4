// gl1 back end: a recorded mesh is a display list; an indexed mesh keeps its vertices
// in the layer and draws each triangle list from client arrays with glDrawElements.
#include "graphics/render/mesh.h"

#include "graphics/render/gl1/gl_names.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace driftmark::render {

namespace {

// Indexed meshes' handles have the top bit set, which display-list names never reach.
constexpr MeshId kIndexedBit = 0x80000000u;

// Vertices sit in three parallel arrays, so vertex i is positions[3i..], normals[3i..] and
// texCoords[2i..]; each entry of lists is one separately drawable set of indices.
struct IndexedMesh {
    std::vector<float> positions, normals, texCoords;
    std::vector<std::vector<uint16_t>> lists;
};

std::map<MeshId, IndexedMesh> indexedMeshes;
// Counts up from 0x80000001 and never goes back, so a deleted mesh's handle is not given to the
// next one.
MeshId nextIndexed = kIndexedBit | 1u;

bool IsIndexed(MeshId mesh) { return (mesh & kIndexedBit) != 0; }

IndexedMesh* FindIndexed(MeshId mesh) {
    const auto found = indexedMeshes.find(mesh);
    return found == indexedMeshes.end() ? nullptr : &found->second;
}

}  // namespace

// Leaves the list open: GL calls that can be compiled go into it until EndMesh, and a second
// BeginMesh before then is a GL error.
MeshId BeginMesh() {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    return list;
}

void EndMesh() { glEndList(); }

void DrawMesh(MeshId mesh) { glCallList(mesh); }

void DeleteMesh(MeshId* mesh) {
    // The two kinds of handle have separate owners, so the top bit must be tested before the value
    // may be passed to GL as a list name.
    if (IsIndexed(*mesh)) indexedMeshes.erase(*mesh);
    else if (*mesh) glDeleteLists(*mesh, 1);
    *mesh = 0;
}

bool IsMesh(MeshId mesh) {
    if (IsIndexed(mesh)) return FindIndexed(mesh) != nullptr;
    return mesh != 0 && glIsList(mesh) == GL_TRUE;
}

MeshId CreateIndexedMesh(const VertexArrays& arrays, int vertexCount) {
    // A zero or negative count becomes 0 and gives a valid but empty mesh, whose null arrays are
    // never read and which accepts no index.
    const size_t count = vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0;
    IndexedMesh mesh;
    if (count > 0) {
        mesh.positions.assign(arrays.positions, arrays.positions + 3 * count);
        mesh.normals.assign(arrays.normals, arrays.normals + 3 * count);
        mesh.texCoords.assign(arrays.texCoords, arrays.texCoords + 2 * count);
    }
    const MeshId id = nextIndexed++;
    indexedMeshes[id] = std::move(mesh);
    return id;
}

int AddTriangleList(MeshId id, const uint16_t* indices, int count) {
    IndexedMesh* mesh = FindIndexed(id);
    if (!mesh || count < 0) return -1;
    // Positions hold 3 floats a vertex: 12 floats are 4 vertices, so index 3 passes below and
    // index 4 is refused.
    const size_t vertices = mesh->positions.size() / 3;
    // All indices are checked before anything is stored, so a refused list leaves the mesh and its
    // numbering unchanged. DrawList relies on this, as it draws without checking indices.
    for (int i = 0; i < count; ++i)
        if (indices[i] >= vertices) return -1;
    mesh->lists.emplace_back(indices, indices + count);
    return static_cast<int>(mesh->lists.size()) - 1;
}

namespace {

bool HasList(const IndexedMesh& mesh, int list) { return list >= 0 && list < static_cast<int>(mesh.lists.size()); }

// The arrays stay enabled: whatever draws from arrays next sets its own pointers first.
void SetArrays(const IndexedMesh& mesh) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed. GL keeps these addresses, not copies, so they hold only while
    // the mesh exists and its vectors are not resized.
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texCoords.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
}

// The list number must have passed HasList and the mesh's arrays must be set, since neither is
// checked here.
void DrawList(const IndexedMesh& mesh, int list) {
    const std::vector<uint16_t>& indices = mesh.lists[static_cast<size_t>(list)];
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
}

}  // namespace

void DrawTriangleList(MeshId id, int list) {
    const IndexedMesh* mesh = FindIndexed(id);
    if (!mesh || !HasList(*mesh, list)) return;
    SetArrays(*mesh);
    DrawList(*mesh, list);
}

void DrawTexturedLists(MeshId id, const TexturedList* lists, int count) {
    const IndexedMesh* mesh = FindIndexed(id);
    if (!mesh) return;
    SetArrays(*mesh);
    for (int i = 0; i < count; ++i) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, lists[i].texture);
        // A list the mesh lacks is skipped after its texture is bound, so the last entry's texture
        // stays bound either way.
        if (HasList(*mesh, lists[i].list)) DrawList(*mesh, lists[i].list);
    }
}

}  // namespace driftmark::render
