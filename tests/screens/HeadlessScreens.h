#pragma once
// The screens without a window: a null device working in a folder of its own
// that holds the built content (so a test may replace a content file), with the
// default settings in memory, the camera, and a video clock the test moves.
#include "ScreenFixture.h"
#include "shell/video/CVideoMaster.h"

namespace screentest {

class HeadlessScreens : public ScreenGame {
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.addBuiltContent());
        Game::s_workFolderOverride = folder.path();
        startGame(testutil::createNullDevice(), [this] {
            game.m_config = new Config();
            game.m_config->m_attributes =
                device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
            Config::addDefaults(game.m_config->m_attributes);
            game.m_cameraManager = new CameraManager();
            game.m_videoMaster = new CVideoMaster(device, false, 1);
            game.m_videoMaster->m_clock = [this] { return clockMs; };
        });
        smgr = device->getSceneManager();
    }
    void TearDown() override { endGame(); }

    // One logic step of the screens; the video clock moves with it.
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            clockMs += 17;
            screens->update();
            game.m_videoMaster->update();
            clearInput();
        }
    }
    irr::io::IAttributes* settings() { return game.m_config->m_attributes; }

    testutil::TempFolder folder;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::u32 clockMs = 1000;
};

}
