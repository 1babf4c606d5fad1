// The circle wipe as the level manager draws it over a frame of the scene: it
// covers the whole window whatever the camera and the depth buffer hold.
#include "TestUtil.h"
#include "levels/LevelManager.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

using namespace irr;

namespace {
// 128 pixels square, so the sampled points are the middle at 64 and spots two pixels in from each
// edge at 2 and 125.
const u32 kSize = 128;

TEST(LevelTransitionWipe, CoversTheSceneFromTheCornersInward)
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2du(kSize, kSize);
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = testutil::createWindowDevice(p);
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    // The game globals are filled in before the level manager is built, and cleared again at the
    // end so later tests do not see this device.
    game.m_device = device;
    game.m_screenWidth = game.m_screenHeight = s32(kSize);
    game.m_shaderManager = new ShaderManager();
    game.m_levelManager = new LevelManager();
    LevelManager* lm = game.m_levelManager;

    // A white wall filling the view close to the camera, so the depth buffer is full.
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -5), core::vector3df(0, 0, 0));
    scene::ISceneNode* wall = smgr->addCubeSceneNode(40.f, nullptr, -1, core::vector3df(0, 0, 18));
    wall->setMaterialFlag(video::EMF_LIGHTING, false);
    wall->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
    wall->getMaterial(0).EmissiveColor = video::SColor(255, 255, 255, 255);

    // Each frame is cleared to white, then the scene is drawn, then the wipe on top. glFinish lets
    // the reads see the finished frame. Grey is the average of red, green and blue at five points:
    // the middle first, then the four corners. endScene comes after the reads, so the buffer is
    // read before it is swapped.
    auto frame = [&]() {
        driver->beginScene(true, true, video::SColor(255, 255, 255, 255));
        smgr->drawAll();
        lm->drawLevelTransition();
        glFinish();
        std::vector<int> grey;
        const core::position2di at[] = {{64, 64}, {2, 2}, {125, 125}, {2, 125}, {125, 2}};
        for (const core::position2di& q : at) {
            unsigned char px[4] = {0, 0, 0, 0};
            glReadPixels(q.X, q.Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            grey.push_back((px[0] + px[1] + px[2]) / 3);
        }
        driver->endScene();
        return grey;
    };
    // Clear means a grey above 240, which is the white wall still showing. Half closed at alpha
    // 0.5 covers the corners but leaves the middle, so the iris shuts from the corners inward.
    struct Case {
        const char* what;
        bool fading;
        f32 alpha;
        bool centreClear, cornersClear;
    } cases[] = {
        {"no fade runs: nothing drawn", false, 0.96f, true, true},
        {"half closed", true, 0.5f, true, false},
        {"closed", true, 0.96f, false, false},
        {"open", true, 0.f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lm->m_fadingOut = c.fading;
        lm->m_transitionAlpha = c.alpha;
        const std::vector<int> grey = frame();
        EXPECT_EQ(grey[0] > 240, c.centreClear) << grey[0];
        for (size_t i = 1; i < grey.size(); ++i)
            EXPECT_EQ(grey[i] > 240, c.cornersClear) << "corner " << i << ": " << grey[i];
    }
    // The camera's matrices are back for whatever draws next.
    EXPECT_FALSE(driver->getTransform(video::ETS_PROJECTION).isIdentity());

    // The managers go before the device. closeDevice followed by one run lets the window handle
    // the close before the last drop.
    delete game.m_levelManager;
    game.m_levelManager = nullptr;
    delete game.m_shaderManager;
    game.m_shaderManager = nullptr;
    game.m_device = nullptr;
    device->closeDevice();
    device->run();
    device->drop();
}

}
