// Bodies of physics objects: kind and size per bound type, groups, placement under
// parents, the fixed joint to a physics parent, and crates settling on the floor.
#include "LevelFixture.h"
#include "physics/kit/NxPhysics.h"
#include "shell/engine/DrawOwner.h"
#include "shell/engine/SceneAnimation.h"

#include <vector>

#include <cmath>

using namespace irr;
using namespace leveltest;

namespace {

// Tests that PhysicsObjects built from attribute lists get the right NxActor: shape kind and size
// per bound type, actor and shape groups, where body and mesh node sit, how a parent changes
// placement, the joint to a physics parent, and crates that settle under simulation. SetUp writes
// an off-origin box mesh, make fills an attribute list and hands it to deserializeAttributes,
// which builds the body and mesh node. step advances the physics scene in fixed 1/60 s frames, and
// follow moves each object's node to its body. The crate test calls step and then follow once per
// frame so the nodes track the bodies.
class PhysicsBodyTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // A box mesh off its origin: bounding box (0,0,0)-(2,4,2).
        folder.write("Offset.obj", "v 0 0 0\nv 2 0 0\nv 2 4 0\nv 0 4 0\nv 0 0 2\nv 2 0 2\nv 2 4 2\nv 0 4 2\n"
                                   "f 1 2 3\nf 1 3 4\nf 5 7 6\nf 5 8 7\nf 1 5 6\nf 1 6 2\n"
                                   "f 4 3 7\nf 4 7 8\nf 1 4 8\nf 1 8 5\nf 2 6 7\nf 2 7 3\n");
    }
    // Full path of the box mesh written in SetUp, used by make whenever no other mesh is given.
    std::string offsetMesh() { return folder.file("Offset.obj"); }

    // A physics object read from attributes, under `parent` (the root when null).
    PhysicsObject* make(const std::string& bound, bool isStatic, core::vector3df pos = {0, 0, 0},
                        core::vector3df rot = {0, 0, 0}, scene::ISceneNode* parent = nullptr,
                        const std::string& mesh = "")
    {
        // A null parent puts the object under the scene root. The drop gives up the reference from
        // new, so the scene graph holds the object from here on.
        auto* o = new PhysicsObject(parent ? parent : smgr->getRootSceneNode(), smgr, -1);
        o->drop();
        io::IAttributes* in = newAttributes();
        in->addString("Name", "object");
        in->addVector3d("Position", pos);
        in->addVector3d("Rotation", rot);
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        in->addBool("Visible", true);
        // An empty mesh argument falls back to the 2x4x2 box, whose bounding box sets the Box half
        // extents (1,2,1) checked below.
        in->addString("MeshFileName", (mesh.empty() ? offsetMesh() : mesh).c_str());
        in->addString("BoundType", bound.c_str());
        // Radius 0.5 and Height 2 size the sphere, capsule and cylinder cases; a capsule's
        // expected height of 1 equals this Height less two radii of 0.5.
        in->addFloat("Radius", 0.5f);
        in->addFloat("Height", 2.f);
        in->addBool("IsStatic", isStatic);
        in->addFloat("Mass", 5.f);
        // All body building happens in this one call, so every test's checks run right after make
        // returns.
        o->deserializeAttributes(in);
        in->drop();
        return o;
    }
    // Each frame runs simulate, flushStream and a blocking fetchResults in that order, so results
    // are ready before the next frame or any read of actor poses.
    void step(int frames)
    {
        NxScene* scene = game.m_physicsManager->m_pScene;
        for (int i = 0; i < frames; ++i) {
            scene->simulate(1.f / 60.f);
            scene->flushStream();
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }
    // One logic step: every physics object follows its body.
    void follow() { animateAll(smgr); }
};

TEST_F(PhysicsBodyTest, EachBoundTypeBuildsItsShapes)
{
    struct Case {
        const char* bound;
        bool isStatic;
        NxU32 shapes;
        NxShapeType first;
        // Shape dimensions are compared only for primitive shapes; convex and triangle-mesh shapes
        // carry no such size.
        NxVec3 dims; // box half extents, or radius (x) and height (y)
    } cases[] = {
        {"Box", false, 1, NX_SHAPE_BOX, NxVec3(1, 2, 1)},
        {"Sphere", false, 1, NX_SHAPE_SPHERE, NxVec3(0.5f, 0, 0)},
        {"Capsule", false, 1, NX_SHAPE_CAPSULE, NxVec3(0.5f, 1, 0)},
        {"Cylinder", false, 3, NX_SHAPE_CAPSULE, NxVec3(0.5f, 0.8f, 0)},
        {"Convex", false, 1, NX_SHAPE_CONVEX, NxVec3(0, 0, 0)},
        {"Mesh", true, 1, NX_SHAPE_MESH, NxVec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        PhysicsObject* o = make(c.bound, c.isStatic);
        ASSERT_NE(o->m_actor, nullptr);
        EXPECT_EQ(o->m_actor->isDynamic(), !c.isStatic);
        // A cylinder is built from three shapes, the first a capsule; only the first shape's type
        // and size are checked.
        ASSERT_EQ(o->m_actor->getNbShapes(), c.shapes);
        NxShape* shape = o->m_actor->getShapes()[0];
        EXPECT_EQ(shape->getType(), c.first);
        if (c.first != NX_SHAPE_CONVEX && c.first != NX_SHAPE_MESH) {
            NxVec3 d = shape->getDimensions();
            EXPECT_NEAR(d.x, c.dims.x, 1e-4f);
            EXPECT_NEAR(d.y, c.dims.y, 1e-4f);
            EXPECT_NEAR(d.z, c.dims.z, 1e-4f);
        }
        // Groups and user data by static or dynamic.
        EXPECT_EQ(o->m_actor->getGroup(), c.isStatic ? ACTOR_GROUP_STATIC : ACTOR_GROUP_DYNAMIC);
        EXPECT_EQ(shape->getGroup(), c.isStatic ? COLLISION_GROUP_STATIC : COLLISION_GROUP_DYNAMIC);
        EXPECT_EQ(o->m_actor->userData, o);
    }
    // Bound type None builds no actor at all.
    EXPECT_EQ(make("None", false)->m_actor, nullptr);
}

TEST_F(PhysicsBodyTest, ABoxCentresItsMeshOnTheObject)
{
    // The actor is placed at the given position (3,4,5), while the mesh node is shifted inside the
    // object.
    PhysicsObject* o = make("Box", false, {3, 4, 5});
    ASSERT_NE(o->m_meshNode, nullptr);
    // The engine's reader mirrors x: the box runs from (-2,0,0) to (0,4,2).
    EXPECT_EQ(o->m_meshNode->getMesh()->getBoundingBox(), core::aabbox3df(-2, 0, 0, 0, 4, 2));
    // The mirrored box has its centre at (-1,2,1), so the node offset (1,-2,-1) puts that centre
    // on the object's origin, where the actor is.
    EXPECT_EQ(o->m_meshNode->getPosition(), core::vector3df(1, -2, -1));
    NxVec3 p = o->m_actor->getGlobalPosition();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 4, 1e-5f);
    EXPECT_NEAR(p.z, 5, 1e-5f);
    EXPECT_EQ(o->m_spawnPosition, core::vector3df(3, 4, 5));
}

// A parent at (10,0,0) turned 90 degrees about Y maps local (0,0,2) to world (12,0,0). The object
// is moved under the root and keeps that world pose, so its spawn rotation becomes Y 90. The body
// quaternion's y is sin(45°) ≈ 0.7071, checked by absolute value because q and -q are the same
// rotation.
TEST_F(PhysicsBodyTest, UnderARotatedParentTheObjectMovesToTheRoot)
{
    scene::ISceneNode* turned = smgr->addEmptySceneNode();
    turned->setPosition(core::vector3df(10, 0, 0));
    turned->setRotation(core::vector3df(0, 90, 0));
    turned->updateAbsolutePosition();
    PhysicsObject* o = make("Sphere", false, {0, 0, 2}, {0, 0, 0}, turned);
    EXPECT_EQ(o->getParent(), smgr->getRootSceneNode());
    EXPECT_TRUE(o->getAbsolutePosition().equals(core::vector3df(12, 0, 0), 1e-3f));
    EXPECT_NEAR(o->m_spawnRotation.Y, 90.f, 0.01f);
    NxQuat q = o->m_actor->getGlobalOrientationQuat();
    EXPECT_NEAR(std::fabs(q.y), 0.7071f, 0.001f);

    // A parent with no rotation keeps its child, and the spawn rotation stays the local (0,45,0).
    scene::ISceneNode* straight = smgr->addEmptySceneNode();
    straight->setPosition(core::vector3df(0, 5, 0));
    straight->updateAbsolutePosition();
    PhysicsObject* kept = make("Sphere", false, {1, 0, 0}, {0, 45, 0}, straight);
    EXPECT_EQ(kept->getParent(), straight);
    EXPECT_EQ(kept->m_spawnRotation, core::vector3df(0, 45, 0));
}

// A child of another physics object stays under it, is marked as having a physics parent, and adds
// exactly one joint. Its body sits at the parent's y 10 plus its local y 3, which gives 13.
TEST_F(PhysicsBodyTest, AChildOfAPhysicsObjectIsFixedToItsBody)
{
    NxScene* scene = game.m_physicsManager->m_pScene;
    const NxU32 joints = scene->getNbJoints();
    PhysicsObject* parent = make("Box", false, {0, 10, 0});
    PhysicsObject* child = make("Sphere", false, {0, 3, 0}, {0, 0, 0}, parent);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_TRUE(child->m_bodyDesc->m_hasPhysicsParent);
    EXPECT_EQ(scene->getNbJoints(), joints + 1);
    NxVec3 p = child->m_actor->getGlobalPosition();
    EXPECT_NEAR(p.y, 13.f, 1e-4f);
}

// When RespawnOverridePosition is present, it becomes the spawn position instead of Position.
TEST_F(PhysicsBodyTest, ARespawnOverrideIsTheSpawnPosition)
{
    auto* o = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
    o->drop();
    io::IAttributes* in = newAttributes();
    in->addVector3d("Position", core::vector3df(1, 2, 3));
    in->addVector3d("Scale", core::vector3df(1, 1, 1));
    in->addString("BoundType", "Sphere");
    in->addVector3d("RespawnOverridePosition", core::vector3df(7, 8, 9));
    o->deserializeAttributes(in);
    in->drop();
    EXPECT_EQ(o->m_spawnPosition, core::vector3df(7, 8, 9));
}

TEST_F(PhysicsBodyTest, CratesDroppedOnTheFloorComeToRestOnIt)
{
    std::string crate = "Content/Models/Room/Crate.obj";
    // The crate and floor paths are relative, so the work folder must be entered before either
    // mesh is read.
    ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    // The floor is a static box half a unit below the origin, and the crates drop onto it.
    PhysicsObject* floor = make("Box", true, {0, -0.5f, 0}, {0, 0, 0}, nullptr, "Content/Models/Room/Floor.obj");
    ASSERT_NE(floor->m_actor, nullptr);
    std::vector<PhysicsObject*> crates;
    // Three crates start 3 units apart at heights 2, 3 and 4, turned 0, 20 and 40 degrees about Y.
    for (int i = 0; i < 3; ++i)
        crates.push_back(make("Box", false, {float(i) * 3.f, 2.f + float(i), 0}, {0, float(i) * 20.f, 0}, nullptr, crate));
    // 240 frames of 1/60 s give four seconds to settle, with nodes following bodies after every
    // frame.
    for (int f = 0; f < 240; ++f) {
        step(1);
        follow();
    }
    for (PhysicsObject* c : crates) {
        EXPECT_NEAR(c->getAbsolutePosition().Y, 1.f, 0.05f) << "resting on the floor's top face";
        EXPECT_LT(c->m_actor->getLinearVelocity().magnitude(), 0.05f);
        EXPECT_TRUE(c->m_actor->isSleeping());
    }
}

// Each ReceiveShadow and CastShadow pair maps to one shadow mode, and the mesh node must appear
// exactly once in the effect handler's shadow list. The same attribute list is kept alive and read
// a second time to show that rereading neither replaces the mesh node nor adds a second entry.
TEST_F(PhysicsBodyTest, ShadowModesFollowCastAndReceive)
{
    struct Case {
        bool receive, cast;
        E_SHADOW_MODE mode;
    } cases[] = {{true, true, ESM_CAST_AND_RECEIVE},
                 {true, false, ESM_RECEIVE_ONLY},
                 {false, true, ESM_CAST_ONLY},
                 {false, false, ESM_EXCLUDED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto* o = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        o->drop();
        io::IAttributes* in = newAttributes();
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        in->addString("MeshFileName", offsetMesh().c_str());
        in->addString("BoundType", "None");
        in->addBool("ReceiveShadow", c.receive);
        in->addBool("CastShadow", c.cast);
        o->deserializeAttributes(in);
        ASSERT_NE(o->m_meshNode, nullptr);
        int entries = 0;
        for (u32 i = 0; i < game.m_effectHandler->m_shadowNodes.size(); ++i)
            if (game.m_effectHandler->m_shadowNodes[i].m_node == o->m_meshNode) {
                ++entries;
                EXPECT_EQ(game.m_effectHandler->m_shadowNodes[i].m_shadowMode, c.mode);
            }
        EXPECT_EQ(entries, 1);
        EXPECT_TRUE(o->m_meshNode->isDebugObject());

        // The same list again keeps the mesh node and its one entry.
        scene::IAnimatedMeshSceneNode* meshNode = o->m_meshNode;
        o->deserializeAttributes(in);
        in->drop();
        EXPECT_EQ(o->m_meshNode, meshNode);
        entries = 0;
        for (u32 i = 0; i < game.m_effectHandler->m_shadowNodes.size(); ++i)
            entries += game.m_effectHandler->m_shadowNodes[i].m_node == meshNode;
        EXPECT_EQ(entries, 1);
    }
}

// Box, Convex and Mesh all need the mesh file, so a missing file leaves no actor and no mesh node
// and prints to stdout. The spawn position and rotation are still taken from the attributes.
TEST_F(PhysicsBodyTest, WithoutTheMeshItNeedsAnObjectGetsNoBody)
{
    for (const char* bound : {"Box", "Convex", "Mesh"}) {
        SCOPED_TRACE(bound);
        ::testing::internal::CaptureStdout();
        PhysicsObject* o = make(bound, false, {1, 2, 3}, {0, 30, 0}, nullptr, folder.file("missing.obj"));
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(o->m_actor, nullptr);
        EXPECT_EQ(o->m_meshNode, nullptr);
        EXPECT_FALSE(out.empty()) << "a body failure is printed";
        EXPECT_EQ(o->m_spawnRotation, core::vector3df(0, 30, 0));
        EXPECT_EQ(o->m_spawnPosition, core::vector3df(1, 2, 3));
    }
}

// Serializing the object, changing only MeshFileName and deserializing it again gives a new mesh
// node owned by the object. The old node's owner lookup then returns the node itself, and the
// actor count ends where it began plus one, so the old body is released before the new one is
// made.
TEST_F(PhysicsBodyTest, AChangedMeshReplacesTheBodyAndTheMeshNode)
{
    NxScene* scene = game.m_physicsManager->m_pScene;
    const NxU32 before = scene->getNbActors();
    PhysicsObject* o = make("Convex", false);
    EXPECT_EQ(scene->getNbActors(), before + 1);
    scene::ISceneNode* firstMesh = o->m_meshNode;
    folder.write("Other.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n");
    io::IAttributes* in = newAttributes();
    o->serializeAttributes(in);
    in->setAttribute("MeshFileName", folder.file("Other.obj").c_str());
    o->deserializeAttributes(in);
    in->drop();
    EXPECT_NE(o->m_meshNode, firstMesh);
    EXPECT_EQ(drawowner::ownerOf(o->m_meshNode), o);
    EXPECT_EQ(drawowner::ownerOf(firstMesh), firstMesh) << "the replaced mesh node is no longer ours";
    ASSERT_NE(o->m_actor, nullptr);
    EXPECT_EQ(scene->getNbActors(), before + 1) << "the old body went back first";
}

}
