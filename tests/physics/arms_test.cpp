// The player's arms on a real physics world: chains, meshes, mode switch,
// steering, targeting and grabbing.
#include "PlayerFixture.h"

#include "levels/LevelManager.h"
#include "levels/PhysicsObject.h"
#include "physics/TideArms.h"
#include "triggers/GuidanceTrigger.h"

#include <cmath>
#include <string>
#include <algorithm>
#include <functional>

using namespace irr;
using playertest::PlayerFixture;

namespace {

// Arms tests on top of the player fixture. Every helper acts through the shared input keys or the
// global physics manager.
class ArmsTest : public PlayerFixture {
protected:
    TideArms* spawnArms()
    {
        spawn();
        // The arms are reached through the body, so a body must be spawned first. A null result
        // only records a failure here; each test then asserts on it.
        auto* arms = dynamic_cast<TideArms*>(body->m_arms);
        EXPECT_NE(arms, nullptr) << "the body builds its arms from the arm meshes";
        return arms;
    }
    void enterArmsMode(TideArms* arms)
    {
        // The switch takes effect in the following step, which is why m_active is checked only
        // after step().
        body->forceArmsMode();
        step();
        ASSERT_TRUE(arms->m_active);
    }
    // Mouse motion the input reads every step until changed: x sideways, z forward.
    void moveMouse(int dx, int dz)
    {
        // The previous position is offset from a fixed current one, so every step reads the same
        // delta until this is called again. moveMouse(0, 0) stops the motion.
        input->keys->m_prevMouseX = 100 + dx;
        input->keys->m_mouseX = 100;
        input->keys->m_prevMouseY = 100 + dz;
        input->keys->m_mouseY = 100;
    }
    void holdGrab(bool pressed = false)
    {
        // PRESSED stands for the first step of a press and HELD for later ones. The tests use the
        // pressed form to start a search or a release.
        input->keys->m_leftButton = pressed ? MouseKeyboardManager::STATE_PRESSED : MouseKeyboardManager::STATE_HELD;
    }
    void releaseGrab() { input->keys->m_leftButton = MouseKeyboardManager::STATE_UP; }
    // A grabbable movable object: a small box floating where it is put, its node on its body.
    PhysicsObject* addObject(const NxVec3& at, bool grabbable = true, const NxVec3& half = NxVec3(0.2f, 0.2f, 0.2f))
    {
        // The new object becomes a child of the root node, which holds its own reference. Dropping
        // the creator's reference leaves the scene graph as the only owner, so smgr->clear() frees
        // it.
        auto* object = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        object->drop();
        object->m_isGrabable = grabbable;
        object->m_actor = game.m_physicsManager->CreateBox(at, half, 1.f);
        object->setColBodyProperties(object->m_actor);
        // Without gravity the box stays where it is put until something pushes it.
        object->m_actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        // The node is placed on the actor at once, so getAbsolutePosition gives the actor's spot
        // before any physics sync.
        object->setPosition(ToVector3df(at));
        object->updateAbsolutePosition();
        return object;
    }
    static bool frozen(NxActor* a) { return a->readBodyFlag(NX_BF_FROZEN_POS); }
};

TEST_F(ArmsTest, BothArmsHangFromTheTorsoAsCapsuleChainsOfTheMeshLengths)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    // Feet mode starts with the short count active. Both chains are built at the long length, and
    // the extra five segments are switched on later.
    EXPECT_EQ(arms->m_shortSegmentCount, 10);
    EXPECT_EQ(arms->m_longSegmentCount, 15);
    EXPECT_EQ(arms->m_segmentCount, 10);
    EXPECT_EQ(arms->getType(), PLAYER_ARMS_ID);
    EXPECT_EQ(arms->getParent(), nullptr);
    // One segment is 0.75 * 0.25 = 0.1875, so each capsule has radius 0.09375 and height 0.0703.
    EXPECT_NEAR(arms->m_segmentLength, 0.75f * 0.25f, 1e-4f);
    // With 15 segments, index 13 is the tip and index 14 is the hidden last segment.
    EXPECT_EQ(arms->m_tipActor, arms->m_rightSegments[13]) << "the tip is the segment before the last";

    const float r = 0.5f * arms->m_segmentLength;
    for (auto* chain : {&arms->m_leftSegments, &arms->m_rightSegments}) {
        ASSERT_EQ(chain->size(), 15u);
        for (NxActor* a : *chain) {
            ASSERT_NE(a, nullptr);
            NxShape* shape = a->getShapes()[0];
            EXPECT_EQ(shape->getType(), NX_SHAPE_CAPSULE);
            EXPECT_NEAR(shape->getRadius(), r, 1e-5f);
            EXPECT_NEAR(shape->getHeight(), 0.75f * r, 1e-5f);
            EXPECT_TRUE(shape->getFlag(NX_SF_SOFTBODY_DISABLE_COLLISION));
            EXPECT_EQ(static_cast<scene::ISceneNode*>(a->userData), arms);
        }
    }
    EXPECT_EQ(arms->m_rightSegments[0]->getShapes()[0]->getGroup(), COLLISION_GROUP_RIGHT_ARM);
    EXPECT_EQ(arms->m_leftSegments[0]->getShapes()[0]->getGroup(), COLLISION_GROUP_LEFT_ARM);
    // Only the right chain's segment 12 goes into the extension actor group; the left chain's
    // stays in the default group.
    EXPECT_EQ(arms->m_rightSegments[12]->getGroup(), ACTOR_GROUP_ARM_EXTENSION);
    EXPECT_EQ(arms->m_leftSegments[12]->getGroup(), ACTOR_GROUP_DEFAULT);

    // 120 steps at 1/60 s make two seconds for the chains to settle under the real solver.
    step(120);
    // The chains stay tied together and to the torso, below the shoulders.
    NxVec3 torso = body->m_torsoActor->getGlobalPosition();
    for (auto* chain : {&arms->m_leftSegments, &arms->m_rightSegments}) {
        // The first segment must hang within 0.6 of a point 1.5 above the torso's centre.
        EXPECT_LT((*chain)[0]->getGlobalPosition().distance(torso + NxVec3(0, 1.5f, 0)), 0.6f);
        for (int i = 1; i < 10; ++i) {
            NxVec3 p = (*chain)[i]->getGlobalPosition();
            ASSERT_TRUE(p.isFinite());
            // Bone 1 reaches forward out of the torso; the others are a spacing apart.
            EXPECT_LT(p.distance((*chain)[i - 1]->getGlobalPosition()), i == 1 ? 1.6f : 0.5f) << "segment " << i;
            EXPECT_LT(p.y, torso.y + 1.8f);
        }
    }
}

TEST_F(ArmsTest, TheModeSwitchLengthensAndShortensTheChains)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(10);
    // An actor collides unless its disable-collision flag is set.
    auto collides = [](NxActor* a) { return !a->readActorFlag(NX_AF_DISABLE_COLLISION); };
    for (int i = 10; i < 15; ++i) {
        EXPECT_FALSE(collides(arms->m_rightSegments[i]));
        // In feet mode the five extension segments weigh 0.01 and do not collide, so they trail
        // along without acting on anything.
        EXPECT_FLOAT_EQ(arms->m_rightSegments[i]->getMass(), 0.01f);
        EXPECT_FLOAT_EQ(arms->m_leftSegments[i]->getMass(), 0.01f);
    }
    EXPECT_TRUE(collides(arms->m_rightSegments[9]));
    EXPECT_FALSE(arms->m_rightLongMesh->isVisible());
    EXPECT_TRUE(arms->m_rightShortMesh->isVisible());

    enterArmsMode(arms);
    EXPECT_EQ(arms->m_segmentCount, 15);
    for (int i = 10; i < 14; ++i) {
        EXPECT_TRUE(collides(arms->m_rightSegments[i])) << i;
        EXPECT_TRUE(collides(arms->m_leftSegments[i])) << i;
        // In arms mode the extension takes a real mass from its density, above 0.1, in place of
        // the 0.01 it had.
        EXPECT_GT(arms->m_rightSegments[i]->getMass(), 0.1f) << "mass from the density";
    }
    EXPECT_FALSE(collides(arms->m_rightSegments[14])) << "the last extension never collides";
    EXPECT_TRUE(arms->m_rightLongMesh->isVisible());
    EXPECT_TRUE(arms->m_leftLongMesh->isVisible());
    EXPECT_FALSE(arms->m_rightShortMesh->isVisible());
    // In arms mode the torso's height is frozen, and the flag is checked again after the switch
    // back.
    EXPECT_TRUE(body->m_torsoActor->readBodyFlag(NX_BF_FROZEN_POS_Y));

    body->forceFeetMode();
    step();
    EXPECT_FALSE(arms->m_active);
    EXPECT_EQ(arms->m_segmentCount, 10);
    for (int i = 10; i < 15; ++i) {
        EXPECT_FALSE(collides(arms->m_rightSegments[i]));
        EXPECT_FLOAT_EQ(arms->m_rightSegments[i]->getMass(), 0.01f);
    }
    EXPECT_FALSE(body->m_torsoActor->readBodyFlag(NX_BF_FROZEN_POS_Y));
    EXPECT_TRUE(arms->m_rightShortMesh->isVisible());
    step(30);
    EXPECT_TRUE(arms->getRightArmTipPosition().isFinite());
    // Exact equality: in feet mode the tip still reads segment 13 of the long chain, not the last
    // of the ten active ones.
    EXPECT_EQ(arms->getRightArmTipPosition(), arms->m_rightSegments[13]->getGlobalPosition())
        << "the tip stays the long chain's segment in feet mode";
}

TEST_F(ArmsTest, TheMeshBonesFollowTheSegments)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(20);
    struct Case {
        bool armsMode;
    };
    // The cases run in order on one body. The second case enters arms mode and stays there, so it
    // depends on the first having run in feet mode.
    for (Case c : {Case{false}, Case{true}}) {
        if (c.armsMode)
            enterArmsMode(arms);
        step(5);
        // step() updates the body before it simulates, so after a step the bones hold the
        // positions from before that step. This extra update brings them up to the segments'
        // current positions.
        arms->update(Dt);
        scene::IAnimatedMeshSceneNode* right = c.armsMode ? arms->m_rightLongMesh : arms->m_rightShortMesh;
        scene::IAnimatedMeshSceneNode* left = c.armsMode ? arms->m_leftLongMesh : arms->m_leftShortMesh;
        // The visible mesh has one joint for each active segment: 10 in feet mode and 15 in arms
        // mode.
        ASSERT_EQ(int(right->getJointCount()), arms->m_segmentCount);
        for (int i = 0; i < arms->m_segmentCount; ++i) {
            core::vector3df r = right->getJointNode(u32(i))->getPosition();
            core::vector3df l = left->getJointNode(u32(i))->getPosition();
            EXPECT_TRUE(r.equals(ToVector3df(arms->m_rightSegments[i]->getGlobalPosition()), 1e-4f)) << i;
            EXPECT_TRUE(l.equals(ToVector3df(arms->m_leftSegments[i]->getGlobalPosition()), 1e-4f)) << i;
            EXPECT_EQ(right->getJointNode(u32(i))->getSkinningSpace(), scene::EBSS_GLOBAL);
        }
        // The mesh node is placed on joint 7.
        EXPECT_TRUE(right->getPosition().equals(right->getJointNode(7)->getPosition()));
    }
}

TEST_F(ArmsTest, WithoutInputTheHandAndTorsoHoldStill)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(30);
    enterArmsMode(arms);
    step(30);
    // Half a second without input in arms mode freezes the last two right segments and the torso.
    EXPECT_TRUE(frozen(arms->m_rightSegments[13]));
    EXPECT_TRUE(frozen(arms->m_rightSegments[14]));
    EXPECT_TRUE(frozen(body->m_torsoActor));
    NxVec3 before = arms->getRightArmTipPosition();
    step(30);
    // While frozen the tip must move less than 0.05 over another 30 steps.
    EXPECT_LT(arms->getRightArmTipPosition().distance(before), 0.05f) << "no sagging";

    // Holding the grab button without moving keeps the arm live.
    holdGrab();
    step();
    // Holding the grab button, even with the mouse still, unfreezes the torso and the last segment
    // within one step.
    EXPECT_FALSE(body->m_torsoActor->readBodyFlag(NX_BF_FROZEN_POS_X));
    EXPECT_FALSE(arms->m_rightSegments[14]->readBodyFlag(NX_BF_FROZEN_POS_X));
}

TEST_F(ArmsTest, LeavingArmsModeAfterRestingFreesEverySegment)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(30);
    enterArmsMode(arms);
    step(30);
    ASSERT_TRUE(frozen(arms->m_rightSegments[14])) << "resting froze the hidden last segment";
    body->forceFeetMode();
    step();
    ASSERT_FALSE(arms->m_active);
    for (size_t i = 0; i < arms->m_rightSegments.size(); ++i)
        EXPECT_FALSE(arms->m_rightSegments[i]->readBodyFlag(NX_BF_FROZEN)) << "segment " << i;
    EXPECT_FALSE(body->m_torsoActor->readBodyFlag(NX_BF_FROZEN_POS));
}

TEST_F(ArmsTest, TheMouseMovesTheTipInTheCamerasFrameAtItsHeight)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(30);
    enterArmsMode(arms);
    step(30);
    // The steering frame is flat: a unit forward with y = 0, and a side vector at right angles to
    // it.
    EXPECT_NEAR(arms->m_forward.magnitude(), 1.f, 1e-3f);
    EXPECT_FLOAT_EQ(arms->m_forward.y, 0.f);
    EXPECT_NEAR(arms->m_side.dot(arms->m_forward), 0.f, 1e-5f);

    struct Case {
        const char* name;
        int dx, dz;
        bool alongForward;
        float sign;
    } cases[] = {{"forward", 0, 6, true, 1.f}, {"back", 0, -6, true, -1.f}, {"side", 6, 0, false, 1.f}};
    for (const Case& c : cases) {
        NxVec3 start = arms->getRightArmTipPosition();
        moveMouse(c.dx, c.dz);
        step(15);
        // The motion is stopped before measuring. The 10 extra steps let the tip settle so the
        // next case starts from rest.
        moveMouse(0, 0);
        NxVec3 moved = arms->getRightArmTipPosition() - start;
        NxVec3 axis = c.alongForward ? arms->m_forward : arms->m_side;
        EXPECT_GT(c.sign * moved.dot(axis), 0.2f) << c.name;
        EXPECT_NEAR(moved.y, 0.f, 0.05f) << c.name << ": horizontal motion keeps the tip's height";
        step(10);
    }
}

// Pushed on and on, the hand stops at the end of the arm instead of pulling
// the chain apart, and the body leans after it; then the hand comes back.
TEST_F(ArmsTest, AHandPushedPastTheArmsReachStaysOnTheArm)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(30);
    enterArmsMode(arms);
    step(30);
    const NxVec3 torsoBefore = body->m_torsoActor->getGlobalPosition();
    // Compares neighbours from segment 2 up to the one before the last. Bone 1 is left out because
    // it reaches out of the torso, and the hidden last segment is left out too.
    auto widestGap = [&] {
        float widest = 0.f;
        for (int i = 2; i < arms->m_longSegmentCount - 1; ++i)
            widest = std::max(widest, arms->m_rightSegments[i]->getGlobalPosition().distance(
                                          arms->m_rightSegments[i - 1]->getGlobalPosition()));
        return widest;
    };
    float widest = 0.f, farthest = 0.f;
    // 30 pixels a step, forward for 90 steps and then back for 90 steps. The widest gap and the
    // farthest tip distance are taken over all 180 steps.
    for (const int dz : {30, -30}) {
        moveMouse(0, dz);
        for (int i = 0; i < 90; ++i) {
            step();
            widest = std::max(widest, widestGap());
            farthest = std::max(farthest, arms->getRightArmTipPosition().distance(arms->getRightArmStartPosition()));
        }
        if (dz > 0)
            EXPECT_GT((body->m_torsoActor->getGlobalPosition() - torsoBefore).dot(arms->m_forward), 0.f)
                << "the body leans after the hand";
    }
    // Swung hard, a segment strays a little from the next, never by more than a few lengths.
    EXPECT_LT(widest, 4.f * arms->m_segmentLength) << "the arm's segments stay together";
    // The tip-to-shoulder distance must stay below 1.15 times the reach but get above 0.8 times
    // it.
    EXPECT_LT(farthest, arms->m_reach * 1.15f) << "the hand stays within the arm's reach, stretched a little at most";
    EXPECT_GT(farthest, arms->m_reach * 0.8f) << "and gets near its end";
}

// The right button held and the mouse going up slowly, a few pixels a step as
// a player lifts: driven at its end only, the arm folded up under the shoulder
// and the hand stalled at the body's middle.
TEST_F(ArmsTest, ASlowLiftRaisesTheHandAboveTheShoulder)
{
    for (const int pixels : {3, 5}) {
        SCOPED_TRACE(std::to_string(pixels) + " pixels a step");
        // Each row rebuilds the whole world, so the 5-pixel row does not start from where the
        // 3-pixel row left the arm. The harness's own SetUp and TearDown still run around the
        // test.
        TearDown();
        SetUp();
        TideArms* arms = spawnArms();
        ASSERT_NE(arms, nullptr);
        step(30);
        enterArmsMode(arms);
        step(30);
        const float shoulder = arms->getRightArmStartPosition().y;
        // The right button held together with a forward mouse is the lift input.
        input->keys->m_rightButton = MouseKeyboardManager::STATE_HELD;
        moveMouse(0, pixels);
        float highest = -1e9f;
        for (int i = 0; i < 240; ++i) {
            step();
            highest = std::max(highest, arms->getRightArmTipPosition().y);
        }
        // Over four seconds the tip must rise more than half the arm's reach above the shoulder.
        EXPECT_GT(highest, shoulder + 0.5f * arms->m_reach);
    }
}

TEST_F(ArmsTest, VelocityIsClampedPerComponent)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    // The frame is set by hand, with sideways along -x, so the signs of the clamped velocity can
    // be predicted.
    arms->m_forward = NxVec3(0, 0, 1);
    arms->m_side = NxVec3(-1, 0, 0);
    // 5000 pixels on each axis is far past the limit, so both horizontal components hit the 11.5
    // cap. Sideways lands on -x because of the side vector.
    moveMouse(5000, 5000);
    NxVec3 displacement, velocity;
    arms->mouseControlVelocity(displacement, velocity, 10.f * Dt);
    EXPECT_FLOAT_EQ(velocity.x, -11.5f);
    EXPECT_FLOAT_EQ(velocity.z, 11.5f);
    moveMouse(0, 0);
    velocity = NxVec3();
    arms->mouseControlVelocity(displacement, velocity, 10.f * Dt);
    // With no mouse motion no velocity is added. No physics step is needed for this call.
    EXPECT_TRUE(velocity.isZero());
}

TEST_F(ArmsTest, AWallAheadLiftsTheTipOverIt)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    step(30);
    enterArmsMode(arms);
    step(30);
    // Steer along +z; a static wall just ahead of the tip, a little taller than it.
    arms->m_forward = NxVec3(0, 0, 1);
    arms->m_side = NxVec3(-1, 0, 0);
    NxVec3 tip = arms->getRightArmTipPosition();
    ASSERT_GT(tip.y, 0.15f);
    float top = tip.y + 0.3f;
    // A static box 0.45 ahead of the tip along z, 3 wide and 0.4 deep, centred at y = 0.
    game.m_physicsManager->CreateBox(NxVec3(tip.x, 0, tip.z + 0.45f), NxVec3(1.5f, top / 2, 0.2f), 0.f);
    moveMouse(0, 4);
    float highest = tip.y;
    for (int i = 0; i < 30; ++i) {
        step();
        highest = std::max(highest, arms->getRightArmTipPosition().y);
    }
    // Within half a second the tip must rise more than 0.15 above where it started.
    EXPECT_GT(highest, tip.y + 0.15f) << "pushed up to find a free height";
    EXPECT_TRUE(arms->getRightArmTipPosition().isFinite());
}

TEST_F(ArmsTest, RayCastsSeeOnlyStaticShapesBetweenThePoints)
{
    TideArms* arms = spawnArms();
    ASSERT_NE(arms, nullptr);
    // The box spans x and z from 9.5 to 10.5 and y from -2 to 2.
    game.m_physicsManager->CreateBox(NxVec3(10, 0, 10), NxVec3(0.5f, 2, 0.5f), 0.f);
    NxVec3 from(10, 1, 8), to(10, 1, 12);
    // At y = 1 the ray from z = 8 to z = 12 crosses the box.
    EXPECT_TRUE(arms->rayCastTipToTarget(from, to, NX_STATIC_SHAPES));
    // The ray ends at z = 9, short of the box's face at 9.5.
    EXPECT_FALSE(arms->rayCastTipToTarget(from, NxVec3(10, 1, 9), NX_STATIC_SHAPES)) << "stops at the end point";
    EXPECT_FALSE(arms->rayCastTipToTarget(from, from, NX_STATIC_SHAPES)) << "equal points: distance 0";
    // At y = 5 the ray passes above the box's top at 2.
    EXPECT_FALSE(arms->rayCastTipToTarget(NxVec3(10, 5, 8), NxVec3(10, 5, 12), NX_STATIC_SHAPES));
}

// ---------------------------------------------------------------- targeting and grabbing

class GrabTest : public ArmsTest {
protected:
    void SetUp() override
    {
        ArmsTest::SetUp();
        arms = spawnArms();
        ASSERT_NE(arms, nullptr);
        // The fixture waits half a second, enters arms mode, waits another 20 steps, and then puts
        // a box 0.6 ahead of the tip.
        step(30);
        enterArmsMode(arms);
        step(20);
        NxVec3 tip = arms->getRightArmTipPosition();
        object = addObject(tip + arms->m_forward * 0.6f);
        step(3); // the guidance box collects it
    }
    // What the contact report records when the listed segments touch the target.
    void touch(std::initializer_list<int> segments)
    {
        if (arms->m_touchedActor != object->m_actor) {
            arms->m_touchedActor = object->m_actor;
            arms->m_touchedMass = object->m_actor->getMass();
        }
        // The touching set is replaced rather than added to. The indices refer to the right chain.
        arms->m_contactSegments.clear();
        for (int s : segments)
            arms->m_contactSegments.push_back(arms->m_rightSegments[size_t(s)]);
    }
    // Press the button (the target is chosen), let the segments touch, and hold on for one grab attempt.
    void grabWith(std::initializer_list<int> segments)
    {
        // The pressed step chooses the target; the held step that follows, with the touch in
        // place, is the grab attempt.
        holdGrab(true);
        step();
        touch(segments);
        holdGrab();
        step();
    }
    TideArms* arms = nullptr;
    PhysicsObject* object = nullptr;
};

TEST_F(GrabTest, TargetingFindsAndHighlightsTheGrabbableCandidate)
{
    ASSERT_NE(arms->m_guideTrigger, nullptr);
    bool listed = false;
    for (scene::ISceneNode* n : arms->m_guideTrigger->m_collidedNodes)
        listed = listed || n == object;
    ASSERT_TRUE(listed) << "the guidance box follows the tip and lists the object";
    // The target stays null until a press starts the first search, even though the object is
    // already listed.
    EXPECT_EQ(arms->getRightArmTarget(), nullptr) << "no target before the first search";

    holdGrab(true);
    step();
    EXPECT_EQ(arms->m_target, object);
    EXPECT_EQ(arms->getRightArmTarget(), object->m_actor);
    EXPECT_TRUE(object->m_isInRange);
    EXPECT_TRUE(arms->m_grabRequested);
    EXPECT_TRUE(arms->isShadedGrabbing());

    // Leaving arms mode clears the highlight.
    releaseGrab();
    // The button is released first so the feet-mode step does not start a new request.
    body->forceFeetMode();
    step();
    EXPECT_FALSE(object->m_isInRange);
}

TEST_F(GrabTest, ACandidateBehindAWallIsNotChosen)
{
    NxVec3 tip = arms->getRightArmTipPosition();
    NxVec3 mid = (tip + ToNxVec3(object->getAbsolutePosition())) * 0.5f;
    // A thin wall halfway between tip and object, 4 wide and 6 tall, blocks the line from the
    // hand.
    game.m_physicsManager->CreateBox(NxVec3(mid.x, 0, mid.z), NxVec3(2, 3, 0.05f), 0.f);
    holdGrab(true);
    step();
    EXPECT_EQ(arms->m_target, nullptr);
    EXPECT_FALSE(object->m_isInRange);
}

TEST_F(GrabTest, ATargetTheHandCanNoLongerTakeStopsGlowingAndIsNoLongerTheTarget)
{
    // Each way the chosen object stops being one the hand could take. It must
    // not keep glowing, and a touch must not take it while nothing glows.
    auto moveObject = [](PhysicsObject* o, const NxVec3& to) {
        o->m_actor->setGlobalPosition(to);
        o->setPosition(ToVector3df(to));
        o->updateAbsolutePosition();
    };
    const struct {
        const char* name;
        bool stillListed; // still in the hand's box
        // Each row changes the world once its object is targeted. The expected listing says
        // whether the object is still in the hand's box afterward.
        std::function<void()> change;
    } cases[] = {
        {"moved out of the hand's box", false,
         [&] { moveObject(object, arms->getRightArmTipPosition() + NxVec3(0, 0, 12)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts by removing the previous object and waits two steps before placing a new
        // one, 0.6 ahead of the tip.
        object->queueRemoval();
        step(2);
        object = addObject(arms->getRightArmTipPosition() + arms->m_forward * 0.6f);
        step(3);
        holdGrab(true);
        step();
        ASSERT_EQ(arms->m_target, object);
        ASSERT_TRUE(object->m_isInRange);
        releaseGrab();
        // After the release the target is chosen but no grab is requested, so the change below
        // happens to an idle target.
        step();

        c.change();
        holdGrab(true);
        // A new press after the change has two steps to drop the target and its highlight.
        step(2);
        bool listed = false;
        for (scene::ISceneNode* n : arms->m_guideTrigger->m_collidedNodes)
            listed = listed || n == object;
        EXPECT_EQ(listed, c.stillListed);
        EXPECT_EQ(arms->m_target, nullptr);
        EXPECT_EQ(arms->getRightArmTarget(), nullptr) << "a touch takes only the target";
        EXPECT_FALSE(object->m_isInRange);
        releaseGrab();
        step();
    }
}

TEST_F(GrabTest, HoldingTheButtonPullsTheHandOntoTheTargetAndGrabsIt)
{
    const float mass = object->m_actor->getMass();
    holdGrab(true);
    step();
    ASSERT_EQ(arms->m_target, object);
    // Up to one second for the real contact report to see a segment touching the target.
    for (int i = 0; i < 60 && arms->m_grabJoints.empty(); ++i)
        step();
    ASSERT_FALSE(arms->m_grabJoints.empty()) << "the contact report saw a segment touch the target";
    EXPECT_EQ(arms->m_touchedActor, object->m_actor);
    EXPECT_FLOAT_EQ(arms->m_touchedMass, mass);
    EXPECT_TRUE(object->m_isGrabbed);
    // However many segments touch, no more than five joints are made.
    EXPECT_LE(arms->m_grabJoints.size(), 5u);
}

// The pull onto the target grows with the way to it, never with what the ray
// meets beyond: with the hand already in a slipper, the ray passed its middle
// and the pull, measured to the far side or a wall behind, flung the body
// millions of units away. Rows: the half size of a thing the hand is in.
TEST_F(GrabTest, ThePullOntoTheTargetIsNoStrongerThanTheWayToIt)
{
    const float dt = 1.f / 30.f;
    for (float half : {0.1f, 0.4f, 1.5f}) {
        SCOPED_TRACE(half);
        const NxVec3 tip = arms->getRightArmTipPosition();
        PhysicsObject* around = addObject(tip + arms->m_forward * 0.05f, true, NxVec3(half, half, half));
        const float way = (ToNxVec3(around->getAbsolutePosition()) - tip).magnitude();
        // The request is set directly, so the pull is computed without a press or a step.
        arms->m_grabRequested = true;
        NxVec3 displacement, velocity;
        const NxVec3 pull = arms->ApplyForceTowardsTarget(around, displacement, velocity, dt);
        // The bound grows only with the distance to the object's centre. With half 0.4 and a
        // centre 0.05 ahead, it is (1/30) * 750 * 0.25 = 6.25.
        EXPECT_LE(pull.magnitude(), dt * 750.f * (way + 0.2f) + 1e-3f);
    }
}

// The pull onto the target is held back to the steering's top speed, on its
// own and axis by axis: capping the hand's whole motion braked a hand that was
// already faster (thrown by the body, say) and pulled it backward.
TEST(PullLimit, CarriesTheHandNoFasterThanSteeringAndNeverBrakesIt)
{
    const struct {
        // top is not passed to limitPull. It gives the limit the function is expected to use on
        // that axis, and it picks the axis: above 12 means vertical.
        float pull, moving, top, expected;
    } rows[] = {
        {5.f, 0.f, 11.5f, 5.f},     // well below the top: the whole pull
        {5.f, 10.f, 11.5f, 1.5f},   // up to the top
        {5.f, 15.f, 11.5f, 0.f},    // already faster: no pull, and no brake
        {-5.f, 15.f, 11.5f, -5.f},  // against the motion: the whole pull
        {-5.f, -10.f, 11.5f, -1.5f},
        {-5.f, -15.f, 11.5f, 0.f},
        {30.f, 0.f, 20.5f, 20.5f},  // up and down go faster
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "pull " << r.pull << " moving " << r.moving);
        const bool vertical = r.top > 12.f;
        const NxVec3 pull = vertical ? NxVec3(0, r.pull, 0) : NxVec3(r.pull, 0, r.pull);
        const NxVec3 moving = vertical ? NxVec3(0, r.moving, 0) : NxVec3(r.moving, 0, r.moving);
        // limitPull is static, so it is called without any arms or world.
        const NxVec3 limited = TideArms::limitPull(pull, moving);
        EXPECT_FLOAT_EQ(vertical ? limited.y : limited.x, r.expected);
        if (!vertical)
            EXPECT_FLOAT_EQ(limited.z, r.expected) << "each axis on its own";
    }
}

TEST_F(GrabTest, GrabMakesJointsAndReleaseRemovesThem)
{
    holdGrab(true);
    step();
    ASSERT_EQ(arms->m_target, object);
    // The joint count before the grab, so the grab's two joints can be counted exactly.
    const NxU32 joints = scene()->getNbJoints();
    const float mass = object->m_actor->getMass();
    touch({13, 12});
    holdGrab();
    step();
    EXPECT_EQ(arms->m_grabJoints.size(), 2u);
    EXPECT_EQ(scene()->getNbJoints(), joints + 2);
    EXPECT_TRUE(object->m_isGrabbed);
    // A held object weighs 0.5 and joins the right arm's collision group, and the search for
    // targets stops.
    EXPECT_FLOAT_EQ(object->m_actor->getMass(), 0.5f);
    EXPECT_EQ(object->m_actor->getShapes()[0]->getGroup(), COLLISION_GROUP_RIGHT_ARM);
    EXPECT_FALSE(arms->m_searchTargets);
    EXPECT_TRUE(arms->m_inkNode->isVisible());

    // Letting go of the button keeps the object.
    releaseGrab();
    // Five steps with the button up keep both joints.
    step(5);
    EXPECT_EQ(arms->m_grabJoints.size(), 2u);

    // The next press lets go; holding on does not grab again.
    holdGrab(true);
    step();
    EXPECT_TRUE(arms->m_grabJoints.empty());
    EXPECT_EQ(scene()->getNbJoints(), joints);
    EXPECT_FALSE(object->m_isGrabbed);
    // Letting go restores the mass read when the object was first touched and returns the object
    // to the dynamic group.
    EXPECT_FLOAT_EQ(object->m_actor->getMass(), mass);
    EXPECT_EQ(object->m_actor->getShapes()[0]->getGroup(), COLLISION_GROUP_DYNAMIC);
    EXPECT_EQ(arms->m_touchedActor, nullptr);
    // After a release the button must come up before a new request. Three held steps leave
    // m_grabRequested false.
    EXPECT_TRUE(arms->m_waitForGrabRelease);
    EXPECT_FALSE(arms->m_inkNode->isVisible());
    holdGrab();
    step(3);
    EXPECT_FALSE(arms->m_grabRequested);
}

TEST_F(GrabTest, AtMostFiveJointsAndOnlyInTheFirstThreeAttempts)
{
    holdGrab(true);
    step();
    ASSERT_EQ(arms->m_target, object);
    // Seven touching segments are offered; only five joints are made.
    touch({13, 12, 11, 10, 9, 8, 7});
    holdGrab();
    step();
    EXPECT_EQ(arms->m_grabJoints.size(), 5u);
    EXPECT_EQ(arms->m_grabCount, 5);

    // A late toucher after the window closes gets nothing.
    arms->forceReleaseRightArm();
    releaseGrab();
    step();
    holdGrab(true);
    step();
    touch({});
    // Three attempts with no contact use up the window, so the contact added afterward makes no
    // joint.
    step(3); // three attempts use up the window
    EXPECT_TRUE(arms->m_grabJoints.empty());
    arms->m_contactSegments.push_back(arms->m_rightSegments[13]);
    step();
    EXPECT_TRUE(arms->m_grabJoints.empty());
}

TEST_F(GrabTest, AHeldObjectMovesWithTheModeSwitchAndKeepsItsJoints)
{
    grabWith({13, 12});
    ASSERT_EQ(arms->m_grabJoints.size(), 2u);
    // The button let go and the mouse still: the step moves nothing before the switch.
    releaseGrab();
    NxVec3 before = object->m_actor->getGlobalPosition();
    // The offset from the tip to segment 8, taken before the switch.
    NxVec3 shift = arms->m_rightSegments[8]->getGlobalPosition() - arms->m_tipActor->getGlobalPosition();
    body->forceFeetMode();
    // Only the body is updated, with no physics step, so any move of the held object comes from
    // the switch itself.
    body->update(Dt);
    EXPECT_EQ(arms->m_grabJoints.size(), 2u);
    // The object jumps by the same offset that separates the tip from segment 8.
    EXPECT_TRUE(object->m_actor->getGlobalPosition().distance(before + shift) < 1e-3f);
    EXPECT_EQ(arms->m_inkActor, arms->m_rightSegments[8]);
    physicsStep();
    step(5);
    EXPECT_TRUE(object->m_isGrabbed);
}

TEST_F(GrabTest, NoConstraintDanglesAfterALevelUnload)
{
    grabWith({13, 12});
    ASSERT_EQ(arms->m_grabJoints.size(), 2u);
    NxScene* world = scene();
    const NxU32 joints = world->getNbJoints();
    // Everything the arms own is gathered before the unload: the grab joints, the joints of both
    // chains, every segment, and the guidance trigger's actor.
    std::vector<NxJoint*> owned = arms->m_grabJoints;
    std::vector<NxActor*> segments = arms->m_leftSegments;
    segments.insert(segments.end(), arms->m_rightSegments.begin(), arms->m_rightSegments.end());
    segments.push_back(arms->m_guideTrigger->m_actor);
    for (auto* chain : {&arms->m_leftJoints, &arms->m_rightJoints})
        owned.insert(owned.end(), chain->begin(), chain->end());
    // The level's unload order: the scene graph (with the held object) first, then the player body.
    smgr->clear();
    delete body;
    body = nullptr;
    game.m_player = nullptr;
    // At least 32 joints must go: 15 in each chain and the 2 grab joints.
    EXPECT_LE(world->getNbJoints(), joints - 32u) << "both chains of 15 and the two grab joints";
    for (NxJoint* j : owned)
        EXPECT_FALSE(j->isAlive());
    for (NxActor* a : segments)
        EXPECT_FALSE(a->isAlive());
    // A final simulate and fetch with all of these actors and joints gone.
    physicsStep();
}

TEST_F(GrabTest, WithGrabbingForbiddenTheButtonDoesNothing)
{
    // While grabbing is forbidden a press makes no request; once it is allowed again the same
    // press does.
    body->canPlayerGrab(false);
    holdGrab(true);
    step();
    EXPECT_FALSE(arms->m_grabRequested);
    body->canPlayerGrab(true);
    holdGrab(true);
    step();
    EXPECT_TRUE(arms->m_grabRequested);
}

TEST_F(GrabTest, ForbiddingGrabbingEndsARequestUnderWay)
{
    holdGrab(true);
    step();
    ASSERT_TRUE(arms->m_grabRequested);
    ASSERT_TRUE(arms->isShadedGrabbing());
    body->canPlayerGrab(false);
    // Forbidding grabbing removes the shade immediately, without a step.
    EXPECT_FALSE(arms->isShadedGrabbing()) << "the grabbing shade goes at once";
    // Still held and touching: no pull and no grab while it is forbidden.
    holdGrab();
    // The touch is offered while the button is still held, to show that no grab comes of it while
    // forbidden.
    touch({12, 13});
    step(5);
    EXPECT_FALSE(arms->m_grabRequested);
    EXPECT_TRUE(arms->m_grabJoints.empty());
    EXPECT_FALSE(object->m_isGrabbed);
}

TEST_F(GrabTest, ARemovedObjectIsNoLongerACandidate)
{
    // Removal alone keeps the object out of the list, the target and the highlight on the next
    // press.
    object->queueRemoval();
    holdGrab(true);
    step();
    for (scene::ISceneNode* n : arms->m_guideTrigger->m_collidedNodes)
        EXPECT_NE(n, object) << "its body left the scene";
    EXPECT_NE(arms->m_target, object);
    EXPECT_EQ(arms->getRightArmTarget(), nullptr);
    EXPECT_FALSE(object->m_isInRange);
}

TEST_F(GrabTest, AHeldObjectKeepsItsTiltInTheStillHand)
{
    // Held by one joint well off its middle, an object would hang from it and
    // swing. Each shape is knocked once it is held.
    const struct {
        const char* what;
        NxVec3 half;
    } shapes[] = {{"long box", NxVec3(1.2f, 0.3f, 0.3f)}, {"flat board", NxVec3(0.8f, 0.1f, 0.6f)}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        object->queueRemoval();
        step(2);
        const NxVec3 tip = arms->getRightArmTipPosition();
        // Each shape is placed so its near face is 0.2 ahead of the tip, and it is held by the
        // single joint of segment 13.
        object = addObject(tip + arms->m_forward * (shape.half.x + 0.2f), true, shape.half);
        step(3);
        grabWith({13});
        ASSERT_EQ(arms->m_grabJoints.size(), 1u);
        releaseGrab();
        moveMouse(0, 0);
        NxActor* held = object->m_actor;
        // Gravity is turned on only once the object is held, so it would hang from the joint if
        // nothing held its tilt.
        held->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
        // World up, expressed in the object's own frame at the moment of the grab.
        const NxVec3 ownUp = held->getGlobalOrientationQuat().invRot(NxVec3(0, 1, 0));
        // The angle in degrees between that axis now and world up; 57.3 is about 180 / pi.
        auto tilt = [&] { return std::acos(std::min(1.f, held->getGlobalOrientationQuat().rot(ownUp).y)) * 57.3f; };
        // A knock of about 5.1 rad/s in total. Tilt is measured only after the first 30 steps,
        // once the object has had half a second to recover.
        held->setAngularVelocity(NxVec3(4, 1, -3));
        float worst = 0.f;
        for (int i = 0; i < 120; ++i) {
            step();
            if (i >= 30)
                worst = std::max(worst, tilt());
        }
        // Hanging from the joint it would tilt by 50 degrees and more.
        EXPECT_LT(worst, 20.f) << "it comes back to about the tilt it was taken at, and stays there";
        EXPECT_LT(held->getAngularVelocity().magnitude(), 1.f) << "without spinning";
        EXPECT_LT(held->getLinearVelocity().magnitude(), 1.f) << "or swinging";
        EXPECT_EQ(arms->m_touchedActor, held);
        // The object is released and the hand settles before the next shape is placed.
        arms->forceReleaseRightArm();
        step(3);
    }
}

TEST_F(GrabTest, TheInkFollowsTheHeldObjectAndRestsWhenStill)
{
    EXPECT_FALSE(arms->m_inkNode->isVisible());
    grabWith({12});
    ASSERT_TRUE(arms->m_inkNode->isVisible());
    // The ink follows segment 12, the only segment touching.
    EXPECT_EQ(arms->m_inkActor, arms->m_rightSegments[12]) << "the first segment that made a joint";
    releaseGrab();
    moveMouse(0, 0);
    step(10);
    // Ten still steps switch the ink to the resting emitter.
    EXPECT_EQ(arms->m_inkNode->getEmitter(), arms->m_inkRestingEmitter);
    // A jump of more than the threshold per update counts as moving.
    arms->m_inkLastPosition = arms->m_inkActor->getGlobalPosition() + NxVec3(0.5f, 0, 0);
    arms->update(Dt);
    EXPECT_EQ(arms->m_inkNode->getEmitter(), arms->m_inkMovingEmitter);
}

TEST_F(ArmsTest, TheLeftLongArmFadesWithTheBodyExceptInTheEndLevel)
{
    game.m_levelManager = new LevelManager();
    struct Case {
        const char* level;
        video::E_MATERIAL_TYPE leftLong;
    } cases[] = {{"content/levels/L1Kitchen.irr", video::EMT_TRANSPARENT_ADD_COLOR},
                 {"Content/Levels/l5end.irr", video::EMT_SOLID}};
    for (const Case& c : cases) {
        game.m_levelManager->m_currentLevel = c.level;
        TideArms* arms = spawnArms();
        ASSERT_NE(arms, nullptr);
        EXPECT_EQ(arms->m_leftLongMesh->getMaterial(0).MaterialType, c.leftLong) << c.level;
        EXPECT_EQ(arms->m_rightLongMesh->getMaterial(0).MaterialType, video::EMT_SOLID) << c.level;
        EXPECT_EQ(arms->m_leftShortMesh->getMaterial(0).MaterialType, video::EMT_SOLID) << c.level;
        EXPECT_TRUE(arms->m_leftShortMesh->isDebugObject());
        // The body is deleted on each pass, so the next spawn builds new arms after the level name
        // has changed.
        delete body;
        body = nullptr;
        game.m_player = nullptr;
    }
    delete game.m_levelManager;
    game.m_levelManager = nullptr;
}

}
