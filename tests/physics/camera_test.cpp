// The player camera: following, turning by keys, wall avoidance, the arms
// camera's look offset and the scripted static camera.
#include <algorithm>
#include <cmath>
#include "PlayerFixture.h"

using namespace irr;
using core::vector3df;
using playertest::PlayerFixture;

namespace {
const u8 KeyW = 0x57, KeyA = 0x41, KeyD = 0x44, KeyE = 0x45;

// A body the test places by hand.
class FakeBody : public ITideBodyNode {
public:
    FakeBody() : ITideBodyNode(nullptr, nullptr) {}
    int getMode() override { return mode; }
    vector3df getForward() override { return forward; }
    vector3df getTarget() override { return target; }
    vector3df getArmStartPos() override { return armStart; }
    vector3df getArmSegPos(int) override { return armStart; }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }

    int mode = MODE_FEET;
    vector3df forward{0, 0, 1};
    vector3df target{0, 2.5f, 0};
    vector3df armStart{0, 3.5f, 0};
    core::aabbox3df box;
};
}

class CameraTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        fake = new FakeBody();
        fake->setPosition(vector3df(0, 2, 0));
        camera->setFollowTarget(fake);
    }
    void TearDown() override
    {
        camera->setFollowTarget(nullptr);
        fake->drop();
        PlayerFixture::TearDown();
    }
    // Settled feet camera: full offset, aligned, blend done.
    void settleFeet()
    {
        camera->m_offset = camera->m_feetOffset;
        camera->m_manualTurn = false;
        camera->m_blendTime = camera->m_blendDuration;
    }
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += Dt) {
            camera->update(Dt);
            input->keys->step();
        }
    }
    FakeBody* fake = nullptr;
};

TEST_F(CameraTest, LevelStartState)
{
    EXPECT_NE(camera->m_camera, nullptr);
    EXPECT_EQ(smgr->getActiveCamera(), camera->m_camera);
    EXPECT_TRUE(camera->m_camera->isDebugObject());
    EXPECT_NEAR(camera->m_camera->getFOV(), 1.0471976f, 1e-6f);
    EXPECT_FLOAT_EQ(camera->m_camera->getNearValue(), 0.01f);
    EXPECT_EQ(camera->m_mode, MODE_FEET);
    EXPECT_EQ(camera->m_feetOffset, vector3df(10, 5, -10));
    EXPECT_EQ(camera->m_armsOffset, vector3df(3, 1, -3));
    EXPECT_FLOAT_EQ(camera->m_followRate, 5.f);
    EXPECT_TRUE(camera->m_canMove);
    // Following starts 5 behind and 3 above the body, looking at it.
    EXPECT_TRUE(camera->getPosition().equals(vector3df(0, 5, -5), 1e-5f));
    EXPECT_TRUE(camera->m_camera->getTarget().equals(vector3df(0, 2, 0), 1e-5f));
}

TEST_F(CameraTest, NothingMovesOnALongStepOrWithoutABody)
{
    vector3df before = camera->getPosition();
    camera->update(2.5f);
    EXPECT_EQ(camera->getPosition(), before);
    camera->setFollowTarget(nullptr);
    camera->update(Dt);
    EXPECT_EQ(camera->getPosition(), before);
}

TEST_F(CameraTest, FeetCameraSettlesBehindAndAboveTheBody)
{
    settleFeet();
    fake->setPosition(vector3df(3, 1, 4));
    run(6.f);
    // Steps under 0.01 are not taken: at rate 2 the camera rests within 0.3 of its goal.
    vector3df p = camera->getPosition();
    EXPECT_NEAR(p.X, 3.f, 0.3f);
    EXPECT_NEAR(p.Z, 4.f - 10.f, 0.3f);
    // Inside half a unit of height the camera creeps upward by design.
    EXPECT_NEAR(p.Y, 1.f + 5.f, 0.6f);
    vector3df look = camera->m_camera->getTarget();
    EXPECT_NEAR(look.X, fake->target.X, 0.05f);
    EXPECT_NEAR(look.Z, fake->target.Z, 0.05f);
}

TEST_F(CameraTest, FeetCameraTurnsTowardTheBodysForward)
{
    settleFeet();
    fake->forward = vector3df(1, 0, 0);
    run(8.f);
    EXPECT_TRUE(camera->m_forward.equals(vector3df(1, 0, 0), 1e-3f));
    // The reference is stored with x mirrored, so the camera stands on the body's +x side.
    EXPECT_NEAR(camera->getPosition().X, 10.f, 0.3f);
    EXPECT_NEAR(camera->getPosition().Z, 0.f, 0.3f);
}

TEST_F(CameraTest, TurnKeysTurnTheFeetCamera)
{
    struct Case {
        u8 key;
        bool inverted;
        float sign; // of the x the forward reference gains
    };
    const Case cases[] = {{KeyD, false, -1.f}, {KeyA, false, 1.f}, {KeyA, true, -1.f}, {KeyD, true, 1.f}};
    for (const Case& c : cases) {
        camera->m_forward.set(0, 0, 1);
        camera->m_manualTurn = false;
        camera->m_invertX = c.inverted;
        input->keys->hold(c.key);
        camera->update(0.25f);
        input->keys->release(c.key);
        EXPECT_NEAR(camera->m_forward.X, c.sign * 0.5f / std::sqrt(1.25f), 1e-4f) << int(c.key) << c.inverted;
        EXPECT_NEAR(camera->m_forward.getLength(), 1.f, 1e-5f);
        EXPECT_TRUE(camera->m_manualTurn);
    }
    // While a foot is lifted the keys do nothing.
    camera->m_forward.set(0, 0, 1);
    camera->setCanMove(false);
    input->keys->hold(KeyD);
    camera->update(0.25f);
    EXPECT_EQ(camera->m_forward.X, 0.f);
}

TEST_F(CameraTest, ResetKeyEndsManualTurningAndHurriesTheBlend)
{
    for (float blend : {0.2f, 2.f}) {
        camera->m_manualTurn = true;
        camera->m_blendTime = blend;
        input->keys->press(KeyE);
        camera->update(Dt);
        input->keys->step();
        EXPECT_FALSE(camera->m_manualTurn);
        EXPECT_NEAR(camera->m_blendTime, (blend < 0.5f ? 1.5f : blend) + Dt, 1e-5f) << blend;
    }
}

TEST_F(CameraTest, AfterTurningByHandTheResetKeySwingsTheCameraBackBehind)
{
    settleFeet();
    run(3.f);
    ASSERT_NEAR(camera->getPosition().Z, -10.f, 0.3f);
    // D held for a second turns the camera about two radians around the body.
    input->keys->hold(KeyD);
    run(1.f);
    input->keys->release(KeyD);
    run(3.f);
    EXPECT_GT(camera->getPosition().Z, -6.f) << "turned away and stays there";
    input->keys->press(KeyE);
    camera->update(Dt);
    input->keys->step();
    run(6.f);
    EXPECT_NEAR(camera->getPosition().X, 0.f, 0.5f) << "back behind the body";
    EXPECT_NEAR(camera->getPosition().Z, -10.f, 0.5f);
}

TEST_F(CameraTest, ARayHitStopsTheCameraInFrontOfAWall)
{
    // A wall behind the body (at y 2) with its near face `gap` away. The camera
    // stops short of it, 5 above the body, and keeps looking at the body
    // however near the wall pushes it in.
    for (const float gap : {8.f, 4.f, 1.5f}) {
        SCOPED_TRACE(gap);
        settleFeet();
        NxActor* wall = game.m_physicsManager->CreateBox(NxVec3(0, -1, -gap - 1), NxVec3(20, 20, 1), 0.f);
        physicsStep();
        camera->m_camera->setPosition(vector3df(0, 7, -gap + 1));
        run(6.f);
        vector3df p = camera->getPosition();
        // It stops 0.3 short of the wall; steps under 0.01 are not taken, so at
        // rate 2 it rests within 0.3 of that.
        EXPECT_GT(p.Z, -gap + 0.25f) << "in front of the wall";
        EXPECT_LT(p.Z, -gap + 0.65f) << "close to it";
        // Inside half a unit of height the camera creeps upward by design.
        EXPECT_NEAR(p.Y, 2.f + 5.f, 0.6f);
        const vector3df look = camera->m_camera->getTarget();
        EXPECT_NEAR(look.X, fake->getTarget().X, 0.1f) << "it looks at the body";
        EXPECT_NEAR(look.Z, fake->getTarget().Z, 0.1f);
        const vector3df toLook = (look - p).normalize(), toBody = (fake->getTarget() - p).normalize();
        EXPECT_LT(std::acos(toLook.dotProduct(toBody)) * core::RADTODEG, 25.f) << "the body is in view";
        NxRaycastHit hit;
        EXPECT_FALSE(camera->castRay(ToNxVec3(fake->getTarget()), ToNxVec3(p), hit)) << "the body stays in sight";
        game.m_physicsManager->m_pScene->releaseActor(*wall);
        physicsStep();
    }
}

// Seen from above, the wall nudges move the camera toward the body along its
// real heading, whichever way it faces (the reference keeps x mirrored).
TEST_F(CameraTest, WallNudgesFollowTheHeading)
{
    settleFeet();
    // A wall across the diagonal behind a body that faces north-east.
    fake->forward = vector3df(-0.7071f, 0, 0.7071f);
    camera->m_forward = fake->forward;
    NxActor* wall = game.m_physicsManager->CreateBox(NxVec3(-4, 0, -4), NxVec3(1, 20, 1), 0.f);
    physicsStep();
    camera->m_camera->setPosition(vector3df(-1, 6, -1));
    run(6.f);
    vector3df p = camera->getPosition();
    EXPECT_LT(p.X, 0.f);
    EXPECT_LT(p.Z, 0.f);
    EXPECT_NEAR(p.X, p.Z, 0.05f) << "still straight behind the body";
    EXPECT_GT(p.X, -3.f) << "in front of the post";
    NxRaycastHit hit;
    EXPECT_FALSE(camera->castRay(ToNxVec3(fake->getTarget()), ToNxVec3(p), hit));
    game.m_physicsManager->m_pScene->releaseActor(*wall);
}

TEST_F(CameraTest, CastRayFindsOnlyStaticAndAdvancedShapes)
{
    NxActor* wall = game.m_physicsManager->CreateBox(NxVec3(0, 0, 5), NxVec3(2, 2, 1), 0.f);
    physicsStep();
    NxRaycastHit hit;
    ASSERT_TRUE(camera->castRay(NxVec3(0, 1, 0), NxVec3(0, 1, 10), hit));
    EXPECT_NEAR(hit.worldImpact.z, 4.f, 1e-3f);
    EXPECT_FALSE(camera->castRay(NxVec3(0, 1, 0), NxVec3(0, 1, 3.5f), hit)) << "limited to the segment";
    wall->getShapes()[0]->setGroup(COLLISION_GROUP_DYNAMIC);
    EXPECT_FALSE(camera->castRay(NxVec3(0, 1, 0), NxVec3(0, 1, 10), hit));
    wall->getShapes()[0]->setGroup(COLLISION_GROUP_DYNAMIC_ADVANCED);
    EXPECT_TRUE(camera->castRay(NxVec3(0, 1, 0), NxVec3(0, 1, 10), hit));
}

TEST_F(CameraTest, ArmsCameraLookOffsetGrowsWithKeysAndIsHeld)
{
    fake->mode = ITideBodyNode::MODE_ARMS;
    camera->update(Dt);
    ASSERT_EQ(camera->m_mode, MODE_ARMS);
    EXPECT_EQ(camera->m_side, vector3df(-1, 0, -0.f));
    input->keys->hold(KeyW);
    camera->update(0.1f);
    EXPECT_TRUE(camera->m_armLookOffset.equals(vector3df(0, 0.8f, 0), 1e-5f));
    for (int i = 0; i < 9; ++i)
        camera->update(0.1f);
    EXPECT_NEAR(camera->m_armLookOffset.getLength(), 1.73f, 1e-4f);
    input->keys->release(KeyW);
    run(3.f);
    EXPECT_LT(camera->m_armLookOffset.getLength(), 0.01f) << "eases back without keys";
}

TEST_F(CameraTest, ArmsCameraSitsBehindTheTip)
{
    fake->mode = ITideBodyNode::MODE_ARMS;
    fake->target = vector3df(1, 4, 2);
    camera->m_offset = camera->m_armsOffset;
    run(4.f);
    vector3df p = camera->getPosition();
    EXPECT_NEAR(p.X, 1.f, 0.05f);
    EXPECT_NEAR(p.Y, 5.f, 0.05f);
    EXPECT_NEAR(p.Z, 2.f - 3.f, 0.05f);
    // A tip hanging low keeps the camera one above the arm's start.
    fake->target = vector3df(1, 1, 2);
    run(4.f);
    EXPECT_NEAR(camera->getPosition().Y, fake->armStart.Y + 1.f, 0.05f);
}

// The picture is drawn after the frame's physics has moved the hand on: the
// camera must leave room for the hand's next step, however fast it goes.
TEST_F(CameraTest, ArmsCameraKeepsAFastMovingHandInThePicture)
{
    struct Case {
        const char* name;
        vector3df velocity; // of the hand, units a second
    };
    const Case cases[] = {
        {"lifted steadily", vector3df(0, 5, 0)},   {"lifted fast", vector3df(0, 12, 0)},
        {"lifted as fast as it goes", vector3df(0, 20, 0)}, {"lowered fast", vector3df(0, -12, 0)},
        {"swung sideways", vector3df(11, 0, 0)},   {"flung up and out", vector3df(-8, 12, 8)},
    };
    fake->mode = ITideBodyNode::MODE_ARMS;
    for (const Case& c : cases) {
        fake->target = vector3df(0, 4, 2);
        camera->m_offset = camera->m_armsOffset;
        run(4.f);
        float worst[2] = {0.f, 0.f};
        for (int i = 0; i < 40; ++i) {
            camera->update(Dt);
            fake->target += c.velocity * Dt;
            const vector3df eye = camera->getPosition();
            const vector3df ahead = (camera->m_camera->getTarget() - eye).normalize();
            const vector3df right = vector3df(0, 1, 0).crossProduct(ahead).normalize();
            const vector3df up = ahead.crossProduct(right);
            const vector3df v = fake->target - eye;
            const float depth = v.dotProduct(ahead);
            ASSERT_GT(depth, 0.f) << c.name << ", step " << i;
            worst[0] = std::max(worst[0], std::fabs(std::atan2(v.dotProduct(right), depth)) * core::RADTODEG);
            worst[1] = std::max(worst[1], std::fabs(std::atan2(v.dotProduct(up), depth)) * core::RADTODEG);
        }
        // The view lets the hand get 24 degrees off its middle (half the view
        // is 30 high, some 36 wide); the hand's own step must not add to that.
        EXPECT_LT(worst[0], 25.f) << c.name << ": across";
        EXPECT_LT(worst[1], 25.f) << c.name << ": up or down";
    }
}

TEST_F(CameraTest, StaticCameraIgnoresTheBodyUntilMadeDynamic)
{
    camera->makeCameraStatic(vector3df(10, 10, 10), vector3df(0, 1, 0));
    fake->mode = ITideBodyNode::MODE_ARMS;
    run(8.f);
    EXPECT_TRUE(camera->getPosition().equals(vector3df(10, 10, 10), 0.01f));
    EXPECT_TRUE(camera->m_camera->getTarget().equals(vector3df(0, 1, 0), 0.01f));
    EXPECT_EQ(camera->m_mode, MODE_FEET) << "the body's mode is not looked at";

    fake->mode = ITideBodyNode::MODE_FEET;
    camera->makeCameraDynamic();
    camera->m_manualTurn = false;
    camera->update(Dt);
    EXPECT_LT(camera->m_followRate, 0.01f) << "the follow rate blends in from 0";
    run(2.6f);
    EXPECT_NEAR(camera->m_followRate, 2.f, 1e-3f);
}

TEST_F(CameraTest, ForwardReferencesComeFromTheCameraNode)
{
    struct Case {
        vector3df position, target;
        vector3df cameraForward, reference;
    };
    const Case cases[] = {
        {{0, 5, -10}, {0, 0, 0}, {0, 0, -1}, {0, 0, 1}},
        {{10, 5, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, 5, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        camera->m_camera->setPosition(c.position);
        camera->m_camera->setTarget(c.target);
        EXPECT_TRUE(camera->getCameraForward().equals(c.cameraForward, 1e-5f));
        camera->m_forward.set(0, 0, 0);
        camera->m_manualTurn = true;
        EXPECT_EQ(camera->getCurrentForwardTarget(), vector3df(0, 0, 0)) << "kept while turned by hand";
        camera->m_manualTurn = false;
        EXPECT_TRUE(camera->getCurrentForwardTarget().equals(c.reference, 1e-5f));
        camera->m_blendTime = 2.f;
        camera->setCanMove(true);
        EXPECT_TRUE(camera->m_forward.equals(c.reference, 1e-5f));
        EXPECT_TRUE(camera->m_manualTurn);
        EXPECT_EQ(camera->m_blendTime, 0.f);
    }
}
