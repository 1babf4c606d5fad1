// The soft-body leg node: its tetrahedral file, the links from drawn vertices
// to tetrahedra, and legs hanging between a torso and a foot under real physics.
#include "PhysicsTestUtil.h"
#include "TestUtil.h"

#include "physics/SoftBodyNode.h"

#include <cmath>
#include <memory>

using namespace phystest;
using namespace irr;

namespace {

const char* const kOneTet = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2 3\n";

// A render mesh of the given points (no triangles needed for the links).
scene::SAnimatedMesh* pointMesh(const std::vector<core::vector3df>& points)
{
    auto* buffer = new scene::SMeshBuffer();
    for (const auto& p : points)
        buffer->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
                                                    core::vector2df(0, 0)));
    for (u16 i = 0; i + 2 < u16(points.size()); i += 3)
        buffer->Indices.push_back(i), buffer->Indices.push_back(u16(i + 1)), buffer->Indices.push_back(u16(i + 2));
    buffer->recalculateBoundingBox();
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    auto* animated = new scene::SAnimatedMesh(mesh);
    mesh->drop();
    animated->recalculateBoundingBox();
    return animated;
}

core::vector3df toIrr(const NxVec3& v) { return core::vector3df(v.x, v.y, v.z); }

class SoftBodyNodeTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        previousDevice = game.m_device;
        game.m_device = device;
        smgr = device->getSceneManager();
    }
    void TearDown() override
    {
        for (SoftBodyNode* n : kept)
            n->drop();
        smgr->clear();
        game.m_device = previousDevice;
        device->drop();
        ManagerFixture::TearDown();
    }

    // A node from a ".tet" text, kept until the test ends; out gets what it printed.
    SoftBodyNode* nodeFrom(const std::string& text, scene::IAnimatedMesh* mesh, std::string* out = nullptr)
    {
        folder.write("leg.tet", text);
        return nodeFromFile(folder.file("leg.tet"), mesh, out);
    }
    SoftBodyNode* nodeFromFile(const std::string& file, scene::IAnimatedMesh* mesh, std::string* out = nullptr)
    {
        NxSoftBodyDesc desc;
        ::testing::internal::CaptureStdout();
        auto* node = new SoftBodyNode(smgr->getRootSceneNode(), smgr, scene(), desc, mesh, file.c_str());
        std::string printed = ::testing::internal::GetCapturedStdout();
        if (out)
            *out = printed;
        kept.push_back(node);
        return node;
    }

    // Where a link puts its vertex, from the tetrahedra's corners.
    static NxVec3 linkPoint(const TetraLink& l, const NxVec3* p)
    {
        return p[0] * l.b0 + p[1] * l.b1 + p[2] * l.b2 + p[3] * (1.f - l.b0 - l.b1 - l.b2);
    }

    IrrlichtDevice* device = nullptr;
    IrrlichtDevice* previousDevice = nullptr;
    scene::ISceneManager* smgr = nullptr;
    testutil::TempFolder folder;
    std::vector<SoftBodyNode*> kept;
};

TEST_F(SoftBodyNodeTest, ReadsGoodFilesAndRefusesBrokenOnesWithOneLine)
{
    const struct {
        const char* name;
        std::string text;
        NxU32 vertices, tetrahedra; // 0: refused
        const char* says;
    } cases[] = {
        {"one tetrahedron", kOneTet, 4, 1, ""},
        {"comments, vt and tabbed v ignored",
         std::string("# leg\nvt 0.5 0.5\nv\t9 9 9\n") + kOneTet + "tx 1 2 3 4\n", 4, 1, ""},
        {"hexadecimal and octal numbers", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0x0 01 0x2 03\n", 4, 1, ""},
        {"vertex with two numbers", "v 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2 3\n", 0, 0, "line 1: a vertex"},
        {"tetrahedron with three numbers", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2\n", 0, 0,
         "line 5: a tetrahedron"},
        {"index past the last vertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2 4\n", 0, 0,
         "line 5: vertex number 4 is out of range (4 vertices)"},
        {"negative index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 -1 2 3\n", 0, 0, "vertex number -1"},
        {"huge index", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2 4294967296\n", 0, 0, "out of range"},
        {"not a number", "v 0 0 0\nv nan 0 0\nv 0 1 0\nv 0 0 1\nt 0 1 2 3\n", 0, 0, "line 2: vertex coordinate"},
        {"infinite", "v 0 0 0\nv 1 0 0\nv 0 inf 0\nv 0 0 1\nt 0 1 2 3\n", 0, 0, "not a finite number"},
        {"no vertex", "t 0 1 2 3\n", 0, 0, "no vertex"},
        {"no tetrahedron", "v 0 0 0\nv 1 0 0\n", 0, 0, "no tetrahedron"},
        {"empty", "", 0, 0, "no vertex"},
    };
    // A render mesh makes the node build links too: nothing may read past the file's data.
    scene::SAnimatedMesh* mesh = pointMesh({{0.25f, 0.25f, 0.25f}, {2, 2, 2}, {-1, 0, 0}});
    for (const auto& c : cases) {
        std::string out;
        SoftBodyNode* node = nodeFrom(c.text, mesh, &out);
        const bool good = c.vertices != 0;
        EXPECT_EQ(node->m_softBody != nullptr, good) << c.name;
        EXPECT_TRUE(node->m_initialised) << c.name;
        EXPECT_TRUE(node->isDebugObject()) << c.name;
        if (good) {
            EXPECT_EQ(out, "") << c.name;
            EXPECT_EQ(node->m_softBody->getNumberOfParticles(), c.vertices) << c.name;
            EXPECT_EQ(node->m_receiveBuffers.maxVertices, 2 * c.vertices) << c.name;
            EXPECT_EQ(node->m_receiveBuffers.maxIndices, 4 * c.tetrahedra) << c.name;
            EXPECT_EQ(node->m_tetraLinks.size(), 3u) << c.name;
        } else {
            // One clear line naming the file.
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name << ": " << out;
            EXPECT_EQ(out.rfind("Error: bad tetrahedral mesh file ", 0), 0u) << c.name << ": " << out;
            EXPECT_NE(out.find("leg.tet"), std::string::npos) << out;
            EXPECT_NE(out.find(c.says), std::string::npos) << c.name << ": " << out;
            EXPECT_EQ(node->m_softBodyMesh, nullptr) << c.name;
            EXPECT_TRUE(node->m_tetraLinks.empty()) << c.name;
            // Drawing a node without a body neither crashes nor moves the mesh.
            smgr->drawAll();
        }
    }
    EXPECT_EQ(scene()->getNbSoftBodies(), 3u);
    mesh->drop();

    // A missing file prints nothing of its own (the leg reports it) and builds nothing.
    std::string out;
    SoftBodyNode* missing = nodeFromFile(folder.file("none.tet"), nullptr, &out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(missing->m_softBody, nullptr);
}

TEST_F(SoftBodyNodeTest, DescriptorFromTheFile)
{
    SoftBodyNode* node = nodeFrom(kOneTet, nullptr);
    NxSoftBodyMeshDesc md;
    ASSERT_TRUE(node->generateTetMeshDesc(md, folder.file("leg.tet").c_str()));
    EXPECT_EQ(md.numVertices, 4u);
    EXPECT_EQ(md.numTetrahedra, 1u);
    EXPECT_EQ(md.vertexStrideBytes, 12u);
    EXPECT_EQ(md.tetrahedronStrideBytes, 16u);
    EXPECT_EQ(md.vertexMassStrideBytes, 4u);
    EXPECT_EQ(md.vertexFlagStrideBytes, 4u);
    EXPECT_EQ(md.flags, 0u);
    EXPECT_EQ(md.vertexMasses, nullptr);
    const float* v = static_cast<const float*>(md.vertices);
    const NxU32* t = static_cast<const NxU32*>(md.tetrahedra);
    EXPECT_EQ(v[3], 1.f);
    EXPECT_EQ(v[11], 1.f);
    EXPECT_EQ(t[3], 3u);
    delete[] v;
    delete[] t;
}

TEST_F(SoftBodyNodeTest, VerticesLinkToTheirOwnOrTheNearestTetrahedron)
{
    // Two tetrahedra: the corner one, and its copy three units along x.
    const char* twoTets = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 3 0 0\nv 4 0 0\nv 3 1 0\nv 3 0 1\n"
                          "t 0 1 2 3\nt 4 5 6 7\n";
    scene::SAnimatedMesh* mesh = pointMesh({{0.25f, 0.25f, 0.25f}, {3.1f, 0.1f, 0.1f}, {1.2f, 0.f, 0.f}});
    SoftBodyNode* node = nodeFrom(twoTets, mesh);
    mesh->drop();
    ASSERT_EQ(node->m_tetraLinks.size(), 3u);
    ASSERT_EQ(node->m_vertexDone, std::vector<u8>(3, 0));
    const TetraLink& inside = node->m_tetraLinks[0];
    EXPECT_EQ(inside.tetraIndex, 0u);
    EXPECT_NEAR(inside.b0, 0.25f, 1e-6f);
    EXPECT_NEAR(inside.b1, 0.25f, 1e-6f);
    EXPECT_NEAR(inside.b2, 0.25f, 1e-6f);
    EXPECT_EQ(node->m_tetraLinks[1].tetraIndex, 1u);
    // Outside both: the first tetrahedron is only 0.2 beyond its face.
    const TetraLink& outside = node->m_tetraLinks[2];
    EXPECT_EQ(outside.tetraIndex, 0u);
    EXPECT_NEAR(outside.b0, -0.2f, 1e-5f);
    EXPECT_NEAR(outside.b1, 1.2f, 1e-5f);
    EXPECT_NEAR(outside.b2, 0.f, 1e-5f);
}

TEST_F(SoftBodyNodeTest, ADrawnMeshOfOnePointStillLinks)
{
    // Its box has no size: the grid must not become infinitely fine.
    scene::SAnimatedMesh* mesh = pointMesh({{0.25f, 0.25f, 0.25f}});
    SoftBodyNode* node = nodeFrom(kOneTet, mesh);
    mesh->drop();
    ASSERT_EQ(node->m_tetraLinks.size(), 1u);
    EXPECT_NEAR(node->m_tetraLinks[0].b0, 0.25f, 1e-6f);
    EXPECT_NEAR(node->m_tetraLinks[0].b2, 0.25f, 1e-6f);
}

TEST_F(SoftBodyNodeTest, TetrahedraTooFarApartForAGridStillLink)
{
    // Their span overflows a float: the grid cannot be sized, and a fixed
    // fine grid over such a box would never finish.
    scene::SAnimatedMesh* mesh = pointMesh({{0.25f, 0.25f, 0.25f}});
    SoftBodyNode* node = nodeFrom(kOneTet, mesh);
    mesh->drop();
    const NxVec3 far[] = {NxVec3(0, 0, 0), NxVec3(1, 0, 0), NxVec3(0, 1, 0), NxVec3(0, 0, 1),
                          NxVec3(-3e38f, 0, 0), NxVec3(3e38f, 0, 0), NxVec3(0, 3e38f, 0), NxVec3(0, 0, 3e38f)};
    const NxU32 tets[] = {4, 5, 6, 7, 0, 1, 2, 3};
    node->m_tetraLinks.clear();
    node->m_vertexDone.clear();
    node->buildTetraLinks(far, tets, 2);
    ASSERT_EQ(node->m_tetraLinks.size(), 1u);
    EXPECT_EQ(node->m_tetraLinks[0].tetraIndex, 1u);
    EXPECT_NEAR(node->m_tetraLinks[0].b0, 0.25f, 1e-6f);
}

TEST_F(SoftBodyNodeTest, BarycentricCoordinatesReproduceThePoint)
{
    const NxVec3 p[4] = {NxVec3(0.3f, -1.f, 0.2f), NxVec3(1.7f, 0.1f, -0.4f), NxVec3(-0.2f, 1.3f, 0.9f),
                         NxVec3(0.5f, 0.4f, -1.1f)};
    for (const NxVec3& v : {NxVec3(0.4f, 0.2f, -0.1f), NxVec3(5.f, -3.f, 2.f), p[3], p[0]}) {
        NxVec3 b = SoftBodyNode::computeBaryCoords(v, p[0], p[1], p[2], p[3]);
        TetraLink l = {0, b.x, b.y, b.z};
        EXPECT_LT(linkPoint(l, p).distance(v), 1e-4f);
    }
    // A flat tetrahedron answers the undivided determinants instead of dividing by 0.
    NxVec3 b = SoftBodyNode::computeBaryCoords(NxVec3(1, 1, 1), NxVec3(0, 0, 0), NxVec3(1, 0, 0), NxVec3(0, 1, 0),
                                               NxVec3(1, 1, 0));
    EXPECT_TRUE(b.isFinite());
}

TEST_F(SoftBodyNodeTest, EveryLegVertexSitsInsideItsTetrahedron)
{
    // The leg content: the tube lies inside the tetrahedral block.
    for (const char* meshFile : {SoftLegMeshRight, SoftLegMeshLeft}) {
        scene::IAnimatedMesh* mesh = smgr->getMesh(meshFile);
        ASSERT_NE(mesh, nullptr) << meshFile;
        SoftBodyNode* node = nodeFromFile(SoftLegTetFile, mesh);
        ASSERT_NE(node->m_softBody, nullptr);
        NxSoftBodyMeshDesc md;
        ASSERT_TRUE(node->generateTetMeshDesc(md, SoftLegTetFile));
        std::unique_ptr<const float[]> verts(static_cast<const float*>(md.vertices));
        std::unique_ptr<const NxU32[]> tets(static_cast<const NxU32*>(md.tetrahedra));
        const NxVec3* v = reinterpret_cast<const NxVec3*>(verts.get());

        scene::IMeshBuffer* buffer = mesh->getMesh(0)->getMeshBuffer(0);
        ASSERT_EQ(node->m_tetraLinks.size(), buffer->getVertexCount());
        ASSERT_GT(buffer->getVertexCount(), 100u);
        for (u32 i = 0; i < buffer->getVertexCount(); ++i) {
            const TetraLink& l = node->m_tetraLinks[i];
            ASSERT_LT(l.tetraIndex, md.numTetrahedra);
            const NxU32* t = tets.get() + 4 * l.tetraIndex;
            const NxVec3 corners[4] = {v[t[0]], v[t[1]], v[t[2]], v[t[3]]};
            const core::vector3df at = buffer->getPosition(i);
            EXPECT_LT(linkPoint(l, corners).distance(NxVec3(at.X, at.Y, at.Z)), 1e-4f) << i;
            const float eps = 1e-4f;
            EXPECT_TRUE(l.b0 >= -eps && l.b1 >= -eps && l.b2 >= -eps && l.b0 + l.b1 + l.b2 <= 1 + eps)
                << meshFile << " vertex " << i;
        }
    }
}

TEST_F(SoftBodyNodeTest, DrawnVerticesFollowTheTetrahedraAndFreezeWithARemovedOne)
{
    scene::SAnimatedMesh* mesh = pointMesh({{0.25f, 0.25f, 0.25f}, {0.1f, 0.1f, 0.1f}, {0.f, 0.f, 0.5f}});
    SoftBodyNode* node = nodeFrom(kOneTet, mesh);
    scene::IMeshBuffer* buffer = mesh->getMesh(0)->getMeshBuffer(0);

    // Receive buffers of our own: the tetrahedron moved up by 2 and stretched in x.
    float positions[12] = {0, 2, 0, 2, 2, 0, 0, 3, 0, 0, 2, 1};
    NxU32 indices[4] = {0, 1, 2, 3};
    NxU32 nv = 4, ni = 4;
    NxMeshData data;
    data.verticesPosBegin = positions;
    data.verticesPosByteStride = 12;
    data.numVerticesPtr = &nv;
    data.indicesBegin = indices;
    data.indicesByteStride = 4;
    data.numIndicesPtr = &ni;
    ASSERT_TRUE(node->updateTetraLinks(data));
    EXPECT_TRUE(buffer->getPosition(0).equals(core::vector3df(0.5f, 2.25f, 0.25f), 1e-5f));
    EXPECT_TRUE(buffer->getPosition(2).equals(core::vector3df(0.f, 2.f, 0.5f), 1e-5f));
    EXPECT_TRUE(mesh->getBoundingBox().isPointInside(core::vector3df(0.5f, 2.25f, 0.25f)));

    // Indices out of the buffers' range leave the vertices alone.
    indices[3] = 9;
    positions[1] = 5.f;
    ASSERT_TRUE(node->updateTetraLinks(data));
    EXPECT_TRUE(buffer->getPosition(0).equals(core::vector3df(0.5f, 2.25f, 0.25f), 1e-5f));

    // A removed tetrahedron (first two indices equal) freezes its vertices for good.
    indices[1] = 0;
    indices[3] = 3;
    ASSERT_TRUE(node->updateTetraLinks(data));
    EXPECT_EQ(node->m_vertexDone, std::vector<u8>(3, 1));
    indices[1] = 1;
    ASSERT_TRUE(node->updateTetraLinks(data));
    EXPECT_TRUE(buffer->getPosition(0).equals(core::vector3df(0.5f, 2.25f, 0.25f), 1e-5f));

    // A mesh whose vertex count changed is left alone.
    static_cast<scene::SMeshBuffer*>(buffer)->Vertices.push_back(video::S3DVertex());
    EXPECT_FALSE(node->updateTetraLinks(data));
    mesh->drop();
}

TEST_F(SoftBodyNodeTest, WithoutARenderMeshTheTetrahedraAreDrawn)
{
    SoftBodyNode* node = nodeFrom(kOneTet, nullptr);
    ASSERT_NE(node->m_softBody, nullptr);
    EXPECT_EQ(node->getMaterialCount(), 1u);
    EXPECT_FALSE(node->getMaterial(0).Wireframe);
    EXPECT_TRUE(node->getMaterial(5).Lighting);
    frame();
    smgr->drawAll();
    ASSERT_EQ(node->m_debugVertices.size(), 12u);
    ASSERT_EQ(node->m_debugIndices.size(), 12u);
    std::vector<NxVec3> particles;
    node->m_softBody->getPositions(particles);
    // Triangle (P2, P1, P0) first, its normal (P1 - P2) x (P0 - P2) normalised.
    EXPECT_TRUE(node->m_debugVertices[0].Pos.equals(toIrr(particles[2]), 1e-5f));
    EXPECT_TRUE(node->m_debugVertices[2].Pos.equals(toIrr(particles[0]), 1e-5f));
    EXPECT_NEAR(node->m_debugVertices[0].Normal.getLength(), 1.f, 1e-4f);
    EXPECT_TRUE(node->getBoundingBox().isPointInside(toIrr(particles[3])));
}

// A torso box and a foot on a thick floor, as the player stands at the origin.
class SoftLegTest : public SoftBodyNodeTest {
protected:
    void SetUp() override
    {
        SoftBodyNodeTest::SetUp();
        pm->CreateBox(NxVec3(0, -2.5f, 0), NxVec3(5, 1, 5), 0.f); // bottom face given: top at -0.5
        torso = pm->CreateBox(NxVec3(0, 2.2f, 0), NxVec3(0.55f, 1.5f, 0.5f), 0.f);
        foot = footAt(NxVec3(0.3f, 0, 0));
    }
    NxActor* footAt(const NxVec3& at)
    {
        NxActor* a = pm->CreateCapsule(0.5f, 0.01f, 5.97f, 0.f, 1.f, false, false);
        a->setGlobalPosition(at);
        a->getShapes()[0]->setGroup(COLLISION_GROUP_FOOT);
        a->raiseBodyFlag(NX_BF_FROZEN_ROT_X);
        a->raiseBodyFlag(NX_BF_FROZEN_ROT_Z);
        return a;
    }
    SoftBodyNode* leg(bool right, NxActor* withFoot)
    {
        ::testing::internal::CaptureStdout();
        SoftBodyNode* node = createSoftBodyLeg(right, NxVec3(0, 0, 0), torso, withFoot);
        printed = ::testing::internal::GetCapturedStdout();
        if (node)
            kept.push_back(node);
        return node;
    }
    NxActor* torso = nullptr;
    NxActor* foot = nullptr;
    std::string printed;
};

TEST_F(SoftLegTest, HangsBetweenTorsoAndFootAndTheDrawnMeshFollows)
{
    SoftBodyNode* node = leg(true, foot);
    ASSERT_NE(node, nullptr) << printed;
    EXPECT_EQ(printed, "");
    EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());
    EXPECT_EQ(node->getID(), -1);
    EXPECT_EQ(node->getType(), scene::ESNT_UNKNOWN);
    EXPECT_EQ(node->m_softBody->getGroup(), NxCollisionGroup(COLLISION_GROUP_LEG));
    EXPECT_EQ(node->m_mesh, smgr->getMesh(SoftLegMeshRight));
    const NxU32 anchors = node->m_softBody->getNbAttachments();
    EXPECT_GT(anchors, 16u); // top rows in the torso and bottom rows in the foot

    std::vector<NxVec3> start;
    node->m_softBody->getPositions(start);
    for (int i = 0; i < 600; ++i)
        frame(17);

    std::vector<NxVec3> now;
    node->m_softBody->getPositions(now);
    ASSERT_EQ(now.size(), start.size());
    for (size_t i = 0; i < now.size(); ++i) {
        ASSERT_TRUE(now[i].isFinite()) << i;
        if (start[i].y > 2.25f) // inside the torso: held
            EXPECT_LT(now[i].distance(start[i]), 0.1f) << i;
    }
    NxVec3 footNow = foot->getGlobalPosition();
    EXPECT_TRUE(footNow.isFinite());
    EXPECT_LT(footNow.distance(NxVec3(0.3f, 0, 0)), 0.3f);

    // Drawing moves the tube onto the soft body, in world coordinates.
    smgr->drawAll();
    scene::IMeshBuffer* buffer = node->m_mesh->getMesh(0)->getMeshBuffer(0);
    const auto* pos = static_cast<const float*>(node->m_receiveBuffers.verticesPosBegin);
    const auto* idx = static_cast<const NxU32*>(node->m_receiveBuffers.indicesBegin);
    for (u32 i = 0; i < buffer->getVertexCount(); ++i) {
        const TetraLink& l = node->m_tetraLinks[i];
        NxVec3 corners[4];
        for (int c = 0; c < 4; ++c) {
            const NxU32 v = idx[4 * l.tetraIndex + c];
            corners[c] = NxVec3(pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]);
            EXPECT_LT(corners[c].distance(now[v]), 1e-5f);
        }
        const core::vector3df at = buffer->getPosition(i);
        ASSERT_LT(linkPoint(l, corners).distance(NxVec3(at.X, at.Y, at.Z)), 1e-4f) << i;
        ASSERT_TRUE(std::isfinite(buffer->getNormal(i).X));
    }
    const core::aabbox3df box = node->getBoundingBox();
    EXPECT_NEAR(box.getCenter().X, 0.2f, 0.1f); // the right leg, 0.2 out
    EXPECT_GT(box.MaxEdge.Y, 2.2f);
    EXPECT_LT(box.MinEdge.Y, 0.2f);

    // The foot slides forward: the bottom of the drawn leg goes with it.
    for (int i = 0; i < 20; ++i) {
        foot->setLinearVelocity(NxVec3(0, 0, 1.5f));
        frame(17);
    }
    const float footZ = foot->getGlobalPosition().z;
    EXPECT_GT(footZ, 0.3f);
    smgr->drawAll();
    float sum = 0.f;
    int count = 0;
    for (u32 i = 0; i < buffer->getVertexCount(); ++i)
        if (buffer->getPosition(i).Y < 0.3f) {
            sum += buffer->getPosition(i).Z;
            ++count;
        }
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sum / count, footZ, 0.15f);

    // A level unload empties the mesh cache; the node keeps drawing its own copy.
    smgr->getMeshCache()->removeMesh(node->m_mesh);
    EXPECT_EQ(node->m_mesh->getReferenceCount(), 1);
    frame(17);
    smgr->drawAll();
}

TEST_F(SoftLegTest, ReleasesLeaveNoAnchorBehind)
{
    SoftBodyNode* right = leg(true, foot);
    NxActor* leftFoot = footAt(NxVec3(-0.3f, 0, 0));
    SoftBodyNode* left = leg(false, leftFoot);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->m_mesh, smgr->getMesh(SoftLegMeshLeft));
    EXPECT_EQ(scene()->getNbSoftBodies(), 2u);
    frame();

    // The right foot goes: its anchors go with it, the torso's stay.
    const NxU32 before = right->m_softBody->getNbAttachments();
    scene()->releaseActor(*foot);
    const NxU32 torsoOnly = right->m_softBody->getNbAttachments();
    EXPECT_LT(torsoOnly, before);
    EXPECT_GT(torsoOnly, 0u);
    for (int i = 0; i < 60; ++i)
        frame();

    // The legs release a soft body themselves; the node's own release is then a no-op.
    scene()->releaseSoftBody(*left->m_softBody);
    EXPECT_EQ(scene()->getNbSoftBodies(), 1u);
    // The node that goes first takes its soft body along.
    kept.erase(std::find(kept.begin(), kept.end(), right));
    right->remove();
    right->drop();
    EXPECT_EQ(scene()->getNbSoftBodies(), 0u);
    // Nothing anchored is left on the torso or the foot: releasing them and stepping is safe.
    scene()->releaseActor(*torso);
    scene()->releaseActor(*leftFoot);
    for (int i = 0; i < 5; ++i)
        frame();
    smgr->drawAll(); // the released left leg still draws its last shape
}

TEST_F(SoftLegTest, AMissingPieceGivesNoLegAndOneLine)
{
    // Without a scene the leg cannot be made.
    NxScene* saved = pm->m_pScene;
    pm->m_pScene = nullptr;
    EXPECT_EQ(leg(true, foot), nullptr);
    EXPECT_EQ(printed, "Error: Unable to create the SoftBody for the current scene.\n");
    pm->m_pScene = saved;

    // With a torso missing the leg's top sits at -0.02 and it still anchors to the foot.
    torso = nullptr;
    SoftBodyNode* node = leg(false, footAt(NxVec3(-0.3f, -2.3f, 0)));
    ASSERT_NE(node, nullptr);
    std::vector<NxVec3> particles;
    node->m_softBody->getPositions(particles);
    float top = -10.f;
    for (const NxVec3& p : particles)
        top = std::max(top, p.y);
    EXPECT_NEAR(top, 0.3f - 0.02f, 1e-4f);
    EXPECT_GT(node->m_softBody->getNbAttachments(), 0u);
}

} // namespace
