// Convex and triangle cooking from the engine's mesh buffers, and their failure lines.
#include "PhysicsTestUtil.h"

#include <CDynamicMeshBuffer.h>

using namespace phystest;
using irr::core::vector3df;

namespace {

using irr::scene::SMeshBuffer;
using irr::video::S3DVertex;

// Fills a buffer with positions and 16-bit indices.
SMeshBuffer* buffer(const std::vector<vector3df>& points, const std::vector<irr::u16>& indices)
{
    // The buffer is handed back with the reference from new, so whoever makes it must drop it. The
    // fixture's TearDown does this for buffers made through make.
    auto* b = new SMeshBuffer();
    for (const vector3df& p : points)
        b->Vertices.push_back(S3DVertex(p, vector3df(0, 1, 0), irr::video::SColor(255, 255, 255, 255), {0, 0}));
    for (irr::u16 i : indices)
        b->Indices.push_back(i);
    b->recalculateBoundingBox();
    return b;
}

// kQuad is a 2 by 2 square in the y = 0 plane. Index triples 0,2,1 cover its half where x > z, and
// 0,3,2 cover the half where z > x.
const std::vector<vector3df> kQuad = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
// kCube holds the eight corners of a cube of side 2 around the origin. It is used without indices,
// as a point cloud for convex hulls.
const std::vector<vector3df> kCube = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

class CookingTest : public ManagerFixture {
protected:
    void TearDown() override
    {
        // These drops run after each test body, when any SMesh on the test's stack has already let
        // go of its own references.
        for (auto* b : buffers)
            b->drop();
        ManagerFixture::TearDown();
    }
    SMeshBuffer* make(const std::vector<vector3df>& points, const std::vector<irr::u16>& indices)
    {
        buffers.push_back(buffer(points, indices));
        return buffers.back();
    }
    bool rayHitsFloorAt(float x, float z)
    {
        NxRaycastHit hit;
        // The ray falls from y = 30 and counts only if its closest hit is at y = 20. That is the
        // height at which createMesh placed the static quad.
        return scene()->raycastClosestShape(NxRay(NxVec3(x, 30, z), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit) &&
               std::fabs(hit.worldImpact.y - 20.f) < 1e-3f;
    }
    std::vector<SMeshBuffer*> buffers;
};

TEST_F(CookingTest, FailuresPrintTheirLines)
{
    struct Case {
        const char* name;
        std::vector<vector3df> points;
        std::vector<irr::u16> indices;
        bool convex;
        const char* output;
    } cases[] = {
        {"convex of two points", {{0, 0, 0}, {1, 0, 0}}, {}, true, "failed to cook convexMesh"},
        {"convex of points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}, true,
         "failed to cook convexMesh"},
        {"triangles from two indices", kQuad, {0, 1}, false,
         "Failed triangle mesh cooking\nFailed to create triangle mesh\n"},
        {"index past the vertices", kQuad, {0, 1, 9}, false,
         "Failed triangle mesh cooking\nFailed to create triangle mesh\n"},
    };
    for (const Case& c : cases) {
        SMeshBuffer* b = make(c.points, c.indices);
        ::testing::internal::CaptureStdout();
        // Convex cases go through createConvexShape, triangle cases through createTriangleMesh,
        // and in every case nothing may be made.
        bool made = c.convex ? pm->createConvexShape(b, vector3df(1, 1, 1)) != nullptr
                             : pm->createTriangleMesh(b, vector3df(1, 1, 1)) != nullptr;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.name;
        EXPECT_FALSE(made) << c.name;
    }
    // A body whose buffer fails to cook is refused as a whole.
    irr::scene::SMesh mesh;
    mesh.addMeshBuffer(make(kCube, {}));
    // A single point cannot cook a hull, so this second buffer fails even though the cube before
    // it cooks.
    mesh.addMeshBuffer(make({{0, 0, 0}}, {}));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(pm->createConvexMesh(&mesh, vector3df(1, 1, 1), 1.f, false, false), nullptr);
    // The body prints the convex failure exactly once, with no trailing newline, and no body comes
    // back.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "failed to cook convexMesh");
}

TEST_F(CookingTest, ConvexBodiesHaveOneShapePerBufferInOrder)
{
    irr::scene::SMesh mesh;
    mesh.addMeshBuffer(make(kCube, {}));
    std::vector<vector3df> small;
    for (const vector3df& p : kCube)
        small.push_back(p * 0.5f + vector3df(3, 0, 0));
    mesh.addMeshBuffer(make(small, {}));
    mesh.addMeshBuffer(make(kCube, {}));
    NxActor* a = pm->createConvexMesh(&mesh, vector3df(2, 1, 1), 4.f, false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getNbShapes(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->getShapes()[i]->getType(), NX_SHAPE_CONVEX);
    // The mass given is the body's total over all three shapes, not a mass per shape.
    EXPECT_FLOAT_EQ(a->getMass(), 4.f);
    // The small second hull sits off to the side: the mass centre moves towards it.
    EXPECT_GT(a->getCMassLocalPosition().x, 0.f);
    EXPECT_LT(a->getCMassLocalPosition().x, 3.f);
    EXPECT_EQ(a->getGlobalPosition(), NxVec3(0, 0, 0));
    // Scaled by 2 along x: the hull reaches x = 2.
    NxRaycastHit hit;
    // The ray runs along +x from x = -10, so its first hit is the near face of a cube stretched to
    // half-width 2. A face at -2 shows the x scale was applied.
    ASSERT_NE(scene()->raycastClosestShape(NxRay(NxVec3(-10, 0.5f, 0), NxVec3(1, 0, 0)), NX_ALL_SHAPES, hit),
              nullptr);
    EXPECT_NEAR(hit.worldImpact.x, -2.f, 0.03f);
}

TEST_F(CookingTest, TriangleMeshesAreStaticAndReadTheirIndexType)
{
    // Seven indices: two whole triangles.
    irr::scene::SMesh mesh;
    // With seven indices the trailing 1 is left over, and the six before it make the triangles
    // 0,2,1 and 0,3,2.
    mesh.addMeshBuffer(make(kQuad, {0, 2, 1, 0, 3, 2, 1}));
    irr::scene::SAnimatedMesh animated(&mesh);
    // Zero mass with the static flag set makes a static actor.
    NxActor* a = pm->createMesh(&animated, vector3df(1, 1, 1), 0.f, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getGlobalPosition(), NxVec3(0, 20, 0));
    EXPECT_TRUE(rayHitsFloorAt(0.5f, -0.5f));
    EXPECT_TRUE(rayHitsFloorAt(-0.5f, 0.5f));
    // The first actor is released so that the rays at the end can only hit the mesh cooked from
    // 32-bit indices.
    scene()->releaseActor(*a);
    // Triangle meshes are for static bodies only.
    EXPECT_EQ(pm->createMesh(&animated, vector3df(1, 1, 1), 1.f, false), nullptr);

    // 32-bit indices are read as such.
    auto* wide = new irr::scene::CDynamicMeshBuffer(irr::video::EVT_STANDARD, irr::video::EIT_32BIT);
    for (const vector3df& p : kQuad)
        wide->getVertexBuffer().push_back(S3DVertex(p, vector3df(0, 1, 0), irr::video::SColor(255, 255, 255, 255), {0, 0}));
    // These are the same two triangles as the 16-bit buffer, stored as 32-bit indices.
    for (irr::u32 i : {0u, 2u, 1u, 0u, 3u, 2u})
        wide->getIndexBuffer().push_back(i);
    irr::scene::SMesh wideMesh;
    wideMesh.addMeshBuffer(wide);
    // wideMesh now holds its own reference, so this drop leaves the buffer alive for as long as
    // the mesh is.
    wide->drop();
    irr::scene::SAnimatedMesh wideAnimated(&wideMesh);
    ASSERT_NE(pm->createMesh(&wideAnimated, vector3df(1, 1, 1), 0.f, true), nullptr);
    EXPECT_TRUE(rayHitsFloorAt(0.5f, -0.5f));
    EXPECT_TRUE(rayHitsFloorAt(-0.5f, 0.5f));
}

} // namespace
