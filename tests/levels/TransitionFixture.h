#pragma once
// A headless game that can change levels: level manager over a copy of the built
// content, a clip manager on a test clock, input from synthetic events, a screen
// manager that records switches, and a frame timer whose step the test sets.
#include "LevelFixture.h"
#include "levels/TransitionContent.h"
#include "levels/VideoObject.h"
#include "screens/ScreenManager.h"
#include "shell/Config.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"

#include <unistd.h>
#include <vector>

namespace leveltest {

class RecordingScreens : public ScreenManager {
public:
    RecordingScreens() { m_currentState = SCREEN_GAME; }
    void switchScreen(eScreenState screen) override
    {
        switches.push_back(screen);
        ScreenManager::switchScreen(screen);
    }
    eScreenState current() const { return m_currentState; }
    std::vector<eScreenState> switches;
};

class TransitionTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(work.addBuiltContent());
        Game::s_workFolderOverride = work.path();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        lm = game.m_levelManager;

        videos = new CVideoMaster(device, false, 1);
        videos->getVideoManager()->setDecodeBudget(0);
        videos->m_clock = [this] { return clockMs; };
        videos->update();
        game.m_videoMaster = videos;
        game.m_screenManager = &screens;
        input = new InputManager(nullptr);
        input->init();
        game.m_inputManager = input;
        // Without the device the game time starts at 0 and moves only with the steps;
        // the device would start it at the wall time since the first timer.
        game.m_frameTimer = new Timer(nullptr, 0.0167f, L"test");
        game.m_config = new Config();
        game.m_config->m_attributes = device->getFileSystem()->createEmptyAttributes();
        game.m_config->m_attributes->addBool("NewGame", true);
        waits.clear();
        VideoObject::s_retryWait = [](irr::u32 ms) { waits.push_back(ms); };
    }
    void TearDown() override
    {
        LevelTest::TearDown(); // unloads the level: its clips go too
        VideoObject::s_retryWait = savedWait;
        delete game.m_config;
        game.m_config = nullptr;
        delete game.m_frameTimer;
        game.m_frameTimer = nullptr;
        delete input;
        game.m_inputManager = nullptr;
        game.m_screenManager = nullptr;
        delete videos;
        game.m_videoMaster = nullptr;
        Game::s_workFolderOverride.clear();
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }

    // One logic step of `dt` seconds: input snapshot, the level manager, the clips.
    void step(float dt, bool skip = false)
    {
        input->startEventProcess();
        if (skip || buttonDown) {
            irr::SEvent e{};
            e.EventType = irr::EET_MOUSE_INPUT_EVENT;
            e.MouseInput.Event = skip ? irr::EMIE_LMOUSE_PRESSED_DOWN : irr::EMIE_LMOUSE_LEFT_UP;
            input->m_mouseKeyboard->OnEvent(e);
            buttonDown = skip;
        }
        input->endEventProcess();
        game.m_frameTimer->m_deltaTime = dt;
        clockMs += irr::u32(dt * 1000.f + 0.5f);
        lm->update();
        videos->update();
    }
    bool inFullScreenList(IFullScreenVideo* v) const
    {
        for (IFullScreenVideo* listed : videos->get2DVideoList())
            if (listed == v)
                return true;
        return false;
    }

    testutil::TempFolder work;
    LevelManager* lm = nullptr;
    CVideoMaster* videos = nullptr;
    InputManager* input = nullptr;
    RecordingScreens screens;
    irr::u32 clockMs = 1000;
    bool buttonDown = false;
    static inline std::vector<irr::u32> waits;
    void (*savedWait)(irr::u32) = VideoObject::s_retryWait;
};

}
