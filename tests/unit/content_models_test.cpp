// Scene models and sky faces: triangle budgets, sizes at the scale the scenes draw
// them, faces that point outwards, and sky faces whose edges meet.
#include "art/textures.h"
#include "models/catalog.h"
#include "models/mesh.h"
#include "models/scene_models.h"
#include "preview/raster.h"
#include "skies/sky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using models::Vec3;

namespace {

// Six times the enclosed volume; positive when every face winds counter-clockwise seen
// from outside (closed meshes only).
float SignedVolume(const models::Mesh& mesh) {
    float sum = 0;
    for (const models::Triangle& t : mesh.triangles)
        sum += models::Dot(mesh.positions[t.a], models::Cross(mesh.positions[t.b], mesh.positions[t.c]));
    return sum;
}

}  // namespace

TEST(ContentModels, EachModelKeepsItsTriangleBudgetAndUsesItsMaterials) {
    for (const models::CatalogEntry& entry : models::ModelCatalog()) {
        const models::Model model = entry.build();
        EXPECT_GT(model.TriangleCount(), 500u) << entry.path;
        EXPECT_LE(model.TriangleCount(), 30000u) << entry.path;
        for (const models::Object& o : model.objects) {
            EXPECT_LE(o.mesh.positions.size(), 65535u) << entry.path;
            for (const models::Triangle& t : o.mesh.triangles)
                ASSERT_TRUE(t.material >= 0 && t.material < int(model.materials.size())) << entry.path;
        }
    }
}

TEST(ContentModels, ModelsStayInsideTheirSkyBoxAtTheirDrawnScale) {
    for (const models::CatalogEntry& entry : models::ModelCatalog()) {
        if (!entry.sky.present) continue;
        const models::Bounds b = models::ModelBounds(entry.build());
        const Vec3 lo = models::ToWorld(entry, b.min), hi = models::ToWorld(entry, b.max);
        EXPECT_GT(lo.x, -entry.sky.halfX) << entry.path;
        EXPECT_LT(hi.x, entry.sky.halfX) << entry.path;
        EXPECT_GT(lo.y, -entry.sky.halfY) << entry.path;
        EXPECT_LT(hi.y, entry.sky.halfY) << entry.path;
        EXPECT_GT(lo.z, -entry.sky.halfZ) << entry.path;
        EXPECT_LT(hi.z, entry.sky.halfZ) << entry.path;
    }
}

TEST(ContentModels, SizesTheScenesRelyOn) {
    // The island: its land within +-5 across and +-1.3 high (it is drawn seven times
    // larger); its sea runs on to within a hair of the sky box's walls (40 away), so
    // the horizon is sea all round.
    models::Model land = models::Island();
    models::Model sea;
    for (auto it = land.objects.begin(); it != land.objects.end(); ++it)
        if (it->name == "sea") {
            sea.objects.push_back(*it);
            land.objects.erase(it);
            break;
        }
    ASSERT_EQ(sea.objects.size(), 1u);
    const models::Bounds island = models::ModelBounds(land);
    EXPECT_GE(island.min.x, -5.0f);
    EXPECT_LE(island.max.x, 5.0f);
    EXPECT_GE(island.min.y, -1.3f);
    EXPECT_LE(island.max.y, 1.3f);
    const models::Bounds water = models::ModelBounds(sea);
    EXPECT_GT(7 * water.min.x, -40.0f);
    EXPECT_LT(7 * water.min.x, -39.5f);
    EXPECT_LT(7 * water.max.z, 40.0f);
    EXPECT_GT(7 * water.max.z, 39.5f);
    // The sculpture encloses the origin at radius 4 to 6, leaving the middle free.
    const models::Model sculpture = models::Sculpture();
    float nearest = 1e9f, farthest = 0;
    for (const models::Object& o : sculpture.objects)
        for (const Vec3& p : o.mesh.positions) {
            nearest = std::fmin(nearest, models::Length(p));
            farthest = std::fmax(farthest, models::Length(p));
        }
    EXPECT_GT(nearest, 3.5f);
    EXPECT_LT(farthest, 7.0f);
    // The lake's basin lies below the water (model height 2.55), the shrine's rock
    // (model 2, -1.3) stands in the water, and the rim rises above it.
    EXPECT_LT(models::TerrainHeight(8.0f, 5.5f), 1.0f);
    EXPECT_LT(models::TerrainHeight(2.0f, -1.3f), 2.0f);
    EXPECT_GT(models::TerrainHeight(-20.0f, -20.0f), 3.0f);
}

// Scene 1 draws the sculpture around the eye turned 90 degrees about X, so the view
// looks along the model's -Y axis: the sculpture must fill a good part of that view
// (rings lying edge-on around the eye would leave it empty).
TEST(ContentModels, SculptureFillsTheOpeningView) {
    const models::Model sculpture = models::Sculpture();
    preview::View view{{0, 0, 0}, {0, -1, 0.001f}, 90, 4.0f / 3.0f};
    const art::Image frame = preview::RenderModel(sculpture, {}, view, 160, 120,
                                                  [](Vec3) { return art::Color{0, 0, 0}; });
    int covered = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const art::Color c = frame.Get(x, y);
            covered += c.r + c.g + c.b > 0;
        }
    EXPECT_GT(covered, frame.width * frame.height / 5);
}

TEST(ContentModels, ClosedPrimitivesFaceOutwards) {
    models::Mesh box, lathe, sweep, prism, turned;
    models::AddBox(box, 0, {-1, -2, -3}, {1, 2, 3});
    models::AddLathe(lathe, 0, {{1, 0}, {0.8f, 1}, {1.2f, 2}}, 24);
    models::AddSweep(sweep, 0, models::CirclePath(3, 40), models::CircleSection(0.5f, 12), true);
    models::AddPrism(prism, 0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0, 2);
    models::AddBox(turned, 0, {0, 0, 0}, {1, 1, 1});
    turned.TransformFrom(0, models::Transform::Scale(-1, 1, 1));  // a mirror keeps faces outward
    EXPECT_NEAR(SignedVolume(box), 6 * 48.0f, 1e-2f);
    EXPECT_GT(SignedVolume(lathe), 0);
    EXPECT_GT(SignedVolume(sweep), 0);
    EXPECT_NEAR(SignedVolume(prism), 6 * 2.0f, 1e-3f);
    EXPECT_NEAR(SignedVolume(turned), 6 * 1.0f, 1e-3f);
}

TEST(ContentSkies, NeighbouringFacesShareTheirEdges) {
    // (face, s, t) pairs naming the same point of an 80 x 20 x 80 box.
    struct Edge { int faceA; float sA, tA; int faceB; float sB, tB; };
    const Edge edges[] = {
        {0, 1, 0.3f, 5, 0, 0.3f},  // back's right edge meets right's left edge
        {5, 1, 0.3f, 1, 0, 0.3f},  // right -> front
        {1, 1, 0.3f, 4, 0, 0.3f},  // front -> left
        {4, 1, 0.3f, 0, 0, 0.3f},  // left -> back
        {0, 0.4f, 1, 3, 0.6f, 1},  // back's top edge is up's z0 edge
        {0, 0.4f, 0, 2, 0.6f, 0},  // back's bottom edge is down's z0 edge
    };
    for (const Edge& e : edges) {
        const skies::Direction a = skies::FacePoint(e.faceA, e.sA, e.tA, 80, 20, 80);
        const skies::Direction b = skies::FacePoint(e.faceB, e.sB, e.tB, 80, 20, 80);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // t = 1 is the top of a side face; the back face lies at z = -40.
    EXPECT_FLOAT_EQ(skies::FacePoint(0, 0.5f, 1, 80, 20, 80).y, 10);
    EXPECT_FLOAT_EQ(skies::FacePoint(0, 0.5f, 1, 80, 20, 80).z, -40);
}

namespace {

// How deep p lies inside the convex block made of `block`'s twelve triangles (faces
// wound outwards): the least distance to its face planes, negative outside.
float DepthInside(const models::Mesh& mesh, const models::Triangle* block, Vec3 p) {
    float depth = 1e9f;
    for (int i = 0; i < 12; ++i) {
        const Vec3 a = mesh.positions[block[i].a];
        const Vec3 n = models::Normalize(
            models::Cross(mesh.positions[block[i].b] - a, mesh.positions[block[i].c] - a));
        depth = std::min(depth, -models::Dot(n, p - a));
    }
    return depth;
}

}  // namespace

// The ruin of scene 2 is built of blocks (six quads each) that may touch but never pass
// through one another: a lintel sunk into its uprights showed its edges across their
// faces, where the stone seemed to be glass. Points spread over every face of each
// block are tested against every other block of the same object.
TEST(ContentModels, IslandBlocksRestOnOneAnotherWithoutPassingThrough) {
    const models::Model island = models::Island();
    int checkedObjects = 0;
    for (const models::Object& object : island.objects) {
        if (object.name != "stones" && object.name != "arches") continue;
        ++checkedObjects;
        const models::Mesh& mesh = object.mesh;
        ASSERT_EQ(mesh.triangles.size() % 12, 0u) << object.name;
        const size_t blocks = mesh.triangles.size() / 12;
        for (size_t a = 0; a < blocks; ++a)
            for (size_t b = 0; b < blocks; ++b) {
                if (a == b) continue;
                float deepest = -1e9f;
                for (int t = 0; t < 12; ++t) {
                    const models::Triangle& tri = mesh.triangles[a * 12 + t];
                    const Vec3 p = mesh.positions[tri.a], q = mesh.positions[tri.b], r = mesh.positions[tri.c];
                    for (int i = 0; i <= 6; ++i)
                        for (int j = 0; i + j <= 6; ++j) {
                            const Vec3 point = p + (q - p) * (i / 6.0f) + (r - p) * (j / 6.0f);
                            deepest = std::max(deepest, DepthInside(mesh, &mesh.triangles[b * 12], point));
                        }
                }
                EXPECT_LT(deepest, 0.002f) << object.name << ": block " << a << " reaches " << deepest
                                           << " into block " << b;
            }
    }
    EXPECT_EQ(checkedObjects, 2);
}

// Scene 7 and lanternfall's harbour lay their water over the terrain at model height
// 2.55: under it the bank's colour must give way to the dark bed along one contour
// line. Switching whole grid triangles left green teeth reaching into the water.
TEST(ContentModels, TerrainBankMeetsItsBedOnOneLevelUnderTheWater) {
    const models::Model terrain = models::Terrain();
    ASSERT_EQ(terrain.objects.size(), 1u);
    const models::Mesh& mesh = terrain.objects[0].mesh;
    int bed = -1;
    for (size_t m = 0; m < terrain.materials.size(); ++m)
        if (terrain.materials[m].name == "lake bed") bed = int(m);
    ASSERT_GE(bed, 0);
    float highestBed = -1e9f, lowestBank = 1e9f;
    for (const models::Triangle& t : mesh.triangles)
        for (uint32_t v : {t.a, t.b, t.c}) {
            const float y = mesh.positions[v].y;
            if (t.material == bed) highestBed = std::max(highestBed, y);
            else lowestBank = std::min(lowestBank, y);
        }
    EXPECT_LE(highestBed, lowestBank + 1e-3f) << "bed up to " << highestBed << ", bank down to " << lowestBank;
    EXPECT_LT(highestBed, 2.55f);
    EXPECT_GT(highestBed, 2.55f - 0.3f);
}

namespace {

// Standard deviation of a texture's luma after a box blur `radius` texels wide: how
// strongly it varies at that scale.
double BlurredLumaSpread(const art::Image& image, int radius) {
    std::vector<double> blurred;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            double sum = 0;
            for (int dy = -radius; dy <= radius; dy += 2)
                for (int dx = -radius; dx <= radius; dx += 2) {
                    const art::Color c = image.Get(x + dx, y + dy);
                    sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                }
            blurred.push_back(255 * sum / ((radius + 1) * (radius + 1)));
        }
    double mean = 0, squares = 0;
    for (double b : blurred) mean += b / blurred.size();
    for (double b : blurred) squares += (b - mean) * (b - mean) / blurred.size();
    return std::sqrt(squares);
}

}  // namespace

// The shared grass texture (the island's turf; the lake's hills wore it too) reads as
// one ground: its tone wanders softly, never in hard patches of two colours that read
// as camouflage from a distance.
TEST(ContentModels, TerrainTextureHasNoCamouflagePatches) {
    art::Image terrain;
    ASSERT_TRUE(art::SurfaceTexture("terrain.jpg", &terrain));
    EXPECT_LT(BlurredLumaSpread(terrain, 8), 5.0);
}
