// The player camera in the real tutorial room: a stand-in body placed by hand
// in corners, beside the furniture and with a low-hanging hand, the camera run
// through the real room's walls and furniture.
#include "LevelFixture.h"
#include "levels/SceneTreeIterator.h"
#include "physics/CameraManager.h"
#include "physics/kit/NxPhysics.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"

#include <cmath>
#include <vector>
#include <unistd.h>

using namespace irr;
using namespace leveltest;
using core::vector3df;

namespace {

const f32 Dt = 1.f / 60.f;

class Keys : public MouseKeyboardManager {
public:
    void hold(u8 key) { m_keys[key] = STATE_HELD; }
    void release(u8 key) { m_keys[key] = STATE_UP; }
};

class Input : public InputManager {
public:
    Input() : InputManager(nullptr)
    {
        delete m_mouseKeyboard;
        m_mouseKeyboard = keys = new Keys();
    }
    Keys* keys;
};

// A torso 3 high whose base (the body's position) stands 2.5 above the floor, on
// legs; the camera looks half a unit up it.
class StandIn : public ITideBodyNode {
public:
    StandIn() : ITideBodyNode(nullptr, nullptr) {}
    int getMode() override { return mode; }
    vector3df getForward() override { return forward; }
    vector3df getTarget() override { return mode == MODE_ARMS ? tip : getPosition() + vector3df(0, 0.5f, 0); }
    vector3df getArmStartPos() override { return getPosition() + vector3df(0.6f, 1.5f, 0); }
    vector3df getArmSegPos(int) override { return getArmStartPos(); }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }

    int mode = MODE_FEET;
    vector3df forward{0, 0, 1}; // mirrored in x, as the legs give it
    vector3df tip;
    core::aabbox3df box;
};

class LevelCameraTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(work.addBuiltContent());
        Game::s_workFolderOverride = work.path();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        game.m_inputManager = input = new Input();
        game.m_cameraManager = camera = new CameraManager();
        game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
        ASSERT_NE(camera->m_camera, nullptr);
        body = new StandIn();
    }
    void TearDown() override
    {
        camera->setFollowTarget(nullptr);
        body->drop();
        LevelTest::TearDown();
        delete camera;
        game.m_cameraManager = nullptr;
        delete input;
        game.m_inputManager = nullptr;
        Game::s_workFolderOverride.clear();
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }

    // Stand the body over `floor` facing `forward` (world direction), the camera settled behind.
    void standAt(const vector3df& floor, const vector3df& worldForward)
    {
        body->setPosition(floor + vector3df(0, 2.5f, 0));
        body->forward = vector3df(-worldForward.X, 0, worldForward.Z);
        camera->setFollowTarget(body);
        camera->m_forward = body->forward;
        camera->m_offset = camera->m_feetOffset;
        camera->m_manualTurn = false;
        camera->m_blendTime = camera->m_blendDuration;
        run(6.f);
    }
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += Dt)
            camera->update(Dt);
    }
    static void updateTree(scene::ISceneNode* node)
    {
        node->updateAbsolutePosition();
        for (scene::ISceneNode* child : node->getChildren())
            updateTree(child);
    }
    bool blocked(const vector3df& from, const vector3df& to)
    {
        NxRaycastHit hit;
        return camera->castRay(ToNxVec3(from), ToNxVec3(to), hit);
    }
    // Angle of the camera's line of sight below the horizontal, in degrees.
    f32 pitchDown() const
    {
        vector3df v = camera->m_camera->getTarget() - camera->getPosition();
        return std::atan2(-v.Y, vector3df(v.X, 0, v.Z).getLength()) * core::RADTODEG;
    }
    // Where `point` appears: degrees right of and below the middle of the view.
    core::vector2df inView(const vector3df& point) const
    {
        const vector3df eye = camera->getPosition();
        vector3df ahead = (camera->m_camera->getTarget() - eye).normalize();
        vector3df right = vector3df(0, 1, 0).crossProduct(ahead).normalize();
        vector3df up = ahead.crossProduct(right);
        vector3df v = point - eye;
        const f32 depth = v.dotProduct(ahead);
        return core::vector2df(std::atan2(v.dotProduct(right), depth), std::atan2(-v.dotProduct(up), depth)) *
               core::RADTODEG;
    }

    testutil::TempFolder work;
    Input* input = nullptr;
    CameraManager* camera = nullptr;
    StandIn* body = nullptr;
};

}

TEST_F(LevelCameraTest, FeetCameraKeepsTheBodyInSightAcrossTheRoom)
{
    // Open floor, back to a wall, back to the table, and into the corners.
    struct Spot {
        const char* name;
        vector3df feet, forward;
    };
    const Spot spots[] = {
        {"middle of the room", {0, 0, 0}, {0, 0, 1}},
        {"back to the south wall", {0, 0, -18.5f}, {0, 0, 1}},
        {"north of the table, facing north", {6, 0, 7.5f}, {0, 0, 1}},
        {"west of the table, facing west", {1.5f, 0, 4}, {-1, 0, 0}},
        {"south-east corner, facing out", {18.5f, 0, -18.5f}, {-0.7071f, 0, 0.7071f}},
        {"north-west corner, facing out", {-18.5f, 0, 18.5f}, {0.7071f, 0, -0.7071f}},
        {"pressed against the south wall", {0, 0, -19.4f}, {0, 0, 1}},
        // Up on the crates or thrown high: the camera rises, under the ceiling.
        {"up on crates in the south-east corner, facing out", {18.5f, 4, -18.5f}, {-0.7071f, 0, 0.7071f}},
        {"thrown high by the south wall", {0, 6, -18.5f}, {0, 0, 1}},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        standAt(s.feet, s.forward);
        const vector3df eye = camera->getPosition();
        EXPECT_FALSE(blocked(body->getTarget(), eye)) << "nothing between the camera and the body";
        EXPECT_LT(std::fabs(eye.X), 20.f);
        EXPECT_LT(std::fabs(eye.Z), 20.f);
        const core::vector2df torso = inView(body->getTarget());
        EXPECT_LT(std::fabs(torso.X), 30.f);
        EXPECT_LT(std::fabs(torso.Y), 27.f) << "the body is in view";
        const bool overTable = eye.X > 3 && eye.X < 9 && eye.Z > 2 && eye.Z < 6;
        EXPECT_FALSE(overTable && eye.Y < 4.3f) << "not inside the table";
    }
}

TEST_F(LevelCameraTest, TurningByWallsAndCornersSweepsWithoutJumpsOrEnteringWalls)
{
    // Each spot turned through a full circle and a bit by holding a turn key:
    // about 2 rad/s, so each step turns the view by 2 degrees.
    struct Spot {
        const char* name;
        vector3df feet, forward;
        u8 key;
    };
    const f32 d = 0.7071f;
    const Spot spots[] = {
        {"south-east corner by the crates, facing out, A", {18.5f, 0, -18.5f}, {-d, 0, d}, irr::KEY_KEY_A},
        {"south-east corner by the crates, facing out, D", {18.5f, 0, -18.5f}, {-d, 0, d}, irr::KEY_KEY_D},
        {"north-west corner, facing out, D", {-18.5f, 0, 18.5f}, {d, 0, -d}, irr::KEY_KEY_D},
        {"south-west corner, facing along the wall, A", {-19, 0, -19}, {1, 0, 0}, irr::KEY_KEY_A},
        {"back to the east wall by the wardrobe, D", {19, 0, 1}, {-1, 0, 0}, irr::KEY_KEY_D},
        {"between the bed and the east wall, A", {18.6f, 0, 15}, {0, 0, -1}, irr::KEY_KEY_A},
        {"back to the north wall by the door, A", {0, 0, 18.8f}, {0, 0, -1}, irr::KEY_KEY_A},
        {"west of the dresser, facing it, A", {1.5f, 0, 4}, {1, 0, 0}, irr::KEY_KEY_A},
        {"between the crate corner and the wall, D", {17, 0, -12}, {-1, 0, 0}, irr::KEY_KEY_D},
    };
    // Every solid static thing of the room: floor, bed, nightstands, wardrobe, dresser.
    std::vector<core::aabbox3df> solids;
    updateTree(smgr->getRootSceneNode());
    for (SceneTreeIterator it; !it.End(); it.Next()) {
        auto* object = dynamic_cast<PhysicsObject*>(*it.m_current);
        // The room's shell is one object whose box holds the whole room: its
        // walls are checked by the room's bounds below.
        if (object && object->isStatic() && !object->getTransformedBoundingBox().isPointInside({0, 5, 0}))
            solids.push_back(object->getTransformedBoundingBox());
    }
    ASSERT_GE(solids.size(), 5u);

    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        standAt(s.feet, s.forward);
        input->keys->hold(s.key);
        vector3df last = camera->getPosition();
        f32 largestStep = 0.f;
        for (int i = 0; i < int(3.6f / Dt); ++i) {
            camera->update(Dt);
            const vector3df eye = camera->getPosition();
            largestStep = core::max_(largestStep, eye.getDistanceFrom(last));
            last = eye;
            ASSERT_TRUE(std::fabs(eye.X) < 20.f && std::fabs(eye.Z) < 20.f) << "inside the room, step " << i;
            for (const core::aabbox3df& solid : solids)
                ASSERT_FALSE(solid.isPointInside(eye)) << "inside the furniture, step " << i;
            ASSERT_FALSE(blocked(body->getTarget(), eye)) << "the body in sight, step " << i;
        }
        input->keys->release(s.key);
        EXPECT_LT(largestStep, 0.6f) << "the camera slides along the walls, it does not jump";
    }
}

TEST_F(LevelCameraTest, LongUnevenStepsNeverSwingTheCameraPastItsGoal)
{
    // A loaded machine or a stall gives steps of up to 2 s between short ones;
    // eased over such a step the camera and its look-at point must land at
    // most on their goals, not beyond them.
    const f32 steps[] = {1.f / 60.f, 0.1f, 0.25f, 0.5f, 1.f, 1.6f, 0.05f, 1.9f};
    struct Spot {
        const char* name;
        vector3df feet, forward;
        bool turning, arms;
    };
    const Spot spots[] = {
        {"back to the south wall, turning", {11.5f, 0, -19.2f}, {-1, 0, 0}, true, false},
        {"south-east corner, turning", {18.5f, 0, -18.5f}, {-0.7071f, 0, 0.7071f}, true, false},
        {"open floor, swinging back behind", {0, 0, 0}, {0, 0, 1}, false, false},
        {"arms out by the west wall", {-18.5f, 0, 0}, {1, 0, 0}, false, true},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        standAt(s.feet, s.forward);
        if (!s.turning && !s.arms) {
            camera->m_forward.set(0, 0, -1); // looking the other way: the camera swings back behind
            camera->m_manualTurn = false;
        }
        if (s.arms) {
            body->mode = ITideBodyNode::MODE_ARMS;
            body->tip = body->getPosition() + vector3df(1.8f, 0.5f, 0.4f);
        }
        if (s.turning)
            input->keys->hold(irr::KEY_KEY_A);
        for (int round = 0; round < 3; ++round)
            for (f32 dt : steps) {
                camera->update(dt);
                const vector3df eye = camera->getPosition(), look = camera->m_camera->getTarget();
                ASSERT_TRUE(std::fabs(eye.X) < 20.f && std::fabs(eye.Z) < 20.f) << "camera in the room after " << dt;
                // It looks at the body, or at most a few units ahead of it.
                ASSERT_LT(look.getDistanceFrom(body->getTarget()), 7.f)
                    << "after a step of " << dt << " s: " << look.X << ", " << look.Y << ", " << look.Z;
            }
        input->keys->release(irr::KEY_KEY_A);
        body->mode = ITideBodyNode::MODE_FEET;
    }
}

TEST_F(LevelCameraTest, ArmsCameraShowsALowHandAndWhatLiesAheadOfIt)
{
    // The lone crate stands at (-3, 1, 10); the body faces it from 6 units south.
    standAt({-3, 0, 3.5f}, {0, 0, 1});
    struct Hand {
        const char* name;
        vector3df offset; // from the torso's base
    };
    const Hand hands[] = {
        {"hanging low at the side", {0.8f, -1.1f, 0.6f}},
        {"held out at shoulder height", {0.6f, 1.5f, 2.2f}},
        {"reaching down in front", {0.3f, -1.8f, 2.5f}},
    };
    const vector3df crate(-3, 1, 10);
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.name);
        body->mode = ITideBodyNode::MODE_ARMS;
        body->tip = body->getPosition() + h.offset;
        run(4.f);
        ASSERT_EQ(camera->m_mode, MODE_ARMS);
        const core::vector2df hand = inView(body->tip), ahead = inView(crate);
        // The view spans 30 degrees up and down and 37 to each side.
        EXPECT_LT(std::fabs(hand.X), 30.f);
        EXPECT_LT(std::fabs(hand.Y), 27.f) << "the hand is in view";
        EXPECT_LT(std::fabs(ahead.X), 30.f);
        EXPECT_LT(std::fabs(ahead.Y), 27.f) << "the crate it reaches for is in view";
        body->mode = ITideBodyNode::MODE_FEET;
        run(2.f);
    }
}
