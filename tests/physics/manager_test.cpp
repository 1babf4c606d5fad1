// The physics manager: stepping, removal queues, scene life, factories and conversions.
#include "PhysicsTestUtil.h"
#include "TestUtil.h"

#include "physics/CollisionReport.h"
#include "physics/MemoryStream.h"
#include "shell/Config.h"

#include <cmath>

using namespace phystest;
using irr::core::vector3df;

namespace {

// Uses the shared manager fixture unchanged, giving the tests one name.
class PhysicsManagerTest : public ManagerFixture {};

TEST_F(PhysicsManagerTest, WarnsOnceAboutMissingHardwareAtConstruction)
{
    // The missing-hardware warning is captured once, while the manager is built. A later frame,
    // clear or create must print nothing more.
    EXPECT_EQ(constructionOutput, "\nWarning: Unable to find a PhysX card, or PhysX card used by other application."
                                  "\nThe soft bodies will be simulated in software.\n\n");
    ::testing::internal::CaptureStdout();
    frame();
    pm->ClearScene();
    pm->CreateScene();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Missing hardware does not switch physics off.
    EXPECT_TRUE(pm->m_bEnabled);
    EXPECT_TRUE(pm->m_bResultsFetched);
}

TEST_F(PhysicsManagerTest, FirstStepAfterCreateSceneSimulatesNothing)
{
    EXPECT_EQ(scene()->getLastSubStepCount(), 0u);
    // The clock jumps 10 s before the scene is rebuilt, as a load would.
    fakeClock() += 10000; // a long level load
    pm->ClearScene();
    pm->CreateScene();
    // CreateScene resets the step clock, so the load's 10 s give a delta of 0 and no sub-steps.
    EXPECT_EQ(delta, 0.f);
    EXPECT_EQ(scene()->getLastSubStepCount(), 0u);
    frame(50);
    // 50 ms at 1/60 s per step is 3 whole sub-steps.
    EXPECT_EQ(scene()->getLastSubStepCount(), 3u);
}

TEST_F(PhysicsManagerTest, FiveSecondGapRunsEightSubSteps)
{
    NxActor* box = pm->CreateBox(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    // frame takes milliseconds: 5000 gives a delta of 5 s.
    frame(5000);
    EXPECT_FLOAT_EQ(delta, 5.f);
    EXPECT_EQ(scene()->getLastSubStepCount(), 8u);
    // 8 sub-steps of free fall, not 5 s of it.
    float t = 8.f / 60.f;
    // After 8/60 s of free fall the box has dropped 0.5 × 18.8 × (8/60)² ≈ 0.167 m, instead of the
    // far larger drop from 5 s.
    EXPECT_NEAR(box->getGlobalPosition().y, 10.f - 0.5f * 18.8f * t * t, 0.05f);
}

TEST_F(PhysicsManagerTest, StepClockSurvivesTheCounterWrapping)
{
    // The clock starts 6 ms before the 32-bit counter wraps, so the next 40 ms frame crosses the
    // wrap.
    fakeClock() = 0xffffffffu - 5;
    pm->ClearScene();
    pm->CreateScene();
    frame(40);
    // Unsigned subtraction across the wrap still gives 40 ms instead of a huge span.
    EXPECT_NEAR(delta, 0.04f, 1e-6f);
}

TEST_F(PhysicsManagerTest, QueuedActorsLeaveAfterTheNextFetch)
{
    NxActor* a = pm->CreateBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.f);
    NxActor* b = pm->CreateBox(NxVec3(5, 0, 0), NxVec3(1, 1, 1), 1.f);
    pm->QueueActorforRemoval(a);
    // The first queued actor gives a capacity of 2.
    EXPECT_EQ(pm->m_actorsToRelease.capacity(), 2u);
    // A null entry must cause no failure when the queue is processed.
    pm->QueueActorforRemoval(nullptr);
    pm->QueueActorforRemoval(b);
    EXPECT_EQ(pm->m_actorsToRelease.capacity(), 6u); // twice the size plus two
    EXPECT_TRUE(a->isAlive());
    EXPECT_EQ(scene()->getNbActors(), 2u);
    // Queued actors stay alive until this frame's fetch and are released after it.
    frame();
    EXPECT_FALSE(a->isAlive());
    EXPECT_FALSE(b->isAlive());
    EXPECT_TRUE(pm->m_actorsToRelease.empty());
    // Emptying the queue keeps its capacity.
    EXPECT_EQ(pm->m_actorsToRelease.capacity(), 6u);
    EXPECT_EQ(scene()->getNbActors(), 0u);
}

TEST_F(PhysicsManagerTest, ClearAndCreateLeaveQueuesEmptyAndStepperIdle)
{
    NxActor* a = pm->CreateBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.f);
    pm->QueueActorforRemoval(a);
    NxScene* old = scene();
    pm->ClearScene();
    // ClearScene releases the scene and empties the queue but does not reset the pointer. Only
    // CreateScene replaces it.
    EXPECT_EQ(scene(), old); // keeps the released scene's value until CreateScene
    EXPECT_FALSE(old->isAlive());
    EXPECT_TRUE(pm->m_actorsToRelease.empty());
    // UpdatePhysX must return even though the scene it holds is released.
    pm->UpdatePhysX(); // on a released scene: nothing, and no hang
    pm->CreateScene();
    EXPECT_NE(scene(), old);
    EXPECT_TRUE(m_bCompletedLastFrame);
    // The new scene starts with the step state reset, so the next frame begins from zero.
    EXPECT_EQ(m_fTimeSinceLastCallToSimulate, 0.f);
    // An object that still holds its old actor releases it harmlessly.
    scene()->releaseActor(*a);
    old->releaseActor(*a);
    // CreateScene also sets up the default material, the actor-group pair flags and the
    // collision-group table, so these hold on each new scene.
    EXPECT_EQ(scene()->getMaterialFromIndex(0)->getRestitution(), 0.5f);
    EXPECT_EQ(scene()->getActorGroupPairFlags(ACTOR_GROUP_FOOT, ACTOR_GROUP_DYNAMIC), 130u);
    EXPECT_FALSE(scene()->getGroupCollisionFlag(COLLISION_GROUP_LEG, COLLISION_GROUP_FOOT));
}

// A restart builds a new manager: the old one takes its world along.
TEST_F(PhysicsManagerTest, DeletingTheManagerReleasesItsScene)
{
    NxActor* a = pm->CreateBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.f);
    NxScene* last = scene();
    // The game is pointed back at the previous manager before the delete, so it never refers to a
    // destroyed one.
    game.m_physicsManager = previous;
    delete pm;
    pm = nullptr;
    EXPECT_FALSE(last->isAlive());
    EXPECT_FALSE(a->isAlive());
    last->releaseActor(*a); // a node that still holds it: harmless
    // A new manager is installed both in `pm` and in the game before the test ends.
    pm = new PhysicsManager();
    game.m_physicsManager = pm;
}

TEST_F(PhysicsManagerTest, AsynchronousSteppingRunsOneFrameBehind)
{
    irr::IrrlichtDevice* device = testutil::createNullDevice();
    Config config;
    config.m_attributes = device->getFileSystem()->createEmptyAttributes();
    Config::addDefaults(config.m_attributes);
    // Turning DisableFastPhysics off selects the asynchronous path, where a frame simulates the
    // time gathered in the frame before.
    config.m_attributes->setAttribute("DisableFastPhysics", false);
    game.m_config = &config;

    NxActor* a = pm->CreateBox(NxVec3(0, 10, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    // CreateScene left no gathered time, so this first simulate does nothing.
    frame(50); // simulates what had gathered before: nothing
    EXPECT_EQ(scene()->getLastSubStepCount(), 0u);
    EXPECT_TRUE(pm->m_bResultsFetched);
    pm->QueueActorforRemoval(a);
    // This frame simulates the previous frame's 50 ms (3 sub-steps), and the queued actor goes
    // after that fetch.
    frame(17); // now the 50 ms of the frame before
    EXPECT_EQ(scene()->getLastSubStepCount(), 3u);
    EXPECT_FALSE(a->isAlive());

    // The game's pointer is cleared before `config` leaves scope, and the attributes and device
    // are dropped through their reference counts.
    game.m_config = nullptr;
    config.m_attributes->drop();
    config.m_attributes = nullptr;
    device->drop();
}

TEST_F(PhysicsManagerTest, DisabledManagerMakesNoBodies)
{
    // With the manager disabled, every factory returns null instead of a body.
    pm->m_bEnabled = false;
    EXPECT_EQ(pm->CreateSphere(1, 1, 0.5f, 0.5f, false, false), nullptr);
    EXPECT_EQ(pm->CreateBox(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 0.f), nullptr);
    EXPECT_EQ(pm->CreateTrigger(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(0, 0, 0), true), nullptr);
    pm->m_bEnabled = true;
}

TEST_F(PhysicsManagerTest, CylinderIsACapsuleAndTwoCrossedBoxes)
{
    NxActor* a = pm->CreateCylinder(0.5f, 1.f, 2.f, 0.3f, 0.7f, false, false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getNbShapes(), 3u);
    NxShape* const* s = a->getShapes();
    EXPECT_EQ(s[0]->getType(), NX_SHAPE_CAPSULE);
    EXPECT_FLOAT_EQ(s[0]->getRadius(), 0.5f);
    EXPECT_FLOAT_EQ(s[0]->getHeight(), 0.8f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(s[i]->getType(), NX_SHAPE_BOX);
        EXPECT_FLOAT_EQ(s[i]->getDimensions().x, 0.3f);
        EXPECT_FLOAT_EQ(s[i]->getDimensions().y, 1.f);
    }
    NxQuat turn = s[2]->getLocalPose().M.toQuat();
    // The second box is turned by π/4. 2·acos(w) recovers the angle, and |y| equal to sin(π/8)
    // shows the axis is y.
    EXPECT_NEAR(2 * std::acos(turn.w), 0.7853982f, 1e-4f);
    EXPECT_NEAR(std::fabs(turn.y), std::sin(0.7853982f / 2), 1e-4f);
    // All three shapes share one material carrying the restitution and friction passed in.
    EXPECT_EQ(s[0]->getMaterial(), s[2]->getMaterial());
    NxMaterial* m = scene()->getMaterialFromIndex(s[0]->getMaterial());
    EXPECT_FLOAT_EQ(m->getRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(m->getStaticFriction(), 0.7f);
    EXPECT_FLOAT_EQ(a->getMass(), 2.f);
    EXPECT_FLOAT_EQ(a->getGlobalPosition().y, 20.f);
}

TEST_F(PhysicsManagerTest, BoxFromANodeCountsItsOwnScaleTwice)
{
    irr::IrrlichtDevice* device = testutil::createNullDevice();
    irr::scene::ISceneManager* smgr = device->getSceneManager();
    // A cube of size 2 lifted to span y 0..2, as the (-1,0,-1)..(1,2,1) box.
    irr::scene::IMeshSceneNode* node = smgr->addCubeSceneNode(2.f, nullptr, -1, vector3df(3, 1, 0));
    node->setScale(vector3df(2, 1, 1));
    node->updateAbsolutePosition();
    NxActor* a = pm->CreateBox(node, 1.f, 0.5f, 0.5f, true, false);
    ASSERT_NE(a, nullptr);
    NxVec3 half = a->getShapes()[0]->getDimensions();
    EXPECT_FLOAT_EQ(half.x, 4.f);
    EXPECT_FLOAT_EQ(half.y, 1.f);
    EXPECT_FLOAT_EQ(half.z, 1.f);
    EXPECT_FLOAT_EQ(a->getGlobalPosition().x, 3.f);
    // The `true` flag passed above gives a static actor.
    EXPECT_FALSE(a->isDynamic());
    // A null node gives a null actor.
    EXPECT_EQ(pm->CreateBox(static_cast<irr::scene::ISceneNode*>(nullptr), 1.f, 0.5f, 0.5f, true, false), nullptr);
    device->drop();

    NxActor* b = pm->CreateBox(NxVec3(0, 0, 0), NxVec3(1, 2, 3), 0.f);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isDynamic());
    // With mass 0 the box is static, and its centre sits half a height (2) above the given point.
    EXPECT_FLOAT_EQ(b->getShapes()[0]->getGlobalPosition().y, 2.f);
}

TEST_F(PhysicsManagerTest, TriggerHasShellAndBox)
{
    NxActor* t = pm->CreateTrigger(vector3df(1, 2, 3), vector3df(2, 1, 1), vector3df(0, 0, 0), true);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->getNbShapes(), 2u);
    NxShape* shell = t->getShapes()[0];
    NxShape* box = t->getShapes()[1];
    EXPECT_EQ(shell->getGroup(), COLLISION_GROUP_TRIGGER_SHELL);
    // The shell is 1% larger than the given half-size: 2 × 1.01 = 2.02.
    EXPECT_FLOAT_EQ(shell->getDimensions().x, 2.02f);
    EXPECT_EQ(box->getGroup(), COLLISION_GROUP_TRIGGER);
    EXPECT_EQ(box->getFlags(), 1179663u);
    // The trigger sits in the static actor group but has a kinematic body.
    EXPECT_EQ(t->getGroup(), ACTOR_GROUP_STATIC);
    EXPECT_TRUE(t->readBodyFlag(NX_BF_KINEMATIC));
    EXPECT_EQ(scene()->getUserTriggerReport(), &myTriggerCallback);
    // The shell group does not collide with the dynamic group.
    EXPECT_FALSE(scene()->getGroupCollisionFlag(COLLISION_GROUP_TRIGGER_SHELL, COLLISION_GROUP_DYNAMIC));
    ::testing::internal::CaptureStdout();
    // A NaN position is refused with a printed message.
    EXPECT_EQ(pm->CreateTrigger(vector3df(NAN, 0, 0), vector3df(1, 1, 1), vector3df(0, 0, 0), true), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid ActorDesc\n");
}

TEST_F(PhysicsManagerTest, CapsuleStandsOnItsLowestPoint)
{
    NxActor* c = CreateCapsule(NxVec3(0, 1, 0), 2.f, 0.5f, 1.f);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isDynamic());
    // The centre of mass sits at base y 1, plus radius 0.5, plus half the height 1.
    EXPECT_NEAR(c->getCMassGlobalPosition().y, 1.f + 0.5f + 1.f, 1e-5f);
    float volume = 3.14159265f * 0.25f * 2.f + 4.f / 3.f * 3.14159265f * 0.125f;
    // The mass equals the volume, π·0.25·2 for the cylinder plus (4/3)·π·0.125 for the two end
    // caps, so a density of 1 is implied.
    EXPECT_NEAR(c->getMass(), volume, 1e-3f);
    // A last argument of 0 gives a static capsule.
    EXPECT_FALSE(CreateCapsule(NxVec3(0, 1, 0), 2.f, 0.5f, 0.f)->isDynamic());
}

TEST(PhysicsConversions, RotationsUseTheGameConstants)
{
    NxQuat q = PhysicsManager::irrRotToNxQuat(vector3df(0, 90, 0));
    EXPECT_NEAR(q.x, 0.f, 1e-6f);
    // y and w differ from 0.70711 by about 1e-4 each, so the conversion follows the game's own
    // constants and not exact π.
    EXPECT_NEAR(q.y, 0.70700f, 5e-5f);
    EXPECT_NEAR(q.z, 0.f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70721f, 5e-5f);
    vector3df zero = PhysicsManager::QuaternionToEuler(NxQuat());
    EXPECT_EQ(zero, vector3df(0, 0, 0));
    NxQuat turn(0, std::sin(3.14159265f / 4), 0, std::cos(3.14159265f / 4));
    // asin near 1 magnifies the float rounding of the quaternion.
    EXPECT_NEAR(PhysicsManager::QuaternionToEuler(turn).Y, 90.0456f, 0.02f);
    NxQuat eighth(0, std::sin(3.14159265f / 8), 0, std::cos(3.14159265f / 8));
    EXPECT_NEAR(PhysicsManager::QuaternionToEuler(eighth).Y, 45.0228f, 1e-3f);
    // There and back comes out 1.0003 times larger.
    vector3df back = PhysicsManager::QuaternionToEuler(PhysicsManager::irrRotToNxQuat(vector3df(30, 0, 0)));
    EXPECT_NEAR(back.X / 30.f, 1.0003f, 1e-4f);
    NxQuat e = PhysicsManager::EulerToQuaternion(vector3df(0, 90, 0));
    EXPECT_NEAR(e.y, q.y, 1e-6f);
    // The vector conversions keep the values unchanged both ways.
    EXPECT_EQ(ToVector3df(ToNxVec3(vector3df(1, 2, 3))), vector3df(1, 2, 3));
}

TEST(PhysicsMemoryStream, GrowsByTheRequestPlus4096)
{
    MemoryWriteBuffer w;
    EXPECT_EQ(w.m_capacity, 0u);
    EXPECT_EQ(w.m_data, nullptr);
    w.storeByte(7);
    // The first write grows the buffer to the needed size plus 4096: 1 + 4096 = 4097.
    EXPECT_EQ(w.m_capacity, 4097u);
    EXPECT_EQ(w.m_size, 1u);
    std::vector<NxU8> block(4096, 1);
    w.storeBuffer(block.data(), 4096);
    // 4096 more bytes fill the buffer to exactly 4097, with no growth.
    EXPECT_EQ(w.m_capacity, 4097u);
    w.storeByte(2);
    // One byte over the capacity grows it to 4098 + 4096 = 8194.
    EXPECT_EQ(w.m_capacity, 8194u);

    MemoryWriteBuffer v;
    // Each store returns the buffer, so the calls chain. The values are packed with no padding
    // between them.
    v.storeByte(0xaa).storeWord(0x1234).storeDword(0xdeadbeef).storeFloat(1.5f).storeDouble(-2.25);
    MemoryReadBuffer r(v.m_data);
    EXPECT_EQ(r.readByte(), 0xaa);
    EXPECT_EQ(r.readWord(), 0x1234); // the bytes at offsets 1 and 2
    EXPECT_EQ(r.readDword(), 0xdeadbeefu);
    EXPECT_EQ(r.readFloat(), 1.5f);
    EXPECT_EQ(r.readDouble(), -2.25);
    // readDword on a write buffer returns 0 instead of its stored data.
    EXPECT_EQ(v.readDword(), 0u);
}

} // namespace
