// The kit's scene, actors and stepping.
#include "physics/kit/NxPhysics.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <vector>

namespace {

// Length of one fixed sub-step, 1/60 s. Expected durations and velocities below are written as
// multiples of it.
const float kStep = 1.f / 60.f;

// Each test gets a new SDK and a new scene with zero gravity. A test that needs gravity sets it on
// the scene, and a test may swap `scene` for another one, which TearDown then releases.
class KitScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        // An ASSERT in SetUp stops the test before its body runs, so no test body ever sees a null
        // SDK or scene.
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc sd;
        sd.gravity = gravity;
        scene = sdk->createScene(sd);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        // `scene` can be null if createScene failed in SetUp, so it is checked before release. The
        // SDK goes last because the scene belongs to it.
        if (scene)
            sdk->releaseScene(*scene);
        NxReleasePhysicsSDK(sdk);
    }
    // Runs one full simulate/fetch cycle. The non-blocking checkResults must already report the
    // results ready after flushStream. The sub-step count is returned so that tests can check how
    // many fixed steps a span of time produced.
    NxU32 step(float seconds)
    {
        scene->simulate(seconds);
        scene->flushStream();
        EXPECT_TRUE(scene->checkResults(NX_RIGID_BODY_FINISHED, false));
        EXPECT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
        return scene->getLastSubStepCount();
    }
    // Builds a one-box actor from descriptors on the stack, so createActor must take everything it
    // needs during the call. `local` moves the shape away from the actor frame.
    NxActor* box(const NxVec3& pos, const NxVec3& half, float mass, NxCollisionGroup group = 0,
                 NxMat34 local = NxMat34())
    {
        NxBoxShapeDesc shape;
        shape.dimensions = half;
        shape.group = group;
        shape.localPose = local;
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        // A mass of zero or less gives no body, so the actor is static.
        desc.body = mass > 0 ? &body : nullptr;
        desc.globalPose.t = pos;
        return scene->createActor(desc);
    }

    NxVec3 gravity = NxVec3(0, 0, 0);
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST(KitSdk, RefusesAnUnknownVersion)
{
    // An unknown version number yields null instead of an SDK, while the real version still
    // succeeds afterwards.
    EXPECT_EQ(NxCreatePhysicsSDK(12345), nullptr);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
    EXPECT_NE(sdk, nullptr);
    NxReleasePhysicsSDK(sdk);
}

// The cases run in order on one scene, so time carries over. 0.005 s is below 1/60 s, giving no
// step. Adding 0.013 s makes 0.018 s, which is one step with about 0.0013 s left over. 5 s would
// be 300 steps but is capped at 8. The last case still gives exactly 3, so nothing from the 5 s is
// held back for later.
TEST_F(KitScene, SubStepsAreFixedAndCapped)
{
    struct Case {
        float seconds;
        NxU32 subSteps;
    } cases[] = {
        {0.f, 0},        // nothing to simulate
        {0.005f, 0},     // less than one sub-step: carried over
        {0.013f, 1},     // 0.018 accumulated
        {5.f, 8},        // a long gap is capped, the rest dropped
        {kStep * 3, 3},
    };
    // Streaming the input in means a failure reports which duration went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(step(c.seconds), c.subSteps) << c.seconds;
}

// Frames of 17 ms against steps of 16.67 ms give one sub-step most frames and two now and then.
// Which frames get two depends on where the accumulator stands.
TEST_F(KitScene, AfterALongGapTheStepsDoNotDependOnItsLength)
{
    // Frames of whole milliseconds fall on the 1/60 s steps by the phase the
    // accumulator starts from; after a load or a stall that phase must not be
    // the gap's odd remainder, or a play comes out by the time of day.
    auto stepsAfter = [&](double gap) {
        // The gap's own sub-step count is ignored. The gap is simulated without step()'s checks;
        // only the 40 frames after it are compared.
        scene->simulate(NxReal(gap));
        scene->flushStream();
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        std::vector<NxU32> counts;
        for (int frame = 0; frame < 40; ++frame)
            counts.push_back(step(0.017f));
        return counts;
    };
    // All gaps run one after another on the same scene, so each measurement starts right after the
    // previous one's 40 frames. The later gaps range from 1 s to about a day, including one with a
    // half-step remainder.
    const std::vector<NxU32> first = stepsAfter(2.3e6);
    for (double gap : {1.0, 5.00833, 2.30001e6, 86400.0 + 1.0 / 120.0})
        EXPECT_EQ(stepsAfter(gap), first) << gap;
}

// A force added before a call that makes no sub-step must wait for the next one. 0.005 s plus 1/60
// s is about 0.0217 s, which is one sub-step. That step gives 120 / 2 × 1/60 = 1 m/s.
TEST_F(KitScene, ForceSurvivesAFrameWithoutSubStep)
{
    NxActor* a = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 2.f);
    ASSERT_NE(a, nullptr);
    a->addForce(NxVec3(120, 0, 0));
    EXPECT_EQ(step(0.005f), 0u);
    EXPECT_EQ(a->getLinearVelocity().x, 0.f);
    EXPECT_EQ(step(kStep), 1u);
    // a = F / m = 60 m/s^2 over one sub-step
    EXPECT_NEAR(a->getLinearVelocity().x, 1.f, 1e-4f);
    // and it is gone after the step that used it
    step(kStep);
    // With zero gravity and the force cleared, the velocity stays at 1 instead of reaching 2.
    EXPECT_NEAR(a->getLinearVelocity().x, 1.f, 1e-4f);
}

// Each mode gets its own new box of mass 2, pushed by 4 along x. The force mode gives 4/2 × 2/60 ≈
// 0.067 m/s. Acceleration ignores mass, giving 4 × 2/60 ≈ 0.133 m/s. Impulse gives 4/2 = 2, and
// velocity change gives 4. The smooth modes reach the same totals over the step.
TEST_F(KitScene, ForceModesTakeEffectInTheNextStep)
{
    struct Case {
        NxForceMode mode;
        float expected; // x velocity after two sub-steps, mass 2, input 4
    } cases[] = {
        {NX_FORCE, 4.f / 2.f * 2 * kStep},
        {NX_ACCELERATION, 4.f * 2 * kStep},
        {NX_IMPULSE, 2.f},
        {NX_VELOCITY_CHANGE, 4.f},
        {NX_SMOOTH_IMPULSE, 2.f},
        {NX_SMOOTH_VELOCITY_CHANGE, 4.f},
    };
    for (const Case& c : cases) {
        NxActor* a = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 2.f);
        a->addForce(NxVec3(4, 0, 0), c.mode);
        // Adding a force does not change velocity by itself; every mode waits for the step.
        EXPECT_EQ(a->getLinearVelocity().x, 0.f) << c.mode;
        step(2 * kStep);
        EXPECT_NEAR(a->getLinearVelocity().x, c.expected, 1e-4f) << c.mode;
        // The box is released so the next case's box is alone in the scene.
        scene->releaseActor(*a);
    }
}

TEST_F(KitScene, FrozenAxesHoldUnderSetLinearVelocity)
{
    // Gravity is set only here, so it is the frozen flag that must hold y against it.
    scene->setGravity(NxVec3(0, -18.8f, 0));
    NxActor* a = box(NxVec3(0, 5, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    a->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
    a->raiseBodyFlag(NX_BF_FROZEN_ROT);
    a->setLinearVelocity(NxVec3(1, 7, 0));
    a->setAngularVelocity(NxVec3(3, 3, 3));
    // setLinearVelocity already drops the frozen y component (7 becomes 0), and the frozen
    // rotation zeroes all three angular components before any step.
    EXPECT_EQ(a->getLinearVelocity().y, 0.f);
    EXPECT_EQ(a->getAngularVelocity().magnitude(), 0.f);
    for (int i = 0; i < 30; ++i)
        step(kStep);
    EXPECT_FLOAT_EQ(a->getGlobalPosition().y, 5.f);
    // 30 steps at 1 m/s along x cover 0.5 s, so the box moves 0.5 m while y stays at 5.
    EXPECT_NEAR(a->getGlobalPosition().x, 0.5f, 1e-3f);
    NxQuat q = a->getGlobalOrientationQuat();
    EXPECT_NEAR(q.w, 1.f, 1e-6f);
    a->clearBodyFlag(NX_BF_FROZEN_POS_Y);
    step(kStep);
    // Clearing the flag lets gravity act on the very next step.
    EXPECT_LT(a->getGlobalPosition().y, 5.f);
}

TEST_F(KitScene, DampingAboveOneSlowsWithoutReversing)
{
    NxActor* a = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    // A damping of 200 over a 1/60 s step is 3.33 per step. A factor of 1 − 3.33 would be
    // negative, so the test requires the velocity to stay positive while falling below a quarter
    // of its start.
    a->setLinearDamping(200.f);
    a->setLinearVelocity(NxVec3(10, 0, 0));
    step(kStep);
    float v = a->getLinearVelocity().x;
    EXPECT_GT(v, 0.f);
    EXPECT_LT(v, 10.f * 0.25f);
}

TEST_F(KitScene, ActorFrameIsNotTheCentreOfMass)
{
    // A box whose bottom face sits at the actor's origin.
    NxMat34 lifted;
    // A half-height of 2 lifted by 2 puts the shape's centre at y 2 and its bottom face at the
    // actor origin.
    lifted.t = NxVec3(0, 2, 0);
    NxActor* a = box(NxVec3(1, 0, 0), NxVec3(1, 2, 3), 1.f, 0, lifted);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getGlobalPosition().y, 0.f, 1e-5f);
    // The centre of mass follows the shape, 2 above the actor frame's y of 0.
    EXPECT_NEAR(a->getCMassGlobalPosition().y, 2.f, 1e-5f);
    // A pure force at the centre does not turn it; the same force at the origin does.
    a->addForceAtLocalPos(NxVec3(1, 0, 0), NxVec3(0, 2, 0));
    step(kStep);
    EXPECT_NEAR(a->getAngularVelocity().magnitude(), 0.f, 1e-6f);
    // Relative to the centre, the origin lies at (0, −2, 0), so a force along x there gives a
    // torque about z.
    a->addForceAtLocalPos(NxVec3(1, 0, 0), NxVec3(0, 0, 0));
    step(kStep);
    EXPECT_GT(a->getAngularVelocity().magnitude(), 1e-4f);
    // Setting the pose places the actor frame, not the centre.
    a->setGlobalPosition(NxVec3(0, 10, 0));
    // Had the pose placed the centre, the frame would land at y 8 instead.
    EXPECT_NEAR(a->getGlobalPosition().y, 10.f, 1e-4f);
}

TEST_F(KitScene, KinematicTargetIsReachedOverTheStep)
{
    NxBoxShapeDesc shape;
    shape.dimensions = NxVec3(1, 1, 1);
    NxBodyDesc body;
    body.mass = 1;
    // A kinematic body follows targets given to it; velocities and forces do not move it.
    body.flags |= NX_BF_KINEMATIC;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.body = &body;
    NxActor* a = scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    a->moveGlobalPosition(NxVec3(4, 0, 0));
    // moveGlobalPosition only sets a target; the pose is unchanged until the scene steps.
    EXPECT_EQ(a->getGlobalPosition().x, 0.f);
    step(4 * kStep);
    // The target is reached completely by the end of a call that runs four sub-steps.
    EXPECT_NEAR(a->getGlobalPosition().x, 4.f, 1e-5f);
}

TEST_F(KitScene, RayMasksSelectGroups)
{
    // Along +x: a right-arm segment (group 2), a dynamic object (6), an
    // advanced object (7), a static wall (0).
    NxActor* arm = box(NxVec3(2, 0, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f, 2);
    // Each box has a half-size of 0.2, so a ray from the origin meets the near faces at 1.8, 3.8,
    // 5.8 and 7.8. Those distances are the ones in the cases.
    NxActor* dyn = box(NxVec3(4, 0, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f, 6);
    NxActor* adv = box(NxVec3(6, 0, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f, 7);
    // Mass 0 makes the wall the only static actor.
    NxActor* wall = box(NxVec3(8, 0, 0), NxVec3(0.2f, 2, 2), 0.f, 0);
    struct Case {
        NxU32 mask;
        NxActor* hit;
        float distance;
    } cases[] = {
        {129, adv, 5.8f},  // camera: groups 0 and 7
        {193, dyn, 3.8f},  // arms: groups 0, 6 and 7
        {1, wall, 7.8f},
        {0xffffffff, arm, 1.8f},
        {1u << 5, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        NxRaycastHit hit;
        NxShape* s = scene->raycastClosestShape(NxRay(NxVec3(0, 0, 0), NxVec3(1, 0, 0)), NX_ALL_SHAPES, hit, c.mask);
        // Mask 1 << 5 selects only group 5, which no shape has, so the ray must find nothing.
        if (!c.hit) {
            EXPECT_EQ(s, nullptr) << c.mask;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.mask;
        EXPECT_EQ(&s->getActor(), c.hit) << c.mask;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.mask;
        // The ray starts at the origin along +x, so the impact's x equals the distance.
        EXPECT_NEAR(hit.worldImpact.x, c.distance, 1e-3f) << c.mask;
    }
    // The extra 5 is a maximum distance. With mask 129 the nearest candidate is the box at 5.8,
    // beyond reach, so the result is null. Asking for static shapes without a mask finds only the
    // wall.
    NxRaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(NxRay(NxVec3(0, 0, 0), NxVec3(1, 0, 0)), NX_ALL_SHAPES, hit, 129, 5.f),
              nullptr);
    EXPECT_EQ(&scene->raycastClosestShape(NxRay(NxVec3(0, 0, 0), NxVec3(1, 0, 0)), NX_STATIC_SHAPES, hit)->getActor(),
              wall);
}

// A static slab whose shape does not collide: rays meet it, bodies fall
// through it, and having it in the scene changes no body's step at all.
TEST_F(KitScene, AShapeThatDoesNotCollideStillStopsRays)
{
    // Each run releases whatever scene is current and builds a new one, so both runs start from
    // the same state. The slab is created between box 0 and box 1, so its presence must not shift
    // the later boxes' results either.
    auto play = [&](bool withSlab) {
        if (scene)
            sdk->releaseScene(*scene);
        NxSceneDesc sd;
        sd.gravity = NxVec3(0, -18.8f, 0);
        scene = sdk->createScene(sd);
        // Static floor with its top face at y 0.
        box(NxVec3(0, -1, 0), NxVec3(10, 1, 10), 0.f, 0);
        std::vector<NxActor*> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(box(NxVec3(0.3f * i, 5.f + 1.2f * i, 0.2f * i), NxVec3(0.5f, 0.5f, 0.5f), 1.f, 6));
            boxes.back()->setAngularVelocity(NxVec3(1.f + i, 0.5f, -2.f));
            if (withSlab && i == 0) {
                NxBoxShapeDesc shape;
                shape.dimensions = NxVec3(10, 0.1f, 10);
                shape.shapeFlags |= NX_SF_DISABLE_COLLISION;
                NxActorDesc desc;
                desc.shapes.push_back(&shape);
                // The slab spans y 2.9 to 3.1, below the falling boxes and above the floor.
                desc.globalPose.t = NxVec3(0, 3, 0);
                EXPECT_NE(scene->createActor(desc), nullptr);
            }
        }
        std::vector<NxVec3> path;
        for (int k = 0; k < 120; ++k) {
            step(kStep);
            for (NxActor* b : boxes)
                path.push_back(b->getGlobalPosition());
        }
        return path;
    };
    const std::vector<NxVec3> without = play(false);
    const std::vector<NxVec3> with = play(true);
    // Positions are compared with exact equality, so the slab must leave every step bit-for-bit
    // unchanged.
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].x, without[i].x) << i;
        ASSERT_EQ(with[i].y, without[i].y) << i;
        ASSERT_EQ(with[i].z, without[i].z) << i;
    }
    // The last entry is box 2 after 120 steps. Below y 2 it has passed the slab.
    EXPECT_LT(with.back().y, 2.f) << "fell through the slab";

    NxRaycastHit hit;
    // The ray goes straight up from y 1, off to the side of the boxes, and meets the slab's
    // underside at 2.9, which is 1.9 away.
    NxShape* s = scene->raycastClosestShape(NxRay(NxVec3(5, 1, 5), NxVec3(0, 1, 0)), NX_ALL_SHAPES, hit, 129);
    ASSERT_NE(s, nullptr);
    NxActor& slab = s->getActor();
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f);
    // The slab is static, so limiting the ray to dynamic shapes finds nothing.
    EXPECT_EQ(scene->raycastClosestShape(NxRay(NxVec3(5, 1, 5), NxVec3(0, 1, 0)), NX_DYNAMIC_SHAPES, hit), nullptr);

    // Colliding again, it holds a box up; not colliding, it lets it through.
    for (bool collides : {true, false}) {
        // The flag changes on the live shape without rebuilding the actor. A box dropped from y 4
        // over 60 steps (1 s) either lands on the slab at about 3.6 or falls through to the floor
        // at about 0.5. Either way the ray must still meet the slab.
        slab.getShapes()[0]->setFlag(NX_SF_DISABLE_COLLISION, !collides);
        NxActor* b = box(NxVec3(6, 4, 6), NxVec3(0.5f, 0.5f, 0.5f), 1.f, 6);
        for (int k = 0; k < 60; ++k)
            step(kStep);
        EXPECT_EQ(b->getGlobalPosition().y > 3.f, collides) << b->getGlobalPosition().y;
        EXPECT_NE(scene->raycastClosestShape(NxRay(NxVec3(5, 1, 5), NxVec3(0, 1, 0)), NX_ALL_SHAPES, hit, 129),
                  nullptr);
        // Releasing the box keeps it out of the next round's result.
        scene->releaseActor(*b);
    }
}

TEST_F(KitScene, GroupTableAndCollisionOffApplyAtOnce)
{
    scene->setGravity(NxVec3(0, -18.8f, 0));
    box(NxVec3(0, -1, 0), NxVec3(10, 1, 10), 0.f, 0);
    NxActor* a = box(NxVec3(0, 0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f, 6);
    for (int i = 0; i < 30; ++i)
        step(kStep);
    // After 30 steps the box rests on the floor with its centre near y 0.5.
    EXPECT_NEAR(a->getGlobalPosition().y, 0.5f, 0.05f);
    scene->setGroupCollisionFlag(0, 6, false);
    // Without the wake-up, a box already resting might not be stepped again to notice the change.
    a->wakeUp();
    for (int i = 0; i < 20; ++i)
        step(kStep);
    EXPECT_LT(a->getGlobalPosition().y, 0.f);
    scene->setGroupCollisionFlag(0, 6, true);
    // The box is reset to rest on the floor before the actor-level switch is tried.
    a->setGlobalPosition(NxVec3(0, 0.5f, 0));
    a->setLinearVelocity(NxVec3(0, 0, 0));
    // Group 0/6 collision is back on, so only this actor flag lets the box fall through.
    a->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    for (int i = 0; i < 20; ++i)
        step(kStep);
    EXPECT_LT(a->getGlobalPosition().y, 0.f);
}

TEST_F(KitScene, ReleasedHandlesAreInert)
{
    NxActor* a = box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.f);
    NxActor* b = box(NxVec3(3, 0, 0), NxVec3(1, 1, 1), 1.f);
    EXPECT_EQ(scene->getNbActors(), 2u);
    scene->releaseActor(*a);
    EXPECT_FALSE(a->isAlive());
    // A second release of the same handle must change nothing, including the actor count.
    scene->releaseActor(*a); // twice: nothing
    a->addForce(NxVec3(1, 0, 0));
    a->setGlobalPosition(NxVec3(1, 1, 1));
    // A released handle ignores calls, and its mass reads as 0.
    EXPECT_EQ(a->getMass(), 0.f);
    EXPECT_EQ(scene->getNbActors(), 1u);

    // A release on a cleared scene, or on the next one, does nothing.
    NxScene* old = scene;
    // Releasing the scene kills its remaining actor b, too.
    sdk->releaseScene(*old);
    EXPECT_FALSE(b->isAlive());
    old->releaseActor(*b);
    NxSceneDesc sd;
    scene = sdk->createScene(sd);
    NxActor* c = box(NxVec3(0, 0, 0), NxVec3(1, 1, 1), 1.f);
    // Releasing a handle from an old scene through a newer scene must not remove the newer scene's
    // own actor c.
    scene->releaseActor(*b);
    EXPECT_EQ(scene->getNbActors(), 1u);
    EXPECT_TRUE(c->isAlive());
    // A released scene makes no more actors. TearDown releases the replacement held in `scene`.
    EXPECT_EQ(old->createActor(NxActorDesc()), nullptr);
}

// Each level creates 200 boxes, releases every fourth one (50) while the scene is alive, and then
// releases the scene with 150 boxes still in it.
TEST_F(KitScene, HandlesOfLongReleasedScenesDoNotPileUp)
{
    // Level after level: a scene of boxes, some released while it runs, then the
    // scene itself. The handles kept for late releases must not add up.
    auto level = [&] {
        for (int i = 0; i < 200; ++i) {
            // A grid of 20 by 10 spaced 3 apart keeps the boxes, which are 2 wide, from touching.
            NxActor* a = box(NxVec3(float(i % 20) * 3.f, 0, float(i / 20) * 3.f), NxVec3(1, 1, 1), 1.f);
            if (i % 4 == 0)
                scene->releaseActor(*a);
        }
        sdk->releaseScene(*scene);
        scene = sdk->createScene(NxSceneDesc());
    };
    // Five warm-up levels let the allocator settle before the baseline is taken.
    for (int i = 0; i < 5; ++i)
        level();
    // mallinfo2().uordblks is glibc's count of bytes in allocated chunks, so the difference
    // measures memory still held after 40 more levels.
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 40; ++i)
        level();
    // Kept for ever, 40 levels of 200 handles would hold well over a megabyte.
    EXPECT_LT(double(mallinfo2().uordblks) - double(before), 150e3);
}

TEST_F(KitScene, FrictionCombinesByAveraging)
{
    scene->setGravity(NxVec3(0, -10, 0));
    NxMaterialDesc rough, slick;
    // `slick` keeps the descriptor's default friction, while `rough` sets both coefficients to 1.
    rough.dynamicFriction = rough.staticFriction = 1.f;
    NxMaterial* r = scene->createMaterial(rough);
    NxMaterial* k = scene->createMaterial(slick);
    NxBoxShapeDesc floorShape;
    floorShape.dimensions = NxVec3(50, 1, 50);
    floorShape.materialIndex = r->getMaterialIndex();
    NxActorDesc floor;
    floor.shapes.push_back(&floorShape);
    floor.globalPose.t = NxVec3(0, -1, 0);
    ASSERT_NE(scene->createActor(floor), nullptr);
    NxBoxShapeDesc boxShape;
    boxShape.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    boxShape.materialIndex = k->getMaterialIndex();
    NxBodyDesc body;
    body.mass = 1;
    NxActorDesc desc;
    desc.shapes.push_back(&boxShape);
    desc.body = &body;
    // The box sits on the floor's top face at y 0, so it starts in contact and slides from the
    // first step.
    desc.globalPose.t = NxVec3(0, 0.5f, 0);
    NxActor* a = scene->createActor(desc);
    a->setLinearVelocity(NxVec3(8, 0, 0));
    // 30 steps make 0.5 s of sliding against the floor.
    for (int i = 0; i < 30; ++i)
        step(kStep);
    // Average 0.5 (a product would be 0): slows by 0.5 g = 5 m/s^2 over 0.5 s.
    EXPECT_NEAR(a->getLinearVelocity().x, 8.f - 2.5f, 0.4f);
}

TEST_F(KitScene, RefusesInvalidActors)
{
    NxBoxShapeDesc shape;
    shape.dimensions = NxVec3(1, 1, 1);
    NxBodyDesc body; // no mass, no density
    NxActorDesc desc;
    // An actor with no shapes is refused.
    EXPECT_EQ(scene->createActor(desc), nullptr); // no shape
    desc.shapes.push_back(&shape);
    desc.body = &body;
    // A body without mass or density has nothing to give it mass, so it is refused.
    EXPECT_EQ(scene->createActor(desc), nullptr);
    desc.density = -1;
    EXPECT_EQ(scene->createActor(desc), nullptr);
    desc.density = 1;
    // A NaN in the pose is refused even when everything else is valid.
    desc.globalPose.t.x = NAN;
    EXPECT_EQ(scene->createActor(desc), nullptr);
    desc.globalPose.t.x = 0;
    NxActor* a = scene->createActor(desc);
    ASSERT_NE(a, nullptr);
    // A half-size of 1 gives a 2 × 2 × 2 box, so density 1 yields mass 8.
    EXPECT_NEAR(a->getMass(), 8.f, 1e-4f); // density 1, volume 8
}

} // namespace
