// 3DS models loaded from written files and drawn in the headless context: textures,
// placement, shared materials, fallbacks for missing material and mapping, the state
// Render leaves, and fatal refusals that name the file.
#include "core/log.h"
#include "formats/bmp_writer.h"
#include "formats/jpeg_writer.h"
#include "formats/tds_writer.h"
#include "formats/tga_writer.h"
#include "graphics/model3ds.h"
#include "shows/driftmark/scene_common.h"
#include "support/test_support.h"

#include <GL/gl.h>

#include <filesystem>
#include <stdexcept>

using namespace driftmark;

using namespace formats;

namespace {

// One unit in front of the camera at the origin, where these tests look.
const Placement kOneUnitAhead{{0, 0, -1}, {0, 0, 0}, 1};

[[noreturn]] void ThrowOnFatal(const char* message) { throw std::runtime_error(message); }

// A square of side 2 * half around (x, y) in the renderer's Y-up frame, facing +z.
TdsObject Square(const char* name, float x, float y, float half, const char* material) {
    TdsObject object;
    object.name = name;
    object.vertices = {FromYUp(x - half, y - half, 0), FromYUp(x + half, y - half, 0),
                       FromYUp(x + half, y + half, 0), FromYUp(x - half, y + half, 0)};
    object.faces = {{0, 1, 2}, {0, 2, 3}};
    object.groups.push_back({material, {0, 1}});
    return object;
}

// A closed cube of side 2 * half around (x, y, z), Y-up: visible from every side.
TdsObject Cube(float x, float y, float z, float half, const char* material) {
    TdsObject object;
    object.name = "cube";
    for (int i = 0; i < 8; ++i)
        object.vertices.push_back(FromYUp(x + (i & 1 ? half : -half), y + (i & 2 ? half : -half),
                                          z + (i & 4 ? half : -half)));
    object.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                    {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    TdsGroup group{material, {}};
    for (uint16_t f = 0; f < 12; ++f) group.faces.push_back(f);
    object.groups.push_back(group);
    return object;
}

class Model3DSRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        SetFatalHandler(ThrowOnFatal);
    }
    // Render leaves the arrays on, pointing into models that die with the test.
    void TearDown() override {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        SetFatalHandler(nullptr);
    }

    // Writes model to path (under the scratch directory) and loads it.
    void Load(Model3DS& out, const TdsModel& model, const std::string& path = "models/m.3ds") {
        MakeDirs("models");
        std::string error;
        ASSERT_TRUE(WriteTds(path, model, &error)) << error;
        out.Load(path.c_str());
    }

    // The message of the fatal error Load raises on path.
    std::string FatalMessage(const std::string& path) {
        Model3DS model;
        try {
            model.Load(path.c_str());
        } catch (const std::runtime_error& fatal) {
            return fatal.what();
        }
        return "no fatal error";
    }

    ScopedWorkDir workDir;
};

}  // namespace

TEST_F(Model3DSRenderTest, TexturedQuadShowsItsMapFromTheModelDirectory) {
    MakeDirs("models");
    const uint8_t green[12] = {0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0};
    ASSERT_TRUE(WriteTGA("models/green.tga", 2, 2, green, 24));
    TdsModel source;
    source.materials.push_back({"leaf", 255, 0, 0, "green.tga"});
    TdsObject quad = Square("quad", 0, 0, 0.5f, "leaf");
    quad.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    source.objects.push_back(quad);

    Model3DS model;
    Load(model, source, "models/quad.3ds");
    EXPECT_EQ(model.directory, "models/");
    EXPECT_EQ(ReadFile("demo.log"),
              "VKModel3DS: models/quad.3ds\nVKTexture->LoadTGA: models/green.tga\n");
    model.Render(kOneUnitAhead);
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 200, 0));
    EXPECT_TRUE(PixelNear(Pixel(400, 500), 0, 0, 0));
}

// Models and maps from Windows tools, where names are matched ignoring case: the map
// a model names is found in another case, in a folder spelt in another case, beside a
// model that is itself found so, in each picture format the maps come in. The log
// keeps the names as the model and the loader wrote them.
TEST_F(Model3DSRenderTest, MapNamedInAnotherCaseIsFoundAsWindowsFindsIt) {
    const uint8_t green[12] = {0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200, 0};
    const struct Case {
        const char* model;     // as the loader is given it
        const char* modelOnDisk;
        const char* map;       // as the model names it
        const char* mapOnDisk;
        const char* logLine;
    } cases[] = {
        {"a/hut.3ds", "a/hut.3ds", "HOUSE_S1.TGA", "a/house_s1.tga", "VKTexture->LoadTGA: a/house_s1.tga\n"},
        {"b/hut.3ds", "b/hut.3ds", "house_s1.tga", "b/HOUSE_S1.TGA", "VKTexture->LoadTGA: b/house_s1.tga\n"},
        {"C/Models/hut.3ds", "C/Models/hut.3ds", "HOUSE_S1.TGA", "C/Models/House_S1.tga",
         "VKTexture->LoadTGA: c/models/house_s1.tga\n"},
        {"d/models/hut.3ds", "d/MODELS/HUT.3DS", "wall.tga", "d/MODELS/WALL.TGA",
         "VKTexture->LoadTGA: d/models/wall.tga\n"},
        {"e/hut.3ds", "e/hut.3ds", "WALL.BMP", "e/Wall.bmp", "VKTexture->LoadBMP: e/wall.bmp\n"},
        {"f/hut.3ds", "f/hut.3ds", "Roof.JPG", "f/ROOF.jpg", "VKTexture->LoadJPG: f/roof.jpg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        WriteFile("demo.log", "");
        const std::string format = std::string(c.mapOnDisk).substr(std::string(c.mapOnDisk).size() - 3);
        MakeDirs(std::filesystem::path(c.mapOnDisk).parent_path().string());
        if (format == "TGA" || format == "tga") ASSERT_TRUE(WriteTGA(c.mapOnDisk, 2, 2, green, 24));
        else if (format == "bmp") ASSERT_TRUE(WriteBMP(c.mapOnDisk, 2, 2, green));
        else ASSERT_TRUE(WriteJPEG(c.mapOnDisk, 2, 2, green, 95));

        TdsModel source;
        source.materials.push_back({"leaf", 255, 0, 0, c.map});
        TdsObject quad = Square("quad", 0, 0, 0.5f, "leaf");
        quad.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        source.objects.push_back(quad);
        std::string error;
        ASSERT_TRUE(WriteTds(c.modelOnDisk, source, &error)) << error;

        Model3DS model;
        model.Load(c.model);
        EXPECT_EQ(ReadFile("demo.log"), std::string("VKModel3DS: ") + c.model + "\n" + c.logLine);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model.Render(kOneUnitAhead);
        EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 200, 0, 8));
    }
}

// A small cube around model vertex (1, 0, 0) shows where the placement puts it: the
// camera looks at the expected world point from 2 units in front.
TEST_F(Model3DSRenderTest, PlacementTranslatesRotatesXYZThenScales) {
    struct Case {
        Vector3 rotation;
        float wx, wy, wz;
    } cases[] = {
        {{0, 0, 0}, 3, 2, 3},   // (1, 2, 3) + 2 * (1, 0, 0)
        {{0, 0, 90}, 1, 4, 3},  // z turns (1, 0, 0) to (0, 1, 0)
        {{90, 0, 90}, 1, 2, 5}, // then x turns it to (0, 0, 1): z is applied first
    };
    TdsModel source;
    source.materials.push_back({"red", 255, 0, 0, ""});
    source.objects.push_back(Cube(1, 0, 0, 0.05f, "red"));
    Model3DS model;
    Load(model, source);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << ", " << c.wy << ", " << c.wz);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(-c.wx, -c.wy, -c.wz - 2);
        model.Render(Placement{{1, 2, 3}, c.rotation, 2});
        EXPECT_TRUE(PixelNear(Pixel(400, 300), 255, 0, 0));
        EXPECT_TRUE(PixelNear(Pixel(480, 300), 0, 0, 0));
        EXPECT_TRUE(PixelNear(Pixel(400, 220), 0, 0, 0));
    }
}

// A closed model loses only the faces turned away from the camera, whatever cull mode
// an earlier layer left (the glass tube leaves GL_FRONT), and no later layer is culled.
TEST_F(Model3DSRenderTest, ClosedModelLeavesOutFacesTurnedAwayAndCullsNothingAfter) {
    TdsModel source;
    source.materials.push_back({"blue", 0, 0, 255, ""});
    source.objects.push_back(Square("facing", -0.5f, 0, 0.2f, "blue"));
    TdsObject away = Square("away", 0.5f, 0, 0.2f, "blue");
    away.faces = {{0, 2, 1}, {0, 3, 2}};
    source.objects.push_back(away);
    Model3DS model;
    Load(model, source);

    glCullFace(GL_FRONT);
    glPushMatrix();
    RenderClosedModel(model, kOneUnitAhead);
    glPopMatrix();
    EXPECT_TRUE(PixelNear(Pixel(240, 300), 0, 0, 255)) << "the face towards the camera";
    EXPECT_TRUE(PixelNear(Pixel(560, 300), 0, 0, 0)) << "the face turned away";
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model.Render(kOneUnitAhead);
    EXPECT_TRUE(PixelNear(Pixel(240, 300), 0, 0, 255));
    EXPECT_TRUE(PixelNear(Pixel(560, 300), 0, 0, 255)) << "a plain render keeps every face";
}

TEST_F(Model3DSRenderTest, ObjectsSharingAMaterialBothDraw) {
    TdsModel source;
    source.materials.push_back({"blue", 0, 0, 255, ""});
    source.objects.push_back(Square("left", -0.5f, 0, 0.2f, "blue"));
    source.objects.push_back(Square("right", 0.5f, 0, 0.2f, "blue"));
    Model3DS model;
    Load(model, source);
    model.Render(kOneUnitAhead);
    EXPECT_TRUE(PixelNear(Pixel(250, 300), 0, 0, 255));
    EXPECT_TRUE(PixelNear(Pixel(550, 300), 0, 0, 255));
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 0, 0));
}

TEST_F(Model3DSRenderTest, RenderLeavesTexturingArraysAndLastTextureOn) {
    TdsModel source;
    source.materials.push_back({"first", 255, 0, 0, ""});
    source.materials.push_back({"second", 0, 255, 0, ""});
    TdsObject quad = Square("quad", 0, 0, 0.2f, "first");
    quad.groups = {{"first", {0}}, {"second", {1}}};
    source.objects.push_back(quad);
    Model3DS model;
    Load(model, source);
    EXPECT_EQ(model.neutralTexture.id, 0u);  // every group found its material
    model.Render();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), model.materials[1].texture.id);
    EXPECT_NE(model.materials[0].texture.id, model.materials[1].texture.id);
}

// A group naming no material is drawn with a white texture, so the current colour shows.
TEST_F(Model3DSRenderTest, GroupWithoutMaterialDrawsNeutralWhite) {
    TdsModel source;
    source.materials.push_back({"red", 255, 0, 0, ""});
    source.objects.push_back(Square("quad", 0, 0, 0.5f, "red"));
    std::string bytes = EncodeTds(source);
    bytes.replace(bytes.rfind("red"), 3, "xyz");  // the group's name, not the material's
    WriteFile("models/m.3ds", bytes);
    Model3DS model;
    model.Load("models/m.3ds");
    ASSERT_EQ(model.objects[0].groups[0].materialIndex, model.numMaterials);
    EXPECT_NE(model.neutralTexture.id, 0u);
    glColor3f(0, 1, 0);
    model.Render(kOneUnitAhead);
    EXPECT_TRUE(PixelNear(Pixel(400, 300), 0, 255, 0));
}

// The first object carries mapping (u = 0.75: the blue half of the map); the second
// has none and must use its own planar (x, y) = (0.25, 0.25), the red half, not the
// array of the object drawn before it.
TEST_F(Model3DSRenderTest, ObjectWithoutMappingUsesItsOwnPlanarCoordinates) {
    MakeDirs("models");
    const uint8_t split[12] = {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255};
    ASSERT_TRUE(WriteTGA("models/split.tga", 2, 2, split, 24));
    TdsModel source;
    source.materials.push_back({"split", 255, 255, 255, "split.tga"});
    TdsObject mapped = Square("mapped", -0.25f, 0.25f, 0.05f, "split");
    mapped.texCoords.assign(4, {0.75f, 0.25f});
    source.objects.push_back(mapped);
    source.objects.push_back(Square("planar", 0.25f, 0.25f, 0.05f, "split"));
    Model3DS model;
    Load(model, source);
    ASSERT_FALSE(model.objects[1].hasMapping);
    model.Render(kOneUnitAhead);
    EXPECT_TRUE(PixelNear(Pixel(325, 375), 0, 0, 255));
    EXPECT_TRUE(PixelNear(Pixel(475, 375), 255, 0, 0));
}

TEST_F(Model3DSRenderTest, BadFilesAreFatalAndNamed) {
    TdsModel source;
    source.materials.push_back({"red", 255, 0, 0, ""});
    source.objects.push_back(Square("quad", 0, 0, 0.5f, "red"));
    std::string bytes = EncodeTds(source);
    WriteFile("models/cut.3ds", bytes.substr(0, bytes.size() - 10));
    std::string badIndex = bytes;
    badIndex[badIndex.find(std::string("\x20\x41", 2)) + 8] = 9;  // first face, vertex a
    WriteFile("models/index.3ds", badIndex);

    EXPECT_EQ(FatalMessage("models/none.3ds"), "cant open models/none.3ds!");
    EXPECT_EQ(FatalMessage("models/cut.3ds").rfind("VKModel3DS: refused models/cut.3ds: ", 0), 0u);
    EXPECT_NE(FatalMessage("models/index.3ds").find("uses vertex 9 of 4"), std::string::npos);
    EXPECT_NE(ReadFile("demo.log").find("VKModel3DS: refused models/index.3ds"), std::string::npos);
}
