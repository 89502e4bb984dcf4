// Model3DS: the GL half of the 3DS loader (extension check, file reading, textures)
// and the renderer. The chunk walk lives in decoders/model3ds_parse.cpp.
#include "graphics/model3ds.h"

#include "core/log.h"
#include "graphics/decoders/model3ds_parse.h"
#include "graphics/render/matrix.h"
#include "graphics/render/mesh.h"
#include "platform/file_system.h"
#include "platform/window.h"

#include <cstdio>

namespace driftmark {

namespace {

// Models require GL_EXT_compiled_vertex_array, though drawing does not use it: its
// entry points are looked up (and a driver without them refused), never called.
void RequireCompiledVertexArrays() {
    if (!PlatformGetProcAddress("glLockArraysEXT"))
        FatalError("Cant load extension %s\n", "glLockArraysEXT");
    if (!PlatformGetProcAddress("glUnlockArraysEXT"))
        FatalError("Cant load extension %s\n", "glUnlockArraysEXT");
}

// The whole file; fatal when it cannot be opened or read.
std::vector<uint8_t> ReadModelFile(const std::string& path) {
    FILE* file = std::fopen(PlatformFindFileAnyCase(path).c_str(), "rb");
    if (!file) FatalError("cant open %s!", path.c_str());
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) FatalError("cant read %s!", path.c_str());
    return bytes;
}

}  // namespace

void Model3DS::TakeParsed(ParsedModel3DS&& parsed) {
    materials.clear();
    materials.reserve(parsed.materials.size());
    for (ModelMaterialSource& source : parsed.materials) {
        ModelMaterial& material = materials.emplace_back();
        static_cast<ModelMaterialSource&>(material) = std::move(source);
    }
    objects = std::move(parsed.objects);
    numMaterials = parsed.numMaterials;
    numObjects = parsed.numObjects;
}

void Model3DS::Load(const char* rawPath) {
    RequireCompiledVertexArrays();
    std::string path = StripModelPathQuotes(rawPath ? rawPath : "");
    directory = ModelDirectory(path);
    std::vector<uint8_t> bytes = ReadModelFile(path);
    LogText("VKModel3DS: %s\n", path.c_str());

    std::string error;
    ParsedModel3DS parsed;
    if (!ParseModel3DS(bytes, parsed, error))
        FatalError("VKModel3DS: refused %s\n", (path + ": " + error).c_str());
    TakeParsed(std::move(parsed));

    // Texture maps first (their log lines follow the model's), then solid colours.
    for (ModelMaterial& material : materials) {
        if (material.mapName.empty()) continue;
        material.texture.Load((directory + material.mapName).c_str());
        material.hasTexture = true;
    }
    for (ModelMaterial& material : materials) {
        if (material.hasTexture) continue;
        material.texture.CreateSolidColor(material.color[0], material.color[1],
                                          material.color[2]);
        material.hasTexture = true;
    }
    for (const ModelObject& object : objects)
        for (const MaterialGroup& group : object.groups)
            if (group.materialIndex == numMaterials && neutralTexture.id == 0)
                neutralTexture.CreateSolidColor(255, 255, 255);
    Upload();
}

void Model3DS::Upload() {
    for (UploadedObject& done : uploaded) render::DeleteMesh(&done.mesh);
    uploaded.clear();
    for (const ModelObject& object : objects) {
        UploadedObject& done = uploaded.emplace_back();
        render::VertexArrays arrays;
        arrays.positions = object.vertices.data();
        arrays.normals = object.normals.data();
        arrays.texCoords = object.texCoords.data();
        done.mesh = render::CreateIndexedMesh(arrays, static_cast<int>(object.vertices.size() / 3));
        for (const MaterialGroup& group : object.groups)
            done.groupLists.push_back(
                render::AddTriangleList(done.mesh, group.indices.data(), static_cast<int>(group.indices.size())));
    }
}

// Every object is drawn with its own texture-coordinate array: the file's mapping, or
// the planar coordinates Load made. So no object ever picks up the array of an object
// drawn before it.
void Model3DS::Render(const Placement& placement) {
    const Vector3& p = placement.position;
    const Vector3& r = placement.rotation;
    render::Translate(p.x, p.y, p.z);
    render::Rotate(r.x, 1.0f, 0.0f, 0.0f);
    render::Rotate(r.y, 0.0f, 1.0f, 0.0f);
    render::Rotate(r.z, 0.0f, 0.0f, 1.0f);
    render::Scale(placement.scale, placement.scale, placement.scale);

    std::vector<render::TexturedList> draws;
    for (size_t o = 0; o < objects.size() && o < uploaded.size(); ++o) {
        const ModelObject& object = objects[o];
        draws.clear();
        for (size_t g = 0; g < object.groups.size() && g < uploaded[o].groupLists.size(); ++g) {
            const MaterialGroup& group = object.groups[g];
            bool matched = group.materialIndex >= 0 && group.materialIndex < numMaterials;
            const Texture& texture = matched ? materials[group.materialIndex].texture : neutralTexture;
            draws.push_back({uploaded[o].groupLists[g], texture.id});
        }
        render::DrawTexturedLists(uploaded[o].mesh, draws.data(), static_cast<int>(draws.size()));
    }
}

}  // namespace driftmark
