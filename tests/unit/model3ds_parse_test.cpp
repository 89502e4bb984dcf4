// The 3DS chunk walk without GL: geometry, normals, mapping, materials, path rules,
// and hostile files that must be refused without reading out of bounds.
#include "formats/tds_writer.h"
#include "graphics/decoders/model3ds_parse.h"
#include "support/data_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace driftmark;

using namespace formats;

namespace {

// Copies by length, so the NUL bytes inside chunk data survive.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Parses bytes; fails the test with the parser's reason when it refuses them.
ParsedModel3DS Parsed(const std::string& bytes) {
    ParsedModel3DS model;
    std::string error;
    EXPECT_TRUE(ParseModel3DS(Bytes(bytes), model, error)) << error;
    return model;
}

// The counterpart of Parsed: the parse must fail and must also leave the model empty, so a caller
// never sees objects or materials read before the fault. The reason is returned for the caller to
// check.
std::string Refused(const std::string& bytes) {
    ParsedModel3DS model;
    std::string error;
    EXPECT_FALSE(ParseModel3DS(Bytes(bytes), model, error));
    EXPECT_EQ(model.numObjects, 0);
    EXPECT_TRUE(model.objects.empty() && model.materials.empty());
    return error;
}

// A file around one editor body: 4D4D { 3D3D { body } }.
std::string EditorFile(const std::string& editorBody) {
    return TdsChunk(0x4D4D, TdsChunk(0x3D3D, editorBody));
}

// Two bytes in file order, for counts, vertex indices and face flags in hand-built chunk bodies.
std::string U16(uint16_t v) {
    std::string s;
    AppendU16(s, v);
    return s;
}

// Packs floats back to back with no count in front; lists that need one put a U16 before it.
std::string Floats(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) AppendFloat(s, v);
    return s;
}

// Used for chunk lengths, which are four bytes and count the chunk's own six-byte header.
std::string U32(uint32_t v) {
    std::string s;
    AppendU32(s, v);
    return s;
}

// Counts equal array sizes and every index stays inside its array.
void ExpectConsistent(const ParsedModel3DS& model) {
    // The counts are stored beside the arrays, so both can drift apart; each pair is compared
    // here.
    EXPECT_EQ(model.numObjects, int(model.objects.size()));
    EXPECT_EQ(model.numMaterials, int(model.materials.size()));
    for (const ModelObject& object : model.objects) {
        EXPECT_EQ(object.vertices.size(), 3u * object.numVertices);
        EXPECT_EQ(object.normals.size(), 3u * object.numVertices);
        EXPECT_EQ(object.texCoords.size(), 2u * object.numVertices);
        EXPECT_EQ(object.faceIndices.size(), size_t(object.numIndices));
        EXPECT_EQ(object.numGroups, int(object.groups.size()));
        for (const MaterialGroup& group : object.groups) {
            EXPECT_EQ(group.indices.size(), size_t(group.numIndices));
            EXPECT_GE(group.materialIndex, 0);
            // Equality is allowed on purpose: an index equal to numMaterials marks a group whose
            // material name was not found. Code that looks up a material must test for it first.
            EXPECT_LE(group.materialIndex, model.numMaterials);
            // Group indices name vertices directly, already resolved from the face numbers in the
            // file, so the vertex count is their bound.
            for (uint16_t index : group.indices) EXPECT_LT(index, object.numVertices);
        }
    }
}

// Compares with a tolerance because normals go through a square root and a division.
void ExpectVec3(const float* v, float x, float y, float z) {
    EXPECT_NEAR(v[0], x, 1e-5f);
    EXPECT_NEAR(v[1], y, 1e-5f);
    EXPECT_NEAR(v[2], z, 1e-5f);
}

}  // namespace

TEST(Model3DSParse, OneTriangleWithoutMapping) {
    ParsedModel3DS model = Parsed(EncodeTds(OneTriangleModel()));
    ASSERT_EQ(model.numObjects, 1);
    ASSERT_EQ(model.numMaterials, 1);
    // One object, one material: a triangle of the file's xy plane, face normal +z.
    EXPECT_STREQ(model.materials[0].name, "stone");
    EXPECT_EQ(model.materials[0].color[0], 128);
    EXPECT_EQ(model.materials[0].color[3], 255);

    const ModelObject& object = model.objects[0];
    EXPECT_STREQ(object.name, "triangle");
    EXPECT_EQ(object.numVertices, 3);
    EXPECT_EQ(object.numIndices, 3);
    ASSERT_EQ(object.numGroups, 1);
    EXPECT_EQ(object.groups[0].numIndices, 3);
    EXPECT_EQ(object.groups[0].indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(object.groups[0].materialIndex, 0);

    // Stored Y-up: (x, y, z) -> (x, z, -y); planar (u, v) is the stored (x, y).
    ExpectVec3(&object.vertices[6], 0, 0, -1);
    EXPECT_FALSE(object.hasMapping);
    // The count follows the vertices even though the file has no mapping, since planar coordinates
    // are made for each vertex. The third vertex is stored as (0, 0, -1), so its pair is (0, 0)
    // and not the (0, 1) its file position would suggest.
    EXPECT_EQ(object.numTexCoords, 3);
    EXPECT_EQ(object.texCoords, (std::vector<float>{0, 0, 1, 0, 0, 0}));
    // The file's +z face normal becomes +y, unit length, on all three vertices.
    for (int i = 0; i < 3; ++i) ExpectVec3(&object.normals[3 * i], 0, 1, 0);
}

TEST(Model3DSParse, AxesTurnZUpIntoYUp) {
    TdsModel model = OneTriangleModel();
    // Three different values show a swapped axis or a lost sign: the file's y of 2 must end up as
    // z = -2, and its z of 3 as y.
    model.objects[0].vertices[1] = {1, 2, 3};
    EXPECT_FLOAT_EQ(FromYUp(1, 3, -2).y, 2);  // the writer's helper is the inverse
    ExpectVec3(&Parsed(EncodeTds(model)).objects[0].vertices[3], 1, 3, -2);
}

// Two faces of unequal area share vertices 1 and 2; vertex 4 belongs to no face.
TEST(Model3DSParse, NormalsAreAreaWeightedAndUnusedVerticesStayZero) {
    TdsModel model = OneTriangleModel();
    TdsObject& object = model.objects[0];
    // Face 0: (0,0,0) (2,0,0) (0,2,0), normal +z, area 2. Face 1 stands on the shared
    // edge from (2,0,0) to (0,2,0), rising to (0,0,1): area sqrt(12)/2.
    object.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {5, 5, 5}};
    // The faces share the edge between vertices 1 and 2, so those two collect both normals, while
    // 0 and 3 each keep the normal of a single face.
    object.faces = {{0, 1, 2}, {1, 2, 3}};
    ParsedModel3DS loaded = Parsed(EncodeTds(model));
    const ModelObject& parsed = loaded.objects[0];

    // Un-normalised file-frame normals: face 0 (0, 0, 4); face 1 (2, 2, 4).
    // Shared vertices: (2, 2, 8) -> Y-up (2, 8, -2), normalised.
    float length = std::sqrt(4.0f + 64.0f + 4.0f);
    // The sum is taken before normalising, so the larger face pulls harder. Adding unit normals
    // instead would give about (0.21, 0.95, -0.21) here, where the weighted sum gives (0.24, 0.94,
    // -0.24); the tolerance is tight enough to tell them apart.
    ExpectVec3(&parsed.normals[3], 2 / length, 8 / length, -2 / length);
    ExpectVec3(&parsed.normals[6], 2 / length, 8 / length, -2 / length);
    ExpectVec3(&parsed.normals[0], 0, 1, 0);
    float l3 = std::sqrt(24.0f);
    ExpectVec3(&parsed.normals[9], 2 / l3, 4 / l3, -2 / l3);
    // No face adds to this vertex, so its sum has length zero. Dividing by that length would give
    // NaN, which fails the comparison.
    ExpectVec3(&parsed.normals[12], 0, 0, 0);
}

// Floats are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 127. Values
// outside 0 to 1 are clamped and NaN becomes 0. When several colour chunks follow each other the
// later one replaces the earlier, and a diffuse chunk with no colour in it leaves white.
TEST(Model3DSParse, DiffuseColourChunks) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::string diffuse;  // body of the A020 chunk
        uint8_t r, g, b;
    } cases[] = {
        {"float truncates", TdsChunk(0x0010, Floats({1.0f, 0.5f, 0.0f})), 255, 127, 0},
        {"bytes as stored", TdsChunk(0x0011, std::string("\xff\x80\x00", 3)), 255, 128, 0},
        {"gamma bytes", TdsChunk(0x0012, "\x01\x02\x03"), 1, 2, 3},
        {"gamma floats", TdsChunk(0x0013, Floats({0.2f, 0.4f, 0.6f})), 51, 102, 153},
        {"last wins", TdsChunk(0x0011, "\x01\x02\x03") + TdsChunk(0x0013, Floats({1, 1, 1})),
         255, 255, 255},
        {"clamped", TdsChunk(0x0010, Floats({2.0f, -1.0f, nan})), 255, 0, 0},
        {"none", "", 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The length of 2 keeps the NUL that ends the name in the file; built from "m" alone, the
        // name would have no end. The material stands without any mesh, which the parser accepts.
        std::string material = TdsChunk(0xA000, std::string("m", 2)) + TdsChunk(0xA020, c.diffuse);
        ParsedModel3DS model = Parsed(EditorFile(TdsChunk(0xAFFF, material)));
        ASSERT_EQ(model.numMaterials, 1);
        const uint8_t* color = model.materials[0].color;
        EXPECT_EQ(color[0], c.r);
        EXPECT_EQ(color[1], c.g);
        EXPECT_EQ(color[2], c.b);
        // The file has no alpha here, so it must be opaque in every case, including the one
        // without a colour.
        EXPECT_EQ(color[3], 255);
    }
}

// A mapping list may be shorter or longer than the vertex list. The result has one pair per
// vertex: with three vertices, a single pair is followed by four zeros, and a fourth pair is
// dropped. Drawing code can then index both arrays with the same number.
TEST(Model3DSParse, FileMappingKeptAndFittedToTheVertexCount) {
    struct Case {
        std::vector<TdsTexCoord> mapping;
        std::vector<float> expected;
    } cases[] = {
        {{{0.1f, 0.9f}, {1, 0}, {0.5f, 0.5f}}, {0.1f, 0.9f, 1, 0, 0.5f, 0.5f}},  // as stored
        {{{0.1f, 0.9f}}, {0.1f, 0.9f, 0, 0, 0, 0}},                              // padded
        {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {1, 2, 3, 4, 5, 6}},                   // cut
    };
    for (const Case& c : cases) {
        TdsModel model = OneTriangleModel();
        model.objects[0].texCoords = c.mapping;
        // The parsed model is kept in a local because the reference below points into it; binding
        // to an object of the temporary would leave it dangling.
        ParsedModel3DS loaded = Parsed(EncodeTds(model));
        const ModelObject& object = loaded.objects[0];
        EXPECT_TRUE(object.hasMapping);
        EXPECT_EQ(object.numTexCoords, 3);
        EXPECT_EQ(object.texCoords, c.expected);
    }
}

// A name is kept to 79 characters, but the reader has to step over all 100 and the NUL. If it
// stopped where the copy stops, the rest of the name would be read as chunk headers.
TEST(Model3DSParse, LongNamesAreCutAndWhatFollowsIsStillFound) {
    TdsModel model = OneTriangleModel();
    std::string longName(100, 'n');
    model.materials[0].name = longName;
    model.objects[0].name = longName;
    model.objects[0].groups[0].material = longName;
    ParsedModel3DS parsed = Parsed(EncodeTds(model));
    EXPECT_EQ(std::string(parsed.materials[0].name), longName.substr(0, 79));
    const ModelObject& object = parsed.objects[0];
    EXPECT_EQ(std::string(object.name), longName.substr(0, 79));
    EXPECT_EQ(object.numVertices, 3);  // the mesh after the 100-byte name was found
    // The group's reference is just as long as the material's own name, and the two must still
    // match after the cut.
    EXPECT_EQ(object.groups[0].materialIndex, 0);
}

TEST(Model3DSParse, GroupWithUnknownMaterialPointsPastTheTable) {
    TdsModel model = OneTriangleModel();
    // The added group lists face 0, which the first group already has. Groups may share faces;
    // only the name is unknown.
    model.objects[0].groups.push_back({"missing", {0}});
    ParsedModel3DS loaded = Parsed(EncodeTds(model));
    const ModelObject& object = loaded.objects[0];
    EXPECT_EQ(object.groups[0].materialIndex, 0);
    EXPECT_EQ(object.groups[1].materialIndex, 1);  // numMaterials
}

// Every editor block is read; counts always equal the arrays, and a group can name a
// material of an earlier block.
TEST(Model3DSParse, SecondEditorBlockIsAppended) {
    std::string first = EncodeTds(OneTriangleModel());
    TdsModel second = OneTriangleModel();
    // The second block has no materials of its own, so its group can be resolved only through the
    // table filled by the first.
    second.materials.clear();
    second.objects[0].name = "again";
    // Six bytes are the header of the top chunk, ten the version chunk: a header and a four-byte
    // value. What remains is the bare editor chunk.
    std::string secondEditor = EncodeTds(second).substr(6 + 10);  // drop 4D4D + 0002
    // The old top header goes too, because its length covers one editor block; the wrapping below
    // writes a new one for both.
    std::string firstBody = first.substr(6);
    ParsedModel3DS model = Parsed(TdsChunk(0x4D4D, firstBody + secondEditor));
    ASSERT_EQ(model.numObjects, 2);
    EXPECT_EQ(model.objects.size(), 2u);
    EXPECT_EQ(model.numMaterials, 1);
    EXPECT_STREQ(model.objects[1].name, "again");
    EXPECT_EQ(model.objects[1].groups[0].materialIndex, 0);
}

TEST(Model3DSParse, TextureMapNamesStayBelowTheModelDirectory) {
    // Two dots are refused only as a whole path component, so "a..b.jpg" is an ordinary name.
    // Accepted names are kept exactly as the file has them.
    for (const char* name : {"wood.jpg", "maps/wood.jpg", "a..b.jpg"}) {
        TdsModel model = OneTriangleModel();
        model.materials[0].textureMap = name;
        EXPECT_EQ(Parsed(EncodeTds(model)).materials[0].mapName, name);
    }
    // Backslashes count as separators on every platform, and a leading separator of either kind is
    // refused. One bad name refuses the whole model instead of just dropping the texture.
    for (const char* name : {"../wood.jpg", "/etc/wood.jpg", "maps/../../wood.jpg",
                             "..\\wood.jpg", "\\wood.jpg", ".."}) {
        SCOPED_TRACE(name);
        TdsModel model = OneTriangleModel();
        model.materials[0].textureMap = name;
        EXPECT_NE(Refused(EncodeTds(model)).find("leaves the model's directory"),
                  std::string::npos);
    }
}

TEST(Model3DSParse, PathRules) {
    // The directory runs up to and including the last separator of either kind, so a map name can
    // be appended directly. Without a separator it is empty.
    EXPECT_EQ(ModelDirectory("./data/scenes/scene01/models/scene01-2.3ds"),
              "./data/scenes/scene01/models/");
    EXPECT_EQ(ModelDirectory("data\\models\\a.3ds"), "data\\models\\");
    EXPECT_EQ(ModelDirectory("a/b\\c.3ds"), "a/b\\");
    EXPECT_EQ(ModelDirectory("model.3ds"), "");
    // A leading quote is dropped and the text ends at the next one, so whatever follows a closing
    // quote is lost: a.3ds"b gives a.3ds.
    EXPECT_EQ(StripModelPathQuotes("\"./data/a.3ds\""), "./data/a.3ds");
    EXPECT_EQ(StripModelPathQuotes("a.3ds\"b"), "a.3ds");
    EXPECT_EQ(StripModelPathQuotes("plain.3ds"), "plain.3ds");
    EXPECT_EQ(StripModelPathQuotes("\"\""), "");
}

// Hand-made hostile files: each is refused with a reason.
TEST(Model3DSParse, HostileFilesAreRefused) {
    // A complete vertex list: a count of 3, then nine floats. The face and group cases start from
    // it so that the fault under test is the only one in the file.
    std::string vertices3 = U16(3) + Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Wraps a mesh body in the full path 4D4D, 3D3D, 4000, 4100, with the object's name "o" and
    // its NUL ahead of the mesh chunk.
    auto mesh = [](const std::string& body) {
        return EditorFile(TdsChunk(0x4000, std::string("o", 2) + TdsChunk(0x4100, body)));
    };
    // One face record: the count, three vertex indices and a flag word. Dropping the first two
    // bytes leaves the record without its count, so a false count of 2 can be put in front of it.
    std::string face012 = U16(1) + U16(0) + U16(1) + U16(2) + U16(0);
    // Lengths sit at offset 2 of a chunk, which is where the cases patch them. A length of 5 is
    // less than the header itself; a length of 0 would keep a walk on the same spot for good; 0x40
    // claims 64 bytes where the editor chunk has 12. The patches pass their size of 4 explicitly
    // because the bytes contain NULs.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"partial header", std::string("\x4d\x4d\x06", 3)},
        {"top chunk longer than the file", EncodeTds(OneTriangleModel()).substr(0, 40)},
        {"top chunk shorter than a header", TdsChunk(0x4D4D, "").replace(2, 4, "\x05\0\0\0", 4)},
        {"zero-length sub-chunk",
         TdsChunk(0x4D4D, std::string("\x02\x00\x00\x00\x00\x00", 6))},
        {"sub-chunk past its parent",
         TdsChunk(0x4D4D, TdsChunk(0x3D3D, TdsChunk(0xAFFF, "")).replace(2, 4, "\x40\0\0\0", 4))},
        {"stray bytes in a container", EditorFile("\x01\x02\x03")},
        {"vertex count beyond the chunk", mesh(TdsChunk(0x4110, U16(4) + Floats({0, 0, 0})))},
        {"vertex list without a count", mesh(TdsChunk(0x4110, "\x01"))},
        {"mapping count beyond the chunk", mesh(TdsChunk(0x4140, U16(9) + Floats({0, 0})))},
        {"face count beyond the chunk",
         mesh(TdsChunk(0x4110, vertices3) + TdsChunk(0x4120, U16(2) + face012.substr(2)))},
        {"face vertex out of range",
         mesh(TdsChunk(0x4110, vertices3) +
              TdsChunk(0x4120, U16(1) + U16(0) + U16(1) + U16(3) + U16(0)))},
        {"faces without vertices", mesh(TdsChunk(0x4120, face012))},
        {"group face out of range",
         mesh(TdsChunk(0x4110, vertices3) +
              TdsChunk(0x4120, face012 + TdsChunk(0x4130, std::string("m", 2) + U16(1) + U16(1))))},
        {"group count beyond the chunk",
         mesh(TdsChunk(0x4110, vertices3) +
              TdsChunk(0x4120, face012 + TdsChunk(0x4130, std::string("m", 2) + U16(5) + U16(0))))},
        {"group name without NUL",
         mesh(TdsChunk(0x4110, vertices3) + TdsChunk(0x4120, face012 + TdsChunk(0x4130, "mat")))},
        {"short colour", EditorFile(TdsChunk(0xAFFF, TdsChunk(0xA020, TdsChunk(0x0010, Floats({1, 1})))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The helper has already checked the refusal and the empty model; this adds that the
        // reason is not blank.
        EXPECT_FALSE(Refused(c.bytes).empty());
    }
}

// A file cut anywhere, its top length patched to the cut, is refused or (cut between
// top-level chunks) accepted whole; nothing half-read is kept.
TEST(Model3DSParse, TruncatedFilesAreRefusedOrConsistent) {
    // The texture name and the mapping add more kinds of chunk, so that cuts also fall inside
    // those.
    TdsModel model = OneTriangleModel();
    model.materials[0].textureMap = "wood.jpg";
    model.objects[0].texCoords = {{0, 0}, {1, 0}, {0, 1}};
    std::string bytes = EncodeTds(model);
    int accepted = 0;
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::string cut = bytes.substr(0, size);
        // Without the new length every cut would fail at once as a top chunk longer than the file,
        // and the checks on inner chunks would never run. Below six bytes there is no whole length
        // field to patch.
        if (size >= 6) cut.replace(2, 4, U32(uint32_t(size)));
        ParsedModel3DS parsed;
        std::string error;
        if (!ParseModel3DS(Bytes(cut), parsed, error)) continue;
        ++accepted;
        // Both accepted cuts end before the editor block, at 6 and at 16 bytes, so there can be no
        // object yet.
        EXPECT_EQ(parsed.numObjects, 0) << size;
        ExpectConsistent(parsed);
    }
    EXPECT_EQ(accepted, 2);  // the bare top chunk, and the top chunk with its version
}

// Nesting is never followed beyond the format's fixed path, so a deep tower of
// chunks is walked without recursion and yields nothing.
TEST(Model3DSParse, DeepNestingIsSkipped) {
    // Deep enough that a walk calling itself once per level would be likely to exhaust the stack.
    const int depth = 100000;
    std::string inner = TdsChunk(0x4000, std::string("o", 2));
    std::string tower;
    // The headers are written front to back, each with the size of everything from itself to the
    // end: the first says 600000 + 8, the last 6 + 8. Wrapping from the inside out would copy the
    // growing string at every level.
    for (int i = 0; i < depth; ++i) {
        AppendU16(tower, i % 2 ? 0x3D3D : 0x4100);
        AppendU32(tower, uint32_t(6 * (depth - i) + inner.size()));
    }
    ParsedModel3DS model = Parsed(TdsChunk(0x4D4D, TdsChunk(0x3D3D, tower + inner)));
    // The object at the bottom is well formed, but it sits below chunks that are not on the path
    // to an object, so it must not be found.
    EXPECT_EQ(model.numObjects, 0);
}

// Random byte changes to a valid file: each result is parsed or refused, and whatever
// is accepted keeps every index inside its arrays.
TEST(Model3DSParse, MutatedFilesNeverBreakTheInvariants) {
    TdsModel model = OneTriangleModel();
    model.objects[0].texCoords = {{0, 0}, {1, 0}, {0, 1}};
    // A group with an unknown material puts the index equal to numMaterials among the starting
    // data.
    model.objects[0].groups.push_back({"other", {0}});
    std::string original = EncodeTds(model);
    // The fixed seed and the generator's standard-defined sequence make every run try the same
    // files, so a failure can be repeated.
    std::mt19937 random(1234);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = original;
        // Up to three bytes change, since positions may repeat. About a quarter of the writes are
        // 0xFF, which makes counts, lengths and indices very large.
        for (int k = 0; k < 3; ++k)
            bytes[random() % bytes.size()] = char(random() % 4 ? random() : 0xFF);
        ParsedModel3DS parsed;
        std::string error;
        if (!ParseModel3DS(Bytes(bytes), parsed, error)) continue;
        ++accepted;
        ExpectConsistent(parsed);
        // Stops at the first broken file instead of repeating similar failures over the remaining
        // rounds.
        if (HasFailure()) break;
    }
    // Guards the test itself: if nearly everything were refused, the consistency check would
    // hardly run and the test would pass without showing much.
    EXPECT_GT(accepted, 100);  // changes inside numbers and names leave the file valid
}

TEST(TdsWriter, ValidateNamesTheFault) {
    struct Case {
        const char* what;
        // Each case breaks one thing in a fresh valid model. The lambdas capture nothing, which is
        // what lets them convert to plain function pointers.
        void (*spoil)(TdsModel&);
        const char* reason;
    } cases[] = {
        {"valid", [](TdsModel&) {}, ""},
        {"index", [](TdsModel& m) { m.objects[0].faces[0].c = 3; }, "past the vertex list"},
        {"mapping", [](TdsModel& m) { m.objects[0].texCoords = {{0, 0}}; }, "coordinate count"},
        {"material", [](TdsModel& m) { m.objects[0].groups[0].material = "x"; }, "unknown material"},
        {"group face", [](TdsModel& m) { m.objects[0].groups[0].faces = {1}; }, "missing face"},
        {"long name", [](TdsModel& m) { m.materials[0].name = std::string(80, 'a'); }, "79 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TdsModel model = OneTriangleModel();
        c.spoil(model);
        std::string reason = ValidateTds(model);
        // The valid case needs its own branch because searching for an empty string succeeds in
        // any text, so a wrong complaint would pass unnoticed.
        if (*c.reason == '\0')
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}
