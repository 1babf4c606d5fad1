// The player body: spawn pose, mode switching, transparency, the legs' feet and forward direction.
#include "PlayerFixture.h"

#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "physics/SoftBodyNode.h"
#include "render/ShaderManager.h"
#include "render/EffectHandler.h"
#include "triggers/Suspicion.h"
#include "shell/engine/SceneAnimation.h"

#include <algorithm>
#include <cmath>

using namespace irr;
using core::vector3df;
using playertest::Keys;
using playertest::PlayerFixture;

namespace {
const u8 KeySpace = 0x20;

// How far the actor's up axis still points up (1 upright).
float upright(NxActor* actor) { return actor->getGlobalOrientationQuat().rot(NxVec3(0, 1, 0)).y; }
}

// Adds nothing to PlayerFixture; the tests use its spawn(), step(), camera, input, game and body
// members as they are.
class BodyTest : public PlayerFixture {};

TEST_F(BodyTest, SpawnsWithTheTorsoAboveTheSpawnPointFacingTheCamera)
{
    // The body is spawned at (2, 0, 3) turned 90 degrees about y; the torso is expected 2.2 above
    // that point and turned to 180 degrees.
    TideBody* b = spawn(vector3df(2, 0, 3), vector3df(0, 90, 0));
    ASSERT_NE(b->m_torsoActor, nullptr);
    NxVec3 torso = b->m_torsoActor->getGlobalPosition();
    EXPECT_NEAR(torso.x, 2.f, 1e-4f);
    EXPECT_NEAR(torso.y, 2.2f, 1e-4f);
    EXPECT_NEAR(torso.z, 3.f, 1e-4f);
    NxQuat q = b->m_torsoActor->getGlobalOrientationQuat();
    NxQuat expected = PhysicsManager::irrRotToNxQuat(vector3df(0, 180, 0));
    // Only the size of the y component is compared, because a quaternion and its negation give the
    // same rotation; this leaves the engine free to pick either sign.
    EXPECT_NEAR(std::fabs(q.y), std::fabs(expected.y), 1e-3f);
    EXPECT_EQ(b->m_torsoActor->userData, static_cast<scene::ISceneNode*>(b));
    EXPECT_EQ(b->m_torsoActor->getShapes()[0]->getGroup(), COLLISION_GROUP_TORSO);
    EXPECT_FLOAT_EQ(b->m_torsoActor->getMass(), 0.1f);

    EXPECT_EQ(b->getType(), PLAYER_OBJECT_ID);
    EXPECT_TRUE(b->isDebugObject());
    EXPECT_EQ(b->getPosition(), vector3df(2, 0, 3));
    EXPECT_EQ(b->getRotation(), vector3df(0, 90, 0));
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);
    EXPECT_FLOAT_EQ(b->getAlphaOverride(), 1.f);
    EXPECT_EQ(b->getCameraManager(), camera);
    EXPECT_EQ(camera->m_followTarget, b);
    // The camera starts 5 behind and 3 above, looking at the body.
    EXPECT_TRUE(camera->getPosition().equals(vector3df(2, 3, -2), 1e-3f));

    ASSERT_NE(b->m_legs, nullptr);
    // The feet start 0.3 to either side of the spawn x: 2 + 0.3 = 2.3 for the right foot and 2 -
    // 0.3 = 1.7 for the left.
    EXPECT_NEAR(b->m_legs->m_rightFoot->getGlobalPosition().x, 2.3f, 1e-4f);
    EXPECT_NEAR(b->m_legs->m_leftFoot->getGlobalPosition().x, 1.7f, 1e-4f);
    // With the feet lying along x, forward comes out as +z; the
    // ForwardComesFromTheLineBetweenTheFeet cases work this through.
    EXPECT_TRUE(b->getForward().equals(vector3df(0, 0, 1), 1e-5f));
    // The target keeps the torso's x and z and sits 0.5 above its height of 2.2, at y 2.7.
    EXPECT_TRUE(b->getTarget().equals(vector3df(2, 2.7f, 3), 1e-4f));
}

TEST_F(BodyTest, TorsoStandsUprightBetweenItsLegsAtRestHeight)
{
    TideBody* b = spawn();
    // 180 steps let the body settle first; the next loop then samples 60 more steps.
    step(180);
    // Over the last second the torso rests: it neither sinks, leans nor flies off.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        step();
        NxVec3 torso = b->m_torsoActor->getGlobalPosition();
        NxVec3 left = b->m_legs->m_leftFoot->getGlobalPosition();
        NxVec3 right = b->m_legs->m_rightFoot->getGlobalPosition();
        // The height is measured from the mean height of the two feet, so both feet count and the
        // result can be compared with TorsoLift directly.
        float height = torso.y - (left.y + right.y) / 2.f;
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        EXPECT_GT(upright(b->m_torsoActor), 0.95f) << "the upright pull keeps the torso standing";
        // A 0.6 slack is allowed sideways in x and z: the torso may sway over the feet but must
        // not drift away from them.
        EXPECT_LT(std::fabs(torso.x - (left.x + right.x) / 2.f), 0.6f) << "held over the feet";
        EXPECT_LT(std::fabs(torso.z - (left.z + right.z) / 2.f), 0.6f);
    }
    // The rope legs and the soft legs hold the pull: the torso's bottom stays
    // where it was built, its spawn lift above the feet, and barely moves.
    EXPECT_GT(lowest, TideBody::TorsoLift - 0.25f);
    EXPECT_LT(highest, TideBody::TorsoLift + 0.25f);
    EXPECT_LT(highest - lowest, 0.15f);
    EXPECT_TRUE(b->getPosition().equals(ToVector3df(b->m_torsoActor->getGlobalPosition()), 0.05f))
        << "the body node follows the torso";
    // Unheld, the same pull would have carried the torso off.
    NxActor* loose = game.m_physicsManager->CreateBox(NxVec3(20, 2.2f, 0), TideBody::TorsoHalfExtents, 0.1f);
    loose->setLinearDamping(3.f);
    for (int i = 0; i < 60; ++i) {
        // The force points along the box's own up axis and acts on that axis, so it adds no torque
        // while the box stays upright. Only the upward lift is tested.
        loose->addForceAtLocalPos(NxVec3(0, 200.f / 2.2f, 0), NxVec3(0, 5, 0));
        physicsStep();
    }
    EXPECT_GT(loose->getGlobalPosition().y, 12.f);
}

TEST_F(BodyTest, ModeSwitchWaitsForAFetchedStep)
{
    TideBody* b = spawn();
    step();
    // Clearing the flag makes the physics step's results look unfetched. The switch must then
    // wait, and the key press stays a pending request.
    game.m_physicsManager->m_bResultsFetched = false;
    input->keys->press(KeySpace);
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);
    EXPECT_TRUE(b->isChangeDesired()) << "the request stays pending";
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);

    game.m_physicsManager->m_bResultsFetched = true;
    // Once results are fetched again, this single step carries out the pending switch without a
    // new key press.
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_ARMS);
    EXPECT_FALSE(b->isChangeDesired());
    EXPECT_FALSE(b->m_legs->m_active);
    // Arms mode pins the feet and makes them heavy.
    EXPECT_FLOAT_EQ(b->m_legs->m_rightFoot->getMass(), 50.f);
    EXPECT_TRUE(b->m_legs->m_rightFoot->readBodyFlag(NX_BF_FROZEN_POS_X));

    input->keys->press(KeySpace);
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);
    EXPECT_TRUE(b->m_legs->m_active);
    EXPECT_FLOAT_EQ(b->m_legs->m_leftFoot->getMass(), 3.97f);
    EXPECT_FALSE(b->m_legs->m_leftFoot->readBodyFlag(NX_BF_FROZEN_POS_Z));
}

TEST_F(BodyTest, RefusedSwitchIsDroppedNotRetried)
{
    TideBody* b = spawn();
    // While arms mode is refused, a key press is cleared rather than kept: isChangeDesired is
    // false at once, and allowing the switch again later does not bring it back.
    b->canSwitchIntoArmsMode(false);
    input->keys->press(KeySpace);
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);
    EXPECT_FALSE(b->isChangeDesired());
    b->canSwitchIntoArmsMode(true);
    step(3);
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET);

    // forceArmsMode needs no key press; the next step carries it out like any other request.
    b->forceArmsMode();
    step();
    ASSERT_EQ(b->getMode(), TideBody::MODE_ARMS);
    b->canSwitchIntoFeetMode(false);
    // Forcing does not get round a refusal. Once feet mode is disallowed, the forced request is
    // dropped and the body stays in arms mode with nothing pending.
    b->forceFeetMode();
    step();
    EXPECT_EQ(b->getMode(), TideBody::MODE_ARMS);
    EXPECT_FALSE(b->isChangeDesired());
}

TEST_F(BodyTest, ForcingTheCurrentModeAsksForNothing)
{
    TideBody* b = spawn();
    // The body already stands in feet mode, so this request is dropped at once instead of waiting
    // for a step.
    b->forceFeetMode();
    EXPECT_FALSE(b->isChangeDesired());
    b->forceArmsMode();
    EXPECT_TRUE(b->isChangeDesired());
    step();
    ASSERT_EQ(b->getMode(), TideBody::MODE_ARMS);
    b->forceArmsMode();
    EXPECT_FALSE(b->isChangeDesired());
    // Falling is a feet-mode affair.
    b->fall(vector3df(1, 0, 0));
    EXPECT_FALSE(b->m_legs->m_falling);
}

TEST_F(BodyTest, FadesInArmsModeAndComesBackInFeetMode)
{
    struct Case {
        float seconds;
        float alpha;
    };
    TideBody* b = spawn();
    b->forceArmsMode();
    // update(0) carries out the forced switch without moving the fade clock forward, so the time
    // counted below begins in arms mode.
    b->update(0.f);
    ASSERT_EQ(b->getMode(), TideBody::MODE_ARMS);
    float elapsed = 0.f;
    // The alpha reaches 0.3 after 1 s and 0.1 after 2 s. It is still 0.1 at 4 s, which shows 0.1
    // is the floor of the fade.
    for (Case c : {Case{1.f, 0.3f}, Case{2.f, 0.1f}, Case{4.f, 0.1f}}) {
        // The 1e-4 slack allows for the sum of 0.05 steps drifting in float: twenty additions can
        // land a hair under 1.0, and without the slack one update too many would run.
        while (elapsed < c.seconds - 1e-4f) {
            b->update(0.05f);
            elapsed += 0.05f;
        }
        EXPECT_NEAR(b->getAlphaOverride(), c.alpha, 1e-3f) << "after " << c.seconds << " s in arms mode";
    }
    b->forceFeetMode();
    b->update(0.f);
    ASSERT_EQ(b->getMode(), TideBody::MODE_FEET);
    // 15 updates of 0.05 s add up to 0.75 s, the time the fade back to opaque is expected to take.
    for (int i = 0; i < 15; ++i)
        b->update(0.05f);
    EXPECT_FLOAT_EQ(b->getAlphaOverride(), 1.f) << "0.75 s back to opaque";
}

TEST_F(BodyTest, TheMKeyMakesTheCameraFollowAgain)
{
    TideBody* b = spawn();
    // Following is switched off by hand; the next step shows nothing turns it back on until M is
    // pressed.
    camera->setFollowTarget(nullptr);
    step();
    EXPECT_EQ(camera->m_followTarget, nullptr);
    input->keys->press('M');
    step();
    EXPECT_EQ(camera->m_followTarget, b);
    // body is the fixture's pointer to b. Deleting it must clear the camera's follow target, and
    // nulling body keeps the fixture from holding a dangling pointer.
    delete body;
    body = nullptr;
    EXPECT_EQ(camera->m_followTarget, nullptr) << "never left following a deleted body";
}

TEST_F(BodyTest, OwnsASuspicionMeterItStepsEveryUpdate)
{
    TideBody* b = spawn();
    // The body hands out the same meter that Suspicion::ofPlayer() returns, so both reach a single
    // player meter.
    Suspicion* meter = dynamic_cast<Suspicion*>(b->getSuspicion());
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(Suspicion::ofPlayer(), meter);
    // increase() alone lets the level go past 100. Only the body's update clamps it back, which
    // shows the clamp runs in that step.
    meter->increase(150.f);
    EXPECT_FLOAT_EQ(meter->m_level, 150.f);
    b->update(Dt);
    EXPECT_FLOAT_EQ(meter->m_level, 100.f) << "the body's step clamps the level";
}

TEST_F(BodyTest, TheLogicPassStepsTheBodyAndDrawingDoesNot)
{
    TideBody* b = spawn();
    // The forced switch waits for the body's logic. drawAll leaves it pending, and animateAll,
    // which runs the animation pass, carries it out.
    b->forceArmsMode();
    smgr->drawAll();
    EXPECT_EQ(b->getMode(), TideBody::MODE_FEET) << "drawing ran no logic";
    animateAll(smgr);
    EXPECT_EQ(b->getMode(), TideBody::MODE_ARMS);
}

TEST_F(BodyTest, LevelUnloadDeletesTheBodyAndItsFeet)
{
    game.m_levelManager = new LevelManager();
    TideBody* b = spawn();
    NxU32 actors = scene()->getNbActors();
    // The count is 36: the floor, the torso, two feet, and 16 rope segments per leg (see the size
    // checks in NewLegsStandApartWithGripAndNoFootLifted).
    EXPECT_GE(actors, 1u + 1u + 2u + 32u) << "floor, torso, feet, rope segments";
    // Nulling body before unloadLevel means the body is deleted only once, by the level manager.
    body = nullptr; // the level manager owns it now
    game.m_levelManager->unloadLevel(false);
    EXPECT_EQ(game.m_player, nullptr);
    EXPECT_EQ(camera->m_followTarget, nullptr);
    // The count reaches zero, floor included: the unload empties the whole physics scene, not just
    // the body's actors.
    EXPECT_EQ(scene()->getNbActors(), 0u);
    (void)b;
    delete game.m_levelManager;
    game.m_levelManager = nullptr;
}

// Rope-leg segments outlive the body in the physics scene until it is cleared:
// a trigger that meets them then must not be handed the deleted legs.
TEST_F(BodyTest, RopeLegsLeftInTheSceneNameNoDeletedNode)
{
    // Counts the trigger events, and how many of them name an actor that still carries userData. A
    // nonzero withNode would mean a trigger was handed a pointer to the deleted legs.
    struct Recorder : NxUserTriggerReport {
        int events = 0;
        int withNode = 0;
        void onTrigger(NxShape&, NxShape& other, NxShapeFlag) override
        {
            ++events;
            if (other.getActor().userData)
                ++withNode;
        }
    } recorder;
    spawn();
    step(3);
    delete body;
    body = nullptr;
    // The body was deleted directly rather than through an unload, so game.m_player is cleared
    // here by hand. The unload test shows an unload clears it itself.
    game.m_player = nullptr;
    ASSERT_GT(scene()->getNbActors(), 1u) << "the rope legs stay until the scene is cleared";
    game.m_physicsManager->CreateTrigger(vector3df(0, 0.5f, 0), vector3df(3, 3, 3), vector3df(0, 0, 0), true);
    // The scene's own report is saved and put back after the two steps, so later steps report to
    // it as before.
    NxUserTriggerReport* previous = scene()->getUserTriggerReport();
    scene()->setUserTriggerReport(&recorder);
    // Two steps are taken so the new trigger's overlaps with the leftover segments begin and reach
    // the recorder.
    physicsStep();
    physicsStep();
    scene()->setUserTriggerReport(previous);
    EXPECT_GT(recorder.events, 0) << "the trigger overlaps the rope legs";
    EXPECT_EQ(recorder.withNode, 0);
}

// ---------------------------------------------------------------- legs

class LegsTest : public PlayerFixture {
protected:
    TideLegs* legs() { return body->m_legs; }
    // Reads the material of the actor's first shape. The tests tell a gripping foot from a
    // frictionless one by this index.
    NxMaterialIndex materialOf(NxActor* a) { return a->getShapes()[0]->getMaterial(); }
};

TEST_F(LegsTest, NewLegsStandApartWithGripAndNoFootLifted)
{
    spawn();
    TideLegs* l = legs();
    EXPECT_EQ(l->getType(), PLAYER_FEET_ID);
    EXPECT_TRUE(l->isDebugObject());
    EXPECT_EQ(l->getParent(), nullptr);
    EXPECT_EQ(l->m_controlledFoot, TideLegs::FOOT_NONE);
    EXPECT_EQ(l->m_rightFoot->getGroup(), ACTOR_GROUP_FOOT);
    EXPECT_EQ(l->m_rightFoot->getShapes()[0]->getGroup(), COLLISION_GROUP_FOOT);
    EXPECT_EQ(l->m_leftFoot->userData, static_cast<scene::ISceneNode*>(l));
    EXPECT_EQ(materialOf(l->m_rightFoot), l->m_gripMaterial);
    EXPECT_EQ(materialOf(l->m_leftFoot), l->m_gripMaterial);
    // Each leg is a chain of 16 segments with 16 joints. These 32 actors are the rope segments
    // counted in LevelUnloadDeletesTheBodyAndItsFeet.
    ASSERT_EQ(l->m_leftRopeSegments.size(), 16u);
    ASSERT_EQ(l->m_rightRopeJoints.size(), 16u);
    NxActor* segment = l->m_leftRopeSegments[5];
    EXPECT_EQ(segment->getGroup(), ACTOR_GROUP_ROPE_LEG);
    EXPECT_EQ(segment->getShapes()[0]->getGroup(), COLLISION_GROUP_LEG);
    // The segments have soft-body collision switched off.
    EXPECT_TRUE(segment->getShapes()[0]->getFlag(NX_SF_SOFTBODY_DISABLE_COLLISION));
    EXPECT_FLOAT_EQ(segment->getMass(), 0.01f);
    EXPECT_EQ(segment->userData, static_cast<scene::ISceneNode*>(l));
}

TEST_F(LegsTest, AButtonLiftsItsFootUntilReleased)
{
    spawn();
    step(30);
    TideLegs* l = legs();
    Keys* k = input->keys;
    // Setting the button state directly stands in for a mouse press; the next step reads it.
    k->m_leftButton = MouseKeyboardManager::STATE_PRESSED;
    step();
    EXPECT_EQ(l->m_controlledFoot, TideLegs::LEFT_LIFTED);
    EXPECT_EQ(materialOf(l->m_leftFoot), l->m_frictionlessMaterial);
    // While a foot is lifted, the planted foot is frozen in x and z and the lifted one is made
    // frictionless, so only the lifted foot slides.
    EXPECT_TRUE(l->m_rightFoot->readBodyFlag(NX_BF_FROZEN_POS_X));
    EXPECT_TRUE(l->m_rightFoot->readBodyFlag(NX_BF_FROZEN_POS_Z));
    EXPECT_FALSE(camera->m_canMove) << "the camera waits while a foot is up";
    step(5);
    EXPECT_EQ(l->m_controlledFoot, TideLegs::LEFT_LIFTED) << "held";

    // The other button swaps feet in one step.
    k->m_rightButton = MouseKeyboardManager::STATE_PRESSED;
    k->m_leftButton = MouseKeyboardManager::STATE_UP;
    step();
    EXPECT_EQ(l->m_controlledFoot, TideLegs::RIGHT_LIFTED);
    EXPECT_EQ(materialOf(l->m_leftFoot), l->m_gripMaterial);
    EXPECT_EQ(materialOf(l->m_rightFoot), l->m_frictionlessMaterial);
    EXPECT_FALSE(l->m_rightFoot->readBodyFlag(NX_BF_FROZEN_POS_X));
    EXPECT_TRUE(l->m_leftFoot->readBodyFlag(NX_BF_FROZEN_POS_X));

    k->m_rightButton = MouseKeyboardManager::STATE_RELEASED;
    // Calling the camera's and the body's updates directly handles the release with no physics
    // step in between. The -8 downward velocity set by the release can therefore be read before
    // gravity or contacts change it.
    camera->update(Dt);
    body->update(Dt);
    EXPECT_EQ(l->m_controlledFoot, TideLegs::FOOT_NONE);
    EXPECT_FLOAT_EQ(l->m_rightFoot->getLinearVelocity().y, -8.f) << "slammed down";
    EXPECT_EQ(materialOf(l->m_rightFoot), l->m_gripMaterial);
    EXPECT_FALSE(l->m_leftFoot->readBodyFlag(NX_BF_FROZEN_POS_X));
    EXPECT_TRUE(camera->m_canMove);
}

TEST_F(LegsTest, ForbiddingOrAllowingWalkingPutsALiftedFootDown)
{
    // Both values are run because canPlayerWalk puts the lifted foot down whether walking is
    // allowed or not.
    for (bool allowed : {true, false}) {
        spawn();
        input->keys->m_leftButton = MouseKeyboardManager::STATE_PRESSED;
        step();
        ASSERT_EQ(legs()->m_controlledFoot, TideLegs::LEFT_LIFTED);
        body->canPlayerWalk(allowed);
        EXPECT_EQ(legs()->m_controlledFoot, TideLegs::FOOT_NONE) << allowed;
        EXPECT_EQ(legs()->m_canWalk, allowed);
        step();
        EXPECT_EQ(legs()->m_controlledFoot, TideLegs::FOOT_NONE) << "a held button lifts nothing again";
        input->keys->m_leftButton = MouseKeyboardManager::STATE_UP;
        // Each pass spawns a new body. Deleting this one, and releasing the button first, keeps
        // the next pass from starting with a lifted foot.
        delete body;
        body = nullptr;
    }
}

TEST_F(LegsTest, ALiftedFootFollowsTheMouseAlongTheView)
{
    spawn();
    step(60);
    TideLegs* l = legs();
    NxVec3 start = l->m_leftFoot->getGlobalPosition();
    NxVec3 planted = l->m_rightFoot->getGlobalPosition();
    Keys* k = input->keys;
    k->m_leftButton = MouseKeyboardManager::STATE_PRESSED;
    // The mouse pushed up: the foot steps forward, away from the camera.
    for (int i = 0; i < 20; ++i) {
        // Each step reports a 10-pixel move upward (from 100 to 90). Over 20 steps the foot must
        // travel more than 0.3 in +z.
        k->m_prevMouseY = 100;
        k->m_mouseY = 90;
        step();
    }
    NxVec3 moved = l->m_leftFoot->getGlobalPosition();
    EXPECT_GT(moved.z - start.z, 0.3f);
    EXPECT_LT(l->m_rightFoot->getGlobalPosition().distance(planted), 0.05f) << "the other foot stays pinned";
}

float sq(float v) { return v * v; }

// The same mouse movement makes about the same step, however quickly it is
// made and however long the button stays down afterwards.
TEST_F(LegsTest, AStepFollowsTheMouseMovementNotItsTiming)
{
    spawn();
    step(60);
    TideLegs* l = legs();
    Keys* k = input->keys;
    // Each style moves 200 pixels in total: 5×40, 10×20, 20×10, 10×20 and 40×5. They differ only
    // in how fast the move is made and how long the button is held afterwards.
    const struct {
        int steps, pixels, hold; // 200 pixels up in all
    } styles[] = {{5, 40, 25}, {10, 20, 20}, {20, 10, 10}, {10, 20, 40}, {40, 5, 0}};
    std::vector<float> lengths;
    bool left = true;
    for (const auto& st : styles) {
        // Left and right feet take turns, so each step starts with the other foot planted where
        // the last step left it.
        NxActor* foot = left ? l->m_leftFoot : l->m_rightFoot;
        const NxVec3 before = foot->getGlobalPosition();
        u32& button = left ? k->m_leftButton : k->m_rightButton;
        button = MouseKeyboardManager::STATE_PRESSED;
        for (int i = 0; i < st.steps + st.hold; ++i) {
            k->m_prevMouseY = 100;
            // For the first st.steps steps the mouse moves by st.pixels; for the st.hold steps
            // after that it stays still.
            k->m_mouseY = i < st.steps ? 100 - st.pixels : 100;
            step();
        }
        // Resetting the mouse, releasing the button and taking 20 steps lets the foot land and
        // settle before it is measured.
        k->m_prevMouseY = k->m_mouseY = 100;
        button = MouseKeyboardManager::STATE_RELEASED;
        step(20);
        const NxVec3 after = foot->getGlobalPosition();
        // Only the horizontal distance is measured, so the lift and the drop of the foot do not
        // count toward the step length.
        lengths.push_back(std::sqrt(sq(after.x - before.x) + sq(after.z - before.z)));
        left = !left;
    }
    const float shortest = *std::min_element(lengths.begin(), lengths.end());
    const float longest = *std::max_element(lengths.begin(), lengths.end());
    EXPECT_GT(shortest, 0.3f) << "every style makes a step";
    EXPECT_LT(longest, 1.3f * shortest) << "and they are about as long";
}

TEST_F(LegsTest, ForwardComesFromTheLineBetweenTheFeet)
{
    struct Case {
        NxVec3 left, right;
        NxVec3 forward;
    };
    // In the third case the left foot is raised by 0.6. The line between the feet is then
    // sqrt(0.6² + 0.6²) = sqrt(0.72) ≈ 0.849 long, and forward is expected to be 0.6 / 0.849 ≈
    // 0.707 in z. The vector is divided by the full 3D length and not made unit length again once
    // y is dropped.
    const float s = 0.6f / std::sqrt(0.72f);
    const Case cases[] = {
        {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0, 1}},
        {{0, 0, 0.3f}, {0, 0, -0.3f}, {-1, 0, 0}},
        {{-0.3f, 0.6f, 0}, {0.3f, 0, 0}, {0, 0, s}},
        {{1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
    };
    spawn();
    TideLegs* l = legs();
    for (const Case& c : cases) {
        l->m_leftFoot->setGlobalPosition(c.left);
        l->m_rightFoot->setGlobalPosition(c.right);
        NxVec3 f = l->getNxVec3ForwardVector();
        EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
        // y must be exactly zero: forward always lies flat.
        EXPECT_EQ(f.y, 0.f);
        EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
        EXPECT_TRUE(body->getForward().equals(ToVector3df(f), 1e-6f)) << "the body passes it on";
    }
}

TEST_F(LegsTest, FeetTurnTowardForwardAndTiltWithTheLegs)
{
    spawn();
    TideLegs* l = legs();
    // New legs face +z: heading 270 degrees about y.
    NxVec3 right(0.3f, 0, 0), left(-0.3f, 0, 0);
    // The third argument is the torso point, here straight above the right foot at x 0.3. Facing
    // +z matches a turn of 270 degrees about y; 0.0174532924 converts degrees to radians.
    l->RotateFeet(right, left, NxVec3(0.3f, 2, 0));
    NxMat33 m = l->m_rightFoot->getGlobalOrientation();
    NxMat33 ry;
    ry.rotY(270.f * 0.0174532924f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], ry.m[r][c], 1e-4f) << "torso straight above: no tilt";
    // A leaning torso tilts the two feet the opposite way about z.
    l->RotateFeet(right, left, NxVec3(1.3f, 1, 0));
    NxVec3 rightUp = l->m_rightFoot->getGlobalOrientation() * NxVec3(0, 1, 0);
    NxVec3 leftUp = l->m_leftFoot->getGlobalOrientation() * NxVec3(0, 1, 0);
    // The torso at (1.3, 1, 0) sits 1 to the side of the right foot and 1 above it, so the leg
    // leans by acos(1/√2) = 45 degrees, about 0.785 rad.
    float leanRight = std::acos(1.f / std::sqrt(2.f));
    EXPECT_NEAR(std::atan2(-rightUp.x, rightUp.y), leanRight, 1e-3f);
    EXPECT_LT(std::atan2(-leftUp.x, leftUp.y), 0.f);
    // RotateFeet sets the orientation only; it leaves the foot with no spin.
    EXPECT_TRUE(l->m_rightFoot->getAngularVelocity().isZero());
}

// ---------------------------------------------------------------- falling

class FallTest : public PlayerFixture {
protected:
    TideLegs* legs() { return body->m_legs; }
};

TEST_F(FallTest, AFallRunsItsStagesAndBlocksTheArmsMode)
{
    spawn();
    step(60);
    // Only the horizontal part of (3, 7, 4) is used. (3, 4) has length 5, which gives the
    // direction (0.6, 0, 0.8).
    body->fall(vector3df(3, 7, 4));
    TideLegs* l = legs();
    ASSERT_TRUE(l->m_falling);
    EXPECT_EQ(l->m_fallKind, 2);
    EXPECT_NEAR(l->m_fallDirection.x, 0.6f, 1e-5f);
    EXPECT_EQ(l->m_fallDirection.y, 0.f);
    EXPECT_NEAR(l->m_fallDirection.z, 0.8f, 1e-5f);
    // A plain fall creates no trip joint; only tripCollision ties a foot to an object.
    EXPECT_EQ(l->m_tripJoint, nullptr);

    step(2);
    EXPECT_EQ(l->m_fallStage, 1);
    NxVec3 v = l->m_rightFoot->getLinearVelocity();
    // Pushed along the fall, though dragging its soft leg.
    EXPECT_GT(v.x, 0.2f);
    // The right foot is expected to move along the fall direction, with a z/x ratio of 0.8/0.6 ≈
    // 1.33. A 0.2 slack allows for the pull of the soft leg.
    EXPECT_NEAR(v.z / v.x, 0.8f / 0.6f, 0.2f);

    input->keys->press(KeySpace);
    step();
    EXPECT_EQ(body->getMode(), TideBody::MODE_FEET) << "no arms mode while falling";
    EXPECT_FALSE(body->isChangeDesired());

    // About 0.15 s push, one braking step, 2.5 s kick, 0.75 s lift.
    float elapsed = 3 * Dt;
    while (l->m_falling && elapsed < 10.f) {
        step();
        elapsed += Dt;
    }
    EXPECT_FALSE(l->m_falling);
    // The expected total adds up the four stages, plus one more step for the fall to end. The 4*Dt
    // slack absorbs how stage lengths round to whole steps.
    EXPECT_NEAR(elapsed, 0.15f + Dt + 2.5f + 0.75f + Dt, 4 * Dt);
    // A second fall while one runs changes nothing; a new one after it may start.
    body->fall(vector3df(0, 1, 0));
    EXPECT_TRUE(l->m_falling);
    EXPECT_TRUE(l->m_fallDirection.isZero()) << "no horizontal part, no push";
    // Calling the legs directly while this new fall runs leaves its zero direction in place.
    l->fall(NxVec3(1, 0, 0));
    EXPECT_TRUE(l->m_fallDirection.isZero());
}

TEST_F(FallTest, ATripTiesTheFootToTheObjectUntilTheKick)
{
    spawn();
    step(30);
    TideLegs* l = legs();
    // The object stands 1.5 ahead of the body in +z, the direction a step would take.
    NxActor* banana = game.m_physicsManager->CreateBox(NxVec3(0, 0, 1.5f), NxVec3(0.3f, 0.2f, 0.3f), 1.f);
    input->keys->m_leftButton = MouseKeyboardManager::STATE_PRESSED;
    step();
    ASSERT_EQ(l->m_controlledFoot, TideLegs::LEFT_LIFTED);

    // The trip happens while the left foot is lifted. The check that follows shows the foot is put
    // down before the trip takes hold.
    l->tripCollision(banana, l->m_leftFoot, NxVec3(0, -3, -20));
    EXPECT_EQ(l->m_controlledFoot, TideLegs::FOOT_NONE) << "the lifted foot is put down first";
    EXPECT_EQ(l->m_fallKind, 1);
    EXPECT_EQ(l->m_tripObject, banana);
    ASSERT_NE(l->m_tripJoint, nullptr);
    EXPECT_TRUE(l->m_tripJoint->isAlive());
    // The joint is saved here because m_tripJoint is cleared once the fall ends. The saved pointer
    // is then used to check that the kick has freed the object.
    NxJoint* joint = l->m_tripJoint;
    NxActor* other = game.m_physicsManager->CreateBox(NxVec3(5, 0, 0), NxVec3(0.3f, 0.2f, 0.3f), 1.f);
    l->tripCollision(other, l->m_rightFoot, NxVec3(1, 0, 0));
    EXPECT_EQ(l->m_tripObject, banana) << "a second trip during a fall does nothing";

    step(5);
    EXPECT_LT(banana->getLinearVelocity().z, -1.f) << "the object is pushed along the fall too";
    // Steps are taken until stage 3 (the kick) begins. The one extra step after the loop lets the
    // kick release the joint.
    while (l->m_fallStage < 3)
        step();
    step();
    EXPECT_FALSE(joint->isAlive()) << "the kick frees the object";
    while (l->m_falling)
        step();
    EXPECT_EQ(l->m_tripObject, nullptr);
    EXPECT_EQ(l->m_tripJoint, nullptr);
}

// ---------------------------------------------------------------- soft-body legs

class SoftLegsTest : public PlayerFixture {
protected:
    TideLegs* legs() { return body->m_legs; }
    // Picks the soft leg by side; the legs come from the body that spawn() created last.
    SoftBodyNode* leg(bool right) { return right ? legs()->m_rightSoftLeg : legs()->m_leftSoftLeg; }
    // Soft-leg nodes hanging under the scene root.
    int softLegNodes()
    {
        int n = 0;
        // Only direct children of the scene root are counted, and only if they are SoftBodyNodes;
        // the soft legs hang there.
        for (scene::ISceneNode* child : smgr->getRootSceneNode()->getChildren())
            n += dynamic_cast<SoftBodyNode*>(child) != nullptr;
        return n;
    }
    static bool allFinite(const std::vector<NxVec3>& points)
    {
        return std::all_of(points.begin(), points.end(), [](const NxVec3& p) { return p.isFinite(); });
    }
};

TEST_F(SoftLegsTest, EachFootCarriesASoftLegTiedToItAndTheTorso)
{
    spawn(vector3df(1, 0, 2));
    EXPECT_EQ(scene()->getNbSoftBodies(), 2u);
    EXPECT_EQ(softLegNodes(), 2);
    for (bool right : {true, false}) {
        SoftBodyNode* l = leg(right);
        ASSERT_NE(l, nullptr) << right;
        ASSERT_NE(l->m_softBody, nullptr);
        EXPECT_EQ(l->getParent(), smgr->getRootSceneNode());
        EXPECT_TRUE(l->isDebugObject());
        EXPECT_EQ(l->m_softBody->getGroup(), NxCollisionGroup(COLLISION_GROUP_LEG));
        EXPECT_EQ(l->m_mesh, smgr->getMesh(right ? SoftLegMeshRight : SoftLegMeshLeft));
        EXPECT_NE(l->getMaterial(0).getTexture(0), nullptr) << "the player's skin";
        // More than 16 attachments are expected: some rows tie the soft leg to the foot and others
        // to the torso.
        EXPECT_GT(l->m_softBody->getNbAttachments(), 16u) << "rows in the foot and in the torso";
        // Each leg hangs on its own side of the body.
        std::vector<NxVec3> points;
        l->m_softBody->getPositions(points);
        float x = 0.f;
        for (const NxVec3& p : points)
            x += p.x;
        x /= float(points.size());
        // The body was spawned at x = 1, so the right leg's points average more than 1 and the
        // left leg's less.
        EXPECT_EQ(x > 1.f, right);
    }
}

TEST_F(SoftLegsTest, LegsWalkSixHundredStepsWithoutLosingTheirShape)
{
    spawn();
    ASSERT_NE(leg(true), nullptr);
    ASSERT_NE(leg(false), nullptr);
    for (int i = 0; i < 600; ++i) {
        // walkInput(i) supplies the button and mouse input for step i. Every 60 steps the check
        // below makes sure no soft-leg point and no torso coordinate has become non-finite.
        walkInput(i);
        step();
        if (i % 60 == 59) {
            for (bool right : {true, false}) {
                std::vector<NxVec3> points;
                leg(right)->m_softBody->getPositions(points);
                ASSERT_TRUE(allFinite(points)) << "step " << i;
            }
            ASSERT_TRUE(body->m_torsoActor->getGlobalPosition().isFinite());
        }
    }
    NxVec3 torso = body->m_torsoActor->getGlobalPosition();
    EXPECT_GT(torso.z, 0.5f) << "it walked forward";
    // Both legs still hang between the torso and their foot, none flung away.
    for (bool right : {true, false}) {
        std::vector<NxVec3> points;
        leg(right)->m_softBody->getPositions(points);
        NxVec3 foot = (right ? legs()->m_rightFoot : legs()->m_leftFoot)->getGlobalPosition();
        float top = -1e9f, bottom = 1e9f;
        for (const NxVec3& p : points) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
            ASSERT_LT(p.distance(torso), 4.f) << right;
        }
        // Each leg must have points both above and below 0.5 over its foot, so it still reaches
        // from the foot up toward the torso.
        EXPECT_GT(top, foot.y + 0.5f) << right;
        EXPECT_LT(bottom, foot.y + 0.5f) << right;
    }
    // The drawn tubes follow without a broken vertex.
    smgr->drawAll();
    for (bool right : {true, false}) {
        scene::IMeshBuffer* buffer = leg(right)->m_mesh->getMesh(0)->getMeshBuffer(0);
        for (u32 i = 0; i < buffer->getVertexCount(); ++i)
            ASSERT_TRUE(std::isfinite(buffer->getPosition(i).Y) && std::isfinite(buffer->getNormal(i).X)) << i;
    }
}

TEST_F(SoftLegsTest, ArmsModeDrawsTheLegsSeeThroughOutsideTheShadowPass)
{
    game.m_shaderManager = new ShaderManager();
    // A shader manager and an effect handler are created before spawn() so the legs can pick
    // shaders and register for shadows.
    game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
    spawn();
    const s32 opaque = game.m_shaderManager->getShader(SHADER_PHONG);
    const s32 seeThrough = game.m_shaderManager->getShader(SHADER_PHONG_PLAYER_ALPHA);
    ASSERT_NE(opaque, seeThrough);
    auto type = [&](bool right) { return s32(leg(right)->getMaterial(0).MaterialType); };
    step();
    EXPECT_EQ(type(true), opaque);
    EXPECT_EQ(type(false), opaque);

    body->forceArmsMode();
    step();
    ASSERT_EQ(body->getMode(), TideBody::MODE_ARMS);
    // The first step carries out the switch. The material is checked only after one more step,
    // once the legs have taken the arms-mode shader.
    step();
    EXPECT_EQ(type(true), seeThrough);
    EXPECT_EQ(type(false), seeThrough);

    // The shadow pass leaves the material as it finds it.
    leg(true)->getMaterial(0).MaterialType = video::EMT_SOLID;
    game.m_effectHandler->m_inShadowPass = true;
    step();
    EXPECT_EQ(type(true), s32(video::EMT_SOLID));
    game.m_effectHandler->m_inShadowPass = false;

    body->forceFeetMode();
    step(2);
    EXPECT_EQ(type(true), opaque);
    EXPECT_EQ(type(false), opaque);

    delete body;
    body = nullptr;
    // Deleting the body removes the soft legs from the effect handler's shadow list.
    for (u32 i = 0; i < game.m_effectHandler->m_shadowNodes.size(); ++i)
        EXPECT_EQ(dynamic_cast<SoftBodyNode*>(game.m_effectHandler->m_shadowNodes[i].m_node), nullptr)
            << "deleted legs cast no shadow";
    delete game.m_effectHandler;
    game.m_effectHandler = nullptr;
    delete game.m_shaderManager;
    game.m_shaderManager = nullptr;
}

TEST_F(SoftLegsTest, LevelUnloadAndReloadLeaveNoSoftLegBehind)
{
    game.m_levelManager = new LevelManager();
    for (int load = 0; load < 2; ++load) {
        if (load == 1) // the floor went with the first unload
            game.m_physicsManager->CreateBox(NxVec3(0, -2, 0), NxVec3(50, 1, 50), 0.f);
        spawn(vector3df(float(load), 0, 0));
        ASSERT_EQ(scene()->getNbSoftBodies(), 2u) << "load " << load;
        ASSERT_EQ(softLegNodes(), 2);
        step(30);
        // The nodes are grabbed so they outlive the unload. Afterward, a reference count of 1
        // means only this grab is left holding them.
        SoftBodyNode* kept[2] = {leg(true), leg(false)};
        for (SoftBodyNode* n : kept)
            n->grab();
        NxScene* old = scene();
        body = nullptr; // the level manager deletes it
        game.m_levelManager->unloadLevel(false);
        // The unload is followed by the camera set-up a level load does, before the next spawn.
        camera->initCameraSceneNode(); // as a level load does
        EXPECT_EQ(old->getNbSoftBodies(), 0u) << "the legs released their soft bodies";
        EXPECT_EQ(scene()->getNbSoftBodies(), 0u);
        EXPECT_EQ(softLegNodes(), 0);
        for (SoftBodyNode* n : kept) {
            EXPECT_EQ(n->getReferenceCount(), 1) << "nothing but this test holds the node";
            EXPECT_EQ(n->m_softBody, nullptr);
            n->drop();
        }
    }
    // Deleting the body outside an unload leaves the nodes to the scene graph, without a soft body.
    spawn();
    // Deleting the body outside an unload leaves the node under the scene root, held only by it,
    // with its soft body released. The step and the draw after it must run with that node in the
    // scene.
    SoftBodyNode* right = leg(true);
    delete body;
    body = nullptr;
    EXPECT_EQ(scene()->getNbSoftBodies(), 0u);
    EXPECT_EQ(right->getParent(), smgr->getRootSceneNode());
    EXPECT_EQ(right->getReferenceCount(), 1);
    EXPECT_EQ(right->m_softBody, nullptr);
    step();
    smgr->drawAll();
    delete game.m_levelManager;
    game.m_levelManager = nullptr;
}

// ---------------------------------------------------------------- torso meshes

class TorsoMeshTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // Stands in for the torso mesh file.
        scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh(vector3df(1, 3, 1));
        scene::SAnimatedMesh* mesh = new scene::SAnimatedMesh(cube);
        cube->drop();
        smgr->getMeshCache()->addMesh(TideBody::TorsoMeshFile, mesh);
        mesh->drop();
        game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
        game.m_levelManager = new LevelManager();
    }
    void TearDown() override
    {
        // The body is deleted before the effect handler. Deleting it takes the torso off the
        // shadow list, which needs the effect handler to still exist.
        delete body;
        body = nullptr;
        delete game.m_levelManager;
        game.m_levelManager = nullptr;
        delete game.m_effectHandler;
        game.m_effectHandler = nullptr;
        PlayerFixture::TearDown();
    }
    video::E_MATERIAL_TYPE torsoType() { return body->m_torsoMesh->getMaterial(0).MaterialType; }
    bool castsShadow(scene::ISceneNode* node)
    {
        // A linear search of the effect handler's shadow list for the node.
        for (u32 i = 0; i < game.m_effectHandler->m_shadowNodes.size(); ++i)
            if (game.m_effectHandler->m_shadowNodes[i].m_node == node)
                return true;
        return false;
    }
};

TEST_F(TorsoMeshTest, TorsoTurnsSeeThroughInArmsModeExceptInTheEndLevel)
{
    struct Case {
        const char* level;
        bool seeThrough;
    };
    // The second path is written in different letter case and still counts as the end level, so
    // the level check ignores case.
    for (Case c : {Case{"content/levels/L0Tutorial.irr", true}, Case{"CONTENT/LEVELS/l5end.IRR", false}}) {
        game.m_levelManager->m_currentLevel = c.level;
        spawn();
        ASSERT_NE(body->m_torsoMesh, nullptr);
        ASSERT_NE(body->m_torsoDepthMesh, nullptr);
        EXPECT_EQ(body->m_torsoMesh->getParent(), smgr->getRootSceneNode());
        EXPECT_TRUE(body->m_torsoMesh->isDebugObject());
        EXPECT_TRUE(castsShadow(body->m_torsoMesh));
        const video::SMaterial& depth = body->m_torsoDepthMesh->getMaterial(0);
        EXPECT_TRUE(depth.ZWriteEnable);
        EXPECT_EQ(depth.ZBuffer, video::ECFN_LESSEQUAL);
        const video::E_MATERIAL_TYPE opaque = torsoType();

        body->forceArmsMode();
        step();
        ASSERT_EQ(body->getMode(), TideBody::MODE_ARMS);
        // In the end level, arms mode keeps the opaque material and leaves the depth mesh visible;
        // in other levels it switches the material and hides the depth mesh.
        EXPECT_EQ(torsoType() != opaque, c.seeThrough) << c.level;
        EXPECT_EQ(body->m_torsoDepthMesh->isVisible(), !c.seeThrough) << c.level;
        EXPECT_TRUE(body->m_torsoMesh->getMaterial(0).ZWriteEnable);
        EXPECT_EQ(body->m_torsoMesh->getMaterial(0).ZBuffer, video::ECFN_LESSEQUAL);
        // The mesh follows the torso box (placed in the body's step, before the world steps).
        body->update(0.f);
        EXPECT_TRUE(body->m_torsoMesh->getPosition().equals(ToVector3df(body->m_torsoActor->getGlobalPosition()),
                                                            1e-3f));

        body->forceFeetMode();
        step();
        ASSERT_EQ(body->getMode(), TideBody::MODE_FEET);
        EXPECT_EQ(torsoType(), opaque);
        EXPECT_TRUE(body->m_torsoDepthMesh->isVisible());

        scene::ISceneNode* torso = body->m_torsoMesh;
        delete body;
        body = nullptr;
        // The pointer is only compared against the shadow list, never dereferenced, so checking it
        // after the delete is sound.
        EXPECT_FALSE(castsShadow(torso)) << "a deleted body casts no shadow";
    }
}
