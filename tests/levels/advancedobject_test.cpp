// Doors swing about their hinge only the ways they open; breakables fall apart
// into one convex piece per mesh buffer when they move fast enough.
#include "LevelObjectFixture.h"
#include "levels/AdvancedPhysicsObject.h"
#include "physics/kit/NxPhysics.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"

#include <cmath>

using namespace irr;
using namespace leveltest;

namespace {

// Fixture for door and breakable tests; it adds a door mesh to the test folder, makes objects from
// attribute sets, and steps the physics scene by hand so forces and velocities set in a test take
// effect.
class AdvancedTest : public LevelObjectTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first so the fixture it prepares is ready before the door
        // mesh is written.
        LevelObjectTest::SetUp();
        // A door 1 wide, 2 high and 0.1 deep, centred on its origin.
        folder.write("Door.obj", "v -0.5 -1 -0.05\nv 0.5 -1 -0.05\nv 0.5 1 -0.05\nv -0.5 1 -0.05\n"
                                 "v -0.5 -1 0.05\nv 0.5 -1 0.05\nv 0.5 1 0.05\nv -0.5 1 0.05\n"
                                 "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
                                 "f 4 7 3\nf 4 8 7\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n");
    }
    // Builds an object under the root node from default attributes: a dynamic, box-bounded body of
    // mass 6 at scale 1. `extra` can append more attributes before they are read, which is how
    // each test picks a kind, hinge side or break speed.
    AdvancedPhysicsObject* make(const std::string& mesh, core::vector3df at,
                                const std::function<void(io::IAttributes*)>& extra)
    {
        auto* o = new AdvancedPhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        // The root node holds its own reference to the child, so the returned pointer stays usable
        // while the node stays in the scene.
        o->drop();
        io::IAttributes* in = newAttributes();
        in->addVector3d("Position", at);
        in->addVector3d("Scale", core::vector3df(1, 1, 1));
        in->addBool("Visible", true);
        in->addString("MeshFileName", mesh.c_str());
        in->addString("BoundType", "Box");
        in->addBool("IsStatic", false);
        in->addFloat("Mass", 6.f);
        if (extra)
            extra(in);
        // The object's physics actors exist only after this call; the tests count scene actors
        // right after `make` returns.
        o->deserializeAttributes(in);
        in->drop();
        return o;
    }
    // Each frame runs one fixed 1/60 s physics step to completion, then one game frame, so scene
    // nodes follow the bodies' new poses.
    void step(int frames)
    {
        NxScene* scene = game.m_physicsManager->m_pScene;
        for (int i = 0; i < frames; ++i) {
            scene->simulate(1.f / 60.f);
            scene->flushStream();
            // Passing true blocks until the step has finished, so the positions read next come
            // from this step.
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
            frame(1.f / 60.f);
        }
    }
    // The first actor a ray straight down from `from` meets.
    NxActor* actorBelow(const NxVec3& from)
    {
        NxRaycastHit hit;
        NxShape* shape = game.m_physicsManager->m_pScene->raycastClosestShape(NxRay(from, NxVec3(0, -1, 0)),
                                                                             NX_ALL_SHAPES, hit);
        // A null result means the ray met nothing.
        return shape ? &shape->getActor() : nullptr;
    }
    // The door's turn about the vertical, in degrees.
    static float yaw(NxActor* door)
    {
        // Rotates the door's local x axis into the world; its angle in the x-z plane is the yaw.
        // For example, local x turned onto world +z gives atan2(1, 0), which is 90 degrees.
        NxVec3 x = NxMat33(door->getGlobalOrientationQuat()) * NxVec3(1, 0, 0);
        return std::atan2(x.z, x.x) * 180.f / 3.14159265f;
    }
    // The widest swing while the free end is pushed along z.
    float swing(AdvancedPhysicsObject* door, float push, float freeEndX)
    {
        float widest = 0.f;
        // The push lasts only the first 20 of 90 frames; the other 70 let the door swing out
        // freely before the widest angle is read.
        for (int i = 0; i < 90; ++i) {
            if (i < 20) {
                // The force is applied at the free end as it moves, so it keeps acting on the edge
                // opposite the hinge.
                NxVec3 end = door->m_actor->getGlobalPosition() +
                             NxMat33(door->m_actor->getGlobalOrientationQuat()) * NxVec3(freeEndX, 0, 0);
                door->m_actor->addForceAtPos(NxVec3(0, 0, push), end);
            }
            step(1);
            // The sign of the largest swing is kept; callers take its magnitude.
            if (std::fabs(yaw(door->m_actor)) > std::fabs(widest))
                widest = yaw(door->m_actor);
        }
        return widest;
    }
    // A mesh of `buffers` small cubes in a row, in the mesh cache under `name`.
    void cachePieces(const char* name, u32 buffers)
    {
        // Each buffer becomes a 0.25 cube along x, 0.3 apart from the next. For buffer 2, x0 = 2 *
        // 0.3 - 1.5 = -0.9, so that cube spans -0.9 to -0.65.
        scene::SMesh* mesh = new scene::SMesh();
        for (u32 b = 0; b < buffers; ++b) {
            scene::SMeshBuffer* buf = new scene::SMeshBuffer();
            const f32 x0 = f32(b) * 0.3f - 1.5f;
            // Bits 0, 1 and 2 of the vertex index choose the far x, y and z face. Vertex 5 (binary
            // 101) therefore sits at (x0 + 0.25, 0, 0.25).
            for (int v = 0; v < 8; ++v)
                buf->Vertices.push_back(video::S3DVertex(x0 + (v & 1 ? 0.25f : 0.f), v & 2 ? 0.25f : 0.f,
                                                         v & 4 ? 0.25f : 0.f, 0, 1, 0, video::SColor(255, 255, 255, 255),
                                                         0, 0));
            // Twelve triangles, two for each of the cube's six faces.
            const u16 faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            for (u16 i : faces)
                buf->Indices.push_back(i);
            buf->recalculateBoundingBox();
            mesh->addMeshBuffer(buf);
            buf->drop();
        }
        mesh->recalculateBoundingBox();
        scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(mesh);
        mesh->drop();
        // The tests then pass `name` as MeshFileName, so the object loads this mesh from the
        // cache.
        smgr->getMeshCache()->addMesh(name, animated);
        animated->drop();
    }
};

TEST_F(AdvancedTest, TheHingeBoxAndAnchorSitBesideTheHingedEdge)
{
    AdvancedPhysicsObject* door = make(folder.file("Door.obj"), {0, 0, 0}, nullptr);
    // A door is the kind given when no AdvancedType attribute is set.
    EXPECT_EQ(door->m_advancedType, ADV_DOOR); // no "AdvancedType": a door
    EXPECT_EQ(door->getType(), ADVANCED_PHYSICS_OBJECT_ID);
    NxScene* scene = game.m_physicsManager->m_pScene;
    // One door brings two actors, its body and the hinge box.
    ASSERT_EQ(scene->getNbActors(), 2u);
    // At x = 0.75 the ray passes beside the door, which spans -0.5 to 0.5, so the first thing it
    // meets is the hinge.
    NxActor* hinge = actorBelow(NxVec3(0.75f, 5, 0));
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(hinge, door->m_actor);
    // The box's bottom face is at its position: it spans the door's height.
    EXPECT_NEAR(hinge->getGlobalPosition().x, 0.75f, 1e-4f);
    // The door spans y from -1 to 1 around its origin, so the hinge box's base is at the door's
    // bottom edge.
    EXPECT_NEAR(hinge->getGlobalPosition().y, -1.f, 1e-4f);
    EXPECT_NEAR(hinge->getGlobalPosition().z, 0.f, 1e-4f);
    EXPECT_TRUE(hinge->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(hinge->userData, nullptr);
    EXPECT_EQ(door->m_actor->getShapes()[0]->getGroup(), COLLISION_GROUP_DYNAMIC_ADVANCED);

    AdvancedPhysicsObject* left = make(folder.file("Door.obj"), {0, 0, 10}, [](io::IAttributes* in) {
        in->addBool("DoorOpensLeft", true);
    });
    // The second door adds another body and hinge, giving four actors.
    ASSERT_EQ(scene->getNbActors(), 4u);
    NxActor* leftHinge = actorBelow(NxVec3(-0.75f, 5, 10));
    ASSERT_NE(leftHinge, nullptr);
    EXPECT_NEAR(leftHinge->getGlobalPosition().x, -0.75f, 1e-4f);
    (void)left;
}

// For each case, a push toward -z and a push toward +z are expected to open the door wide or leave
// it barely moved.
TEST_F(AdvancedTest, DoorsSwingOnlyTheWaysTheyOpen)
{
    const struct {
        const char* name;
        bool left, in, both;
        bool towardMinusZ, towardPlusZ;
    } cases[] = {
        {"one way", false, false, false, true, false},
        {"one way, opening in", false, true, false, false, true},
        {"one way, hinged left", true, false, false, true, false},
        {"both ways", false, false, true, true, true},
    };
    for (const auto& c : cases) {
        for (float push : {-10.f, 10.f}) {
            SCOPED_TRACE(testing::Message() << c.name << " pushed " << push);
            AdvancedPhysicsObject* door = make(folder.file("Door.obj"), {0, 1, 0}, [&](io::IAttributes* in) {
                in->addString("AdvancedType", "Door");
                in->addBool("DoorOpensLeft", c.left);
                in->addBool("DoorOpensIn", c.in);
                in->addBool("DoorOpensBothWays", c.both);
            });
            // The push goes on the edge away from the hinge: for a right hinge at x = 0.5 that is
            // x = -0.45.
            const float widest = std::fabs(swing(door, push, c.left ? 0.45f : -0.45f));
            // A negative push moves the free end toward -z.
            const bool opens = push < 0 ? c.towardMinusZ : c.towardPlusZ;
            // A fair push: the way it opens it swings wide; the other way its edge
            // meets the hinge box and it barely moves.
            if (opens)
                EXPECT_GT(widest, 60.f);
            else
                EXPECT_LT(widest, 10.f);
            // It stays on its hinge: the hinged edge does not wander off.
            NxVec3 edge = door->m_actor->getGlobalPosition() +
                          NxMat33(door->m_actor->getGlobalOrientationQuat()) * NxVec3(c.left ? -0.5f : 0.5f, 0, 0);
            // The door is placed at y = 1, so its hinged edge starts at (±0.5, 1) and must stay
            // within 0.12 of it.
            EXPECT_NEAR(edge.x, c.left ? -0.5f : 0.5f, 0.12f);
            EXPECT_NEAR(edge.y, 1.f, 0.12f);
            // Unloading clears both actors before the next case, so earlier doors cannot get in
            // the way.
            game.m_levelManager->unloadLevel(true);
        }
    }
}

TEST_F(AdvancedTest, ABreakableFallsApartIntoAtMostTenPiecesAboveSpeedFifty)
{
    // With 12 buffers but at most 10 pieces, the test checks the cap.
    cachePieces("twelve pieces", 12);
    AdvancedPhysicsObject* vase = make("twelve pieces", {0, 20, 0}, [](io::IAttributes* in) {
        in->addString("AdvancedType", "Breakable");
    });
    AdvancedPhysicsObject* door = make(folder.file("Door.obj"), {10, 20, 0}, nullptr);
    frame();
    vase->m_actor->setLinearVelocity(NxVec3(0, -50, 0));
    door->m_actor->setLinearVelocity(NxVec3(0, -60, 0));
    frame();
    // A speed of exactly 50 leaves the vase whole, so breaking needs a speed strictly above 50.
    EXPECT_EQ(vase->m_pieceNodes.size(), 0u); // exactly 50: whole
    EXPECT_EQ(door->m_pieceNodes.size(), 0u); // doors never break
    vase->m_actor->setLinearVelocity(NxVec3(0, -50.1f, 0));
    // The position is taken before the breaking frame; the pieces should start at this height.
    const NxVec3 at = vase->m_actor->getGlobalPosition();
    frame();
    ASSERT_EQ(vase->m_pieceNodes.size(), 10u);
    ASSERT_EQ(vase->m_pieceActors.size(), 10u);
    for (u32 i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(vase->m_pieceActors[i], nullptr);
        // The mass of 6 is split over all 12 buffers, giving 0.5 per piece even though only 10
        // pieces are made.
        EXPECT_NEAR(vase->m_pieceActors[i]->getMass(), 6.f / 12.f, 1e-4f);
        EXPECT_EQ(vase->m_pieceActors[i]->getShapes()[0]->getGroup(), COLLISION_GROUP_DYNAMIC_ADVANCED);
        EXPECT_EQ(vase->m_pieceNodes[i]->getParent(), smgr->getRootSceneNode());
        EXPECT_TRUE(vase->m_pieceNodes[i]->isDebugObject());
        EXPECT_NEAR(vase->m_pieceActors[i]->getGlobalPosition().y, at.y, 1e-3f);
    }
    EXPECT_FALSE(vase->m_meshNode->isVisible());
    EXPECT_TRUE(vase->m_actor->readActorFlag(NX_AF_DISABLE_COLLISION));
    EXPECT_TRUE(vase->m_actor->isSleeping());

    // The pieces fall on their own bodies and their nodes follow.
    step(20);
    EXPECT_LT(vase->m_pieceActors[0]->getGlobalPosition().y, at.y - 0.5f);
    EXPECT_NEAR(vase->m_pieceNodes[0]->getPosition().Y, vase->m_pieceActors[0]->getGlobalPosition().y, 1e-3f);
    // Broken once: another fast moment makes no more pieces.
    vase->m_actor->wakeUp();
    vase->m_actor->setLinearVelocity(NxVec3(0, -80, 0));
    frame();
    EXPECT_EQ(vase->m_pieceNodes.size(), 10u);
}

TEST_F(AdvancedTest, TheDebugKeyBreaksBreakablesOnly)
{
    cachePieces("three pieces", 3);
    AdvancedPhysicsObject* cup = make("three pieces", {0, 20, 0}, [](io::IAttributes* in) {
        in->addString("AdvancedType", "Breakable");
    });
    AdvancedPhysicsObject* door = make(folder.file("Door.obj"), {10, 20, 0}, nullptr);
    frame();
    // A local input manager is put into the game for one frame so that frame can see the key
    // press.
    InputManager input(nullptr);
    input.init();
    game.m_inputManager = &input;
    input.startEventProcess();
    SEvent press{};
    press.EventType = EET_KEY_INPUT_EVENT;
    press.KeyInput.Key = KEY_KEY_P;
    press.KeyInput.PressedDown = true;
    input.m_mouseKeyboard->OnEvent(press);
    input.endEventProcess();
    frame();
    // The pointer is cleared before `input` goes out of scope at the end of the test.
    game.m_inputManager = nullptr;
    EXPECT_EQ(cup->m_pieceNodes.size(), 3u);
    // Three pieces share the mass of 6, so each has 2.
    EXPECT_NEAR(cup->m_pieceActors[0]->getMass(), 2.f, 1e-4f);
    EXPECT_EQ(door->m_pieceNodes.size(), 0u);
}

TEST_F(AdvancedTest, AttributesFollowTheKind)
{
    // Collects the names of the attributes an object writes when serialized.
    auto keys = [&](AdvancedPhysicsObject* o) {
        io::IAttributes* out = newAttributes();
        o->serializeAttributes(out);
        std::vector<std::string> k;
        for (u32 i = 0; i < out->getAttributeCount(); ++i)
            k.push_back(out->getAttributeName(i));
        out->drop();
        return k;
    };
    auto has = [](const std::vector<std::string>& k, const char* key) {
        return std::find(k.begin(), k.end(), key) != k.end();
    };
    AdvancedPhysicsObject* both = make(folder.file("Door.obj"), {0, 0, 0}, [](io::IAttributes* in) {
        in->addBool("DoorOpensBothWays", true);
    });
    auto k = keys(both);
    // A door that opens both ways writes that flag but not DoorOpensIn.
    EXPECT_TRUE(has(k, "DoorOpensBothWays"));
    EXPECT_FALSE(has(k, "DoorOpensIn"));
    EXPECT_FALSE(has(k, "MinimumVelocityToBreak"));
    cachePieces("two pieces", 2);
    AdvancedPhysicsObject* cup = make("two pieces", {5, 0, 0}, [](io::IAttributes* in) {
        in->addString("AdvancedType", "Breakable");
        in->addFloat("MinimumVelocityToBreak", 3.f);
        in->addBool("BreakOnPlayerTouchOnly", true);
    });
    k = keys(cup);
    EXPECT_TRUE(has(k, "MinimumVelocityToBreak"));
    EXPECT_TRUE(has(k, "BreakOnPlayerTouchOnly"));
    EXPECT_FALSE(has(k, "DoorOpensLeft"));
    EXPECT_EQ(cup->m_minimumVelocityToBreak, 3.f);
    // Only doors get a hinge: the breakable added no actor of its own beyond its body.
    EXPECT_EQ(game.m_physicsManager->m_pScene->getNbActors(), 3u);
}

}
