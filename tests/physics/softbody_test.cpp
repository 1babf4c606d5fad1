// Soft bodies cooked from a small tetrahedral file, hanging from their anchors.
#include "PhysicsTestUtil.h"
#include "TestUtil.h"

#include "physics/MemoryStream.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace phystest;

namespace {

// A bar of four stacked 0.2 m cubes, six tetrahedra each, as a ".tet" text.
std::string barFile()
{
    std::string text = "# a bar hanging down from y = 0\nvt 0 0\n";
    char line[64];
    auto index = [](int i, int j, int k) { return (j * 2 + i) * 2 + k; };
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                std::snprintf(line, sizeof line, "v %g %g %g\n", i * 0.2, -j * 0.2, k * 0.2);
                text += line;
            }
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int j = 0; j < 4; ++j)
        for (const auto& p : perms) {
            int c[3] = {0, j, 0};
            int v[4];
            v[0] = index(c[0], c[1], c[2]);
            for (int s = 0; s < 3; ++s) {
                c[p[s]] += 1;
                v[s + 1] = index(c[0], c[1], c[2]);
            }
            std::snprintf(line, sizeof line, "t %d %d %d %d\n", v[0], v[1], v[2], v[3]);
            text += line;
        }
    return text;
}

// Reads "v" and "t" lines into flat arrays.
void readTet(const std::string& path, std::vector<float>& verts, std::vector<NxU32>& tets)
{
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        float x, y, z;
        int a, b, c, d;
        if (line[0] == 'v' && line[1] == ' ' && std::sscanf(line + 2, "%f %f %f", &x, &y, &z) == 3)
            verts.insert(verts.end(), {x, y, z});
        else if (line[0] == 't' && line[1] == ' ' && std::sscanf(line + 2, "%i %i %i %i", &a, &b, &c, &d) == 4)
            tets.insert(tets.end(), {NxU32(a), NxU32(b), NxU32(c), NxU32(d)});
    }
    std::fclose(f);
}

class SoftBodyTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        folder.write("bar.tet", barFile());
        std::vector<float> verts;
        std::vector<NxU32> tets;
        readTet(folder.file("bar.tet"), verts, tets);
        ASSERT_EQ(verts.size(), 20u * 3);
        ASSERT_EQ(tets.size(), 24u * 4);
        NxSoftBodyMeshDesc md;
        md.numVertices = NxU32(verts.size() / 3);
        md.numTetrahedra = NxU32(tets.size() / 4);
        md.vertexStrideBytes = 12;
        md.tetrahedronStrideBytes = 16;
        md.vertices = verts.data();
        md.tetrahedra = tets.data();
        md.vertexMassStrideBytes = md.vertexFlagStrideBytes = 4;
        MemoryWriteBuffer cooked;
        ASSERT_TRUE(NxCookSoftBodyMesh(md, cooked));
        mesh = pm->m_pPhysicsSDK->createSoftBodyMesh(MemoryReadBuffer(cooked.m_data));
        ASSERT_NE(mesh, nullptr);
    }
    void TearDown() override
    {
        // The soft bodies go with the scene before the mesh they were made from.
        if (pm && pm->m_pScene)
            pm->m_pPhysicsSDK->releaseScene(*pm->m_pScene);
        if (mesh)
            pm->m_pPhysicsSDK->releaseSoftBodyMesh(*mesh);
        ManagerFixture::TearDown();
    }

    // The legs' settings.
    NxSoftBody* makeBody(const NxVec3& at, float attachmentResponse = 0.2f)
    {
        NxSoftBodyDesc d;
        d.globalPose.t = at;
        d.particleRadius = 0.3f;
        d.selfCollisionThickness = 0.3f;
        d.density = 10.5f;
        d.volumeStiffness = 1.f;
        d.stretchingStiffness = 1.f;
        d.hardStretchLimitationFactor = 5.f;
        d.dampingCoefficient = 0.5f;
        d.friction = 1.f;
        d.collisionResponseCoefficient = 0.01f;
        d.attachmentResponseCoefficient = attachmentResponse;
        d.solverIterations = 4;
        d.flags = 1048800;
        d.softBodyMesh = mesh;
        positions.assign(40 * 3, 0.f);
        indices.assign(24 * 4, 0);
        d.meshData.verticesPosBegin = positions.data();
        d.meshData.verticesPosByteStride = 12;
        d.meshData.maxVertices = 40;
        d.meshData.numVerticesPtr = &numVertices;
        d.meshData.indicesBegin = indices.data();
        d.meshData.indicesByteStride = 4;
        d.meshData.maxIndices = 24 * 4;
        d.meshData.numIndicesPtr = &numIndices;
        NxSoftBody* s = scene()->createSoftBody(d);
        if (s)
            s->setGroup(COLLISION_GROUP_LEG);
        return s;
    }

    testutil::TempFolder folder;
    NxSoftBodyMesh* mesh = nullptr;
    std::vector<float> positions;
    std::vector<NxU32> indices;
    NxU32 numVertices = 0, numIndices = 0;
    NxSoftBody* softBody = nullptr;
};

TEST_F(SoftBodyTest, HangsFromItsAnchorsFor600Steps)
{
    // The torso: a static box round the bar's top; the floor far below.
    NxActor* torso = pm->CreateBox(NxVec3(0.1f, 1.9f, 0.1f), NxVec3(0.3f, 0.15f, 0.3f), 0.f);
    pm->CreateBox(NxVec3(0, -5, 0), NxVec3(5, 0.5f, 5), 0.f);
    NxSoftBody* s = makeBody(NxVec3(0, 2, 0));
    ASSERT_NE(s, nullptr);
    s->attachToShape(torso->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
    EXPECT_EQ(s->getNbAttachments(), 4u); // the top four particles
    std::vector<NxVec3> start;
    s->getPositions(start);

    for (int i = 0; i < 600; ++i)
        frame(17);

    std::vector<NxVec3> now;
    s->getPositions(now);
    ASSERT_EQ(now.size(), 20u);
    float lowest = 10.f;
    for (size_t i = 0; i < now.size(); ++i) {
        ASSERT_TRUE(now[i].isFinite()) << i;
        lowest = std::min(lowest, now[i].y);
        if (start[i].y > 1.99f) // anchored
            EXPECT_LT(now[i].distance(start[i]), 0.05f) << i;
    }
    EXPECT_LT(lowest, 1.2f + 0.001f);  // it hangs: no shorter than it was
    EXPECT_GT(lowest, 0.5f);           // and does not stretch away
    // The receive buffers hold the same positions and the tetrahedra.
    EXPECT_EQ(numVertices, 20u);
    EXPECT_EQ(numIndices, 96u);
    EXPECT_NEAR(positions[3 * 19 + 1], now[19].y, 1e-6f);
}

// A weak attachment (response below 1, as the legs have) is one-way: its
// particles go wherever a light body carries them, and the heavy soft body
// does not drag that body down. A whole attachment pulls both ways.
TEST_F(SoftBodyTest, WeakAttachmentsCarryTheirParticlesWithoutDraggingTheBody)
{
    struct Run {
        float fastestFall = 0.f; // of the holder, held in place before each step
        float freeFall = 0.f;    // of the same box holding nothing, held the same way
        float farthest = 0.f;    // of an anchored particle from its spot on the holder, while carried
    };
    auto run = [&](float response, float x) {
        NxActor* holder = pm->CreateBox(NxVec3(x + 0.1f, 1.9f, 0.1f), NxVec3(0.3f, 0.15f, 0.3f), 0.1f);
        NxActor* free = pm->CreateBox(NxVec3(x + 2.1f, 1.9f, 0.1f), NxVec3(0.3f, 0.15f, 0.3f), 0.1f);
        NxSoftBody* s = makeBody(NxVec3(x, 2, 0), response);
        s->attachToShape(holder->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
        std::vector<NxVec3> start;
        s->getPositions(start);
        Run r;
        for (int i = 0; i < 30; ++i) {
            // What a box gains in a step from rest is gravity and the pull.
            for (NxActor* box : {holder, free}) {
                box->setGlobalPosition(NxVec3(x + (box == free ? 2.1f : 0.1f), 1.9f, 0.1f));
                box->setLinearVelocity(NxVec3(0, 0, 0));
                box->setAngularVelocity(NxVec3(0, 0, 0));
            }
            frame(17);
            r.fastestFall = std::max(r.fastestFall, -holder->getLinearVelocity().y);
            r.freeFall = std::max(r.freeFall, -free->getLinearVelocity().y);
        }
        // Then the holder is carried up and sideways, the bar swinging under it.
        const NxVec3 from = holder->getGlobalPosition();
        for (int i = 0; i < 40; ++i) {
            holder->setLinearVelocity(NxVec3(3, 4, 0));
            holder->setAngularVelocity(NxVec3(0, 0, 0));
            frame(17);
            const NxVec3 moved = holder->getGlobalPosition() - from;
            std::vector<NxVec3> now;
            s->getPositions(now);
            for (size_t p = 0; p < now.size(); ++p)
                if (start[p].y > 1.99f)
                    r.farthest = std::max(r.farthest, now[p].distance(start[p] + moved));
        }
        return r;
    };
    const Run whole = run(1.f, 0.f);
    const Run weak = run(0.2f, 5.f);
    EXPECT_GT(whole.fastestFall, whole.freeFall * 2.f) << "a whole attachment lets the bar pull its holder down";
    EXPECT_NEAR(weak.fastestFall, weak.freeFall, 0.01f) << "a weak one does not drag it";
    EXPECT_LT(weak.farthest, 0.05f) << "and its particles stay on the holder";
}

TEST_F(SoftBodyTest, ReleasingTheAnchorActorDropsTheAnchors)
{
    NxActor* holder = pm->CreateBox(NxVec3(0.1f, 1.9f, 0.1f), NxVec3(0.3f, 0.15f, 0.3f), 1.f);
    holder->raiseBodyFlag(NX_BF_KINEMATIC);
    NxSoftBody* s = makeBody(NxVec3(0, 2, 0));
    s->attachToShape(holder->getShapes()[0], NX_SOFTBODY_ATTACHMENT_TWOWAY);
    EXPECT_EQ(s->getNbAttachments(), 4u);
    frame(17);
    scene()->releaseActor(*holder);
    EXPECT_EQ(s->getNbAttachments(), 0u);
    for (int i = 0; i < 30; ++i)
        frame(17);
    std::vector<NxVec3> now;
    s->getPositions(now);
    EXPECT_LT(now[0].y, 1.5f); // falls freely
    scene()->releaseSoftBody(*s);
    EXPECT_EQ(scene()->getNbSoftBodies(), 0u);
    scene()->releaseSoftBody(*s);
}

// A body released during play must not leave its shape's distance field
// behind: a new shape often takes the old one's memory, and would then be felt
// with the old one's size.
TEST_F(SoftBodyTest, ReplacedFloorIsFeltWithItsOwnSize)
{
    float lowest = 0.f;
    auto settle = [&] {
        for (int i = 0; i < 90; ++i)
            frame(17);
        std::vector<NxVec3> now;
        softBody->getPositions(now);
        lowest = 10.f;
        for (const NxVec3& p : now) {
            ASSERT_TRUE(p.isFinite());
            lowest = std::min(lowest, p.y);
        }
    };
    // Both floors are centred at y = 0.5; the first has its top at 1, the second at 1.25.
    NxActor* floor = pm->CreateBox(NxVec3(0, 0, 0), NxVec3(2, 0.5f, 2), 0.f);
    softBody = makeBody(NxVec3(0, 1.85f, 0));
    ASSERT_NE(softBody, nullptr);
    settle();
    EXPECT_NEAR(lowest, 1.0f, 0.1f);

    scene()->releaseActor(*floor);
    pm->CreateBox(NxVec3(0, -0.25f, 0), NxVec3(2, 0.75f, 2), 0.f);
    settle();
    EXPECT_NEAR(lowest, 1.25f, 0.1f);
}

TEST(SoftBodyCooking, RefusesBrokenMeshes)
{
    float verts[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    NxU32 tet[] = {0, 1, 2, 3};
    NxU32 badTet[] = {0, 1, 2, 4};
    struct Case {
        const char* name;
        NxU32 numVertices, numTets;
        const NxU32* tets;
        bool ok;
    } cases[] = {
        {"one tetrahedron", 4, 1, tet, true},
        {"no vertices", 0, 1, tet, false},
        {"no tetrahedra", 4, 0, tet, false},
        {"index out of range", 4, 1, badTet, false},
    };
    for (const Case& c : cases) {
        NxSoftBodyMeshDesc md;
        md.numVertices = c.numVertices;
        md.numTetrahedra = c.numTets;
        md.vertexStrideBytes = 12;
        md.tetrahedronStrideBytes = 16;
        md.vertices = verts;
        md.tetrahedra = c.tets;
        MemoryWriteBuffer cooked;
        EXPECT_EQ(NxCookSoftBodyMesh(md, cooked), c.ok) << c.name;
    }
}

} // namespace
