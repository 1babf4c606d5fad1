// The player body in a real level: spawned by the level manager, followed by
// the camera, standing on the tutorial floor, and gone with the level.
#include "LevelFixture.h"
#include "physics/CameraManager.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"

#include <unistd.h>

using namespace irr;
using namespace leveltest;

namespace {
// Each test gets a fresh temporary work folder holding the built content, entered as the game's
// work folder, plus a camera manager for the loaded level to hand its player to.
class LevelPlayerTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(work.addBuiltContent());
        Game::s_workFolderOverride = work.path();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        game.m_cameraManager = new CameraManager();
    }
    void TearDown() override
    {
        // The base fixture is torn down before the camera manager is deleted, and the build folder
        // is entered again afterwards so that later tests resolve their relative paths from there.
        LevelTest::TearDown();
        delete game.m_cameraManager;
        game.m_cameraManager = nullptr;
        Game::s_workFolderOverride.clear();
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }
    testutil::TempFolder work;
};
}

TEST_F(LevelPlayerTest, TheLevelSpawnsABodyTheCameraFollows)
{
    LevelManager* lm = game.m_levelManager;
    lm->loadLevel("content/levels/L0Tutorial.irr");
    // The level manager's spawned player lands in game.m_player, and everything below needs it to
    // be a TideBody.
    TideBody* body = dynamic_cast<TideBody*>(game.m_player);
    ASSERT_NE(body, nullptr);
    CameraManager* camera = game.m_cameraManager;
    ASSERT_NE(camera->m_camera, nullptr);
    EXPECT_EQ(smgr->getActiveCamera(), camera->m_camera);
    EXPECT_EQ(camera->m_followTarget, body);
    EXPECT_EQ(camera->m_mode, MODE_FEET);
    EXPECT_TRUE(camera->m_manualTurn) << "the level start forces the feet camera";
    ASSERT_NE(body->m_torsoActor, nullptr);
    ASSERT_NE(body->m_torsoMesh, nullptr) << "the torso mesh ships with the game";
    // 36 indices are 12 triangles: six box faces of two triangles each, with three indices per
    // triangle.
    EXPECT_EQ(body->m_torsoMesh->getMesh()->getMeshBuffer(0)->getIndexCount(), 36u);
    core::aabbox3df box = body->m_torsoMesh->getMesh()->getBoundingBox();
    EXPECT_NEAR(box.MinEdge.Y, 0.f, 1e-4f) << "standing on its origin, like the torso box";
    EXPECT_NEAR(box.MaxEdge.Y, 3.f, 1e-4f);

    // The body stands on the tutorial floor for a few seconds.
    NxScene* scene = game.m_physicsManager->m_pScene;
    // 180 steps of 1/60 s make three seconds. The camera and body update before each blocking
    // simulate and fetch, in the order a running frame uses.
    for (int i = 0; i < 180; ++i) {
        camera->update(1.f / 60.f);
        body->update(1.f / 60.f);
        scene->simulate(1.f / 60.f);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    NxVec3 foot = body->m_legs->m_leftFoot->getGlobalPosition();
    EXPECT_NEAR(foot.y, 0.5f, 0.1f) << "a foot of radius 0.5 resting on the floor (top at 0), one below the spawn";
    EXPECT_GT(body->m_torsoActor->getGlobalPosition().y, foot.y + 1.f);
    EXPECT_LT(camera->getPosition().getDistanceFrom(body->getPosition()), 20.f);

    // Unloading clears both the player and the camera's follow target, and the camera update after
    // it relies on that.
    lm->unloadLevel(false);
    EXPECT_EQ(game.m_player, nullptr);
    EXPECT_EQ(camera->m_followTarget, nullptr);
    camera->update(1.f / 60.f); // follows nobody, touches no node
}
