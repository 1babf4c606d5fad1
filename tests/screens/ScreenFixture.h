#pragma once
// A game for screen tests: the built content, the real level manager and screen
// manager, input states set by hand, sounds recorded, and a frame timer whose
// step the test sets. ScreenTest runs in a small window (the null driver keeps no
// picture sizes, and the screens are laid out by them).
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "screens/Screen.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Game.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/SoundManager.h"
#include "shell/Config.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"
#include "shell/engine/EngineAdditions.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/Suspicion.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace screentest {

// Records the numbered events; with no event system behind it, sound is off for
// everything else (a level's objects fetch no events).
struct RecSound : SoundManager {
    RecSound() { m_disabled = true; }
    std::vector<int> played;
    std::vector<float> volumes;
    void playEvent(int id) override { played.push_back(id); }
    void update() override {}
    void setSFXVolume(float v) override { volumes.push_back(v); }
    int count(int id) const
    {
        int n = 0;
        for (int p : played)
            n += p == id;
        return n;
    }
};

// A player body with a suspicion meter and nothing else.
class FakeBody : public ITideBodyNode {
public:
    FakeBody() : ITideBodyNode(nullptr, nullptr, -1) {}
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    ISuspicionMeter* getSuspicion() override { return &m_suspicion; }
    Suspicion m_suspicion;
    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
};

// The screens' game: every manager a screen reaches, input states set by hand
// and sounds recorded. Subclasses make the device and say where the game works.
class ScreenGame : public ::testing::Test {
public:
    // On the given device; `extras` adds managers before the screen manager is made.
    void startGame(irr::IrrlichtDevice* d, const std::function<void()>& extras = {})
    {
        device = d;
        ASSERT_NE(device, nullptr);
        game.m_device = device;
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        installEngineAdditions(device);
        game.m_screenWidth = 1024;
        game.m_screenHeight = 768;
        Game::computeLayout(1024, 768, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
        ObjectFactory* factory = new ObjectFactory(device->getSceneManager());
        factory->drop();
        game.m_frameTimer = new Timer(device, 0.0167f, L"Game");
        game.m_frameTimer->m_deltaTime = 0.0167f;
        game.m_physicsManager = new PhysicsManager();
        game.m_objectiveManager = new ObjectiveManager();
        game.m_effectHandler = new EffectHandler(device, irr::core::dimension2du(0, 0), true, false, true);
        game.m_levelManager = new LevelManager();
        game.m_inputManager = new InputManager(nullptr);
        game.m_gamepadManager = new GamepadManager();
        game.m_soundManager = sound = new RecSound();
        if (extras)
            extras();
        game.m_screenManager = screens = new ScreenManager(device->getGUIEnvironment());
    }
    void endGame()
    {
        if (!device)
            return;
        delete screens;
        game.m_screenManager = nullptr;
        if (game.m_videoMaster)
            game.m_videoMaster->removeVideoClipAll(true, true);
        delete game.m_videoMaster;
        game.m_videoMaster = nullptr;
        if (game.m_levelManager)
            game.m_levelManager->unloadLevel(true);
        if (game.m_player) {
            delete game.m_player;
            game.m_player = nullptr;
        }
        delete game.m_levelManager;
        delete game.m_effectHandler;
        delete game.m_objectiveManager;
        delete game.m_inputManager;
        delete game.m_gamepadManager;
        delete game.m_cameraManager;
        delete game.m_soundManager;
        delete game.m_config;
        delete game.m_frameTimer;
        device->getSceneManager()->clear();
        delete game.m_physicsManager;
        game = Game();
        Game::s_workFolderOverride.clear();
        device->drop();
        device = nullptr;
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }

    MouseKeyboardManager& mouse() { return *game.m_inputManager->m_mouseKeyboard; }
    // Input as the layer reports it for one step; aged back to "up" by clearInput.
    void cursorAt(int x, int y)
    {
        mouse().m_mouseX = x;
        mouse().m_mouseY = y;
    }
    void releaseLeft() { mouse().m_leftButton = MouseKeyboardManager::STATE_RELEASED; }
    void pressLeft() { mouse().m_leftButton = MouseKeyboardManager::STATE_PRESSED; }
    void pressEscape() { mouse().m_keys[irr::KEY_ESCAPE] = MouseKeyboardManager::STATE_PRESSED; }
    void releaseEscape() { mouse().m_keys[irr::KEY_ESCAPE] = MouseKeyboardManager::STATE_RELEASED; }
    void clearInput()
    {
        mouse().m_leftButton = MouseKeyboardManager::STATE_UP;
        mouse().m_keys[irr::KEY_ESCAPE] = MouseKeyboardManager::STATE_UP;
    }
    // One logic step of the screens with the given input, which then goes away.
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            screens->update();
            clearInput();
        }
    }
    void setDelta(float dt) { game.m_frameTimer->m_deltaTime = dt; }
    FakeBody* addPlayer()
    {
        FakeBody* body = new FakeBody();
        game.m_player = body;
        return body;
    }
    template <class T> T* screenAs(eScreenState s) { return dynamic_cast<T*>(screens->m_screens[s]); }

    irr::IrrlichtDevice* device = nullptr;
    ScreenManager* screens = nullptr;
    RecSound* sound = nullptr;
};

// In a window, working in the build's folder.
class ScreenTest : public ScreenGame {
public:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "screen tests need a display (scripts/test runs Xvfb)";
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_OPENGL;
        params.WindowSize = irr::core::dimension2du(1024, 768);
        params.LoggingLevel = irr::ELL_ERROR;
        Game::s_workFolderOverride = testutil::buildFolder();
        startGame(testutil::createWindowDevice(params));
    }
    void TearDown() override { endGame(); }
};

// The game screen current, with a player whose suspicion the test raises.
class InkTest : public ScreenTest {
protected:
    Screen_Game* gameScreen = nullptr;
    FakeBody* body = nullptr;
    void SetUp() override
    {
        ScreenTest::SetUp();
        body = addPlayer();
        screens->switchScreen(SCREEN_GAME);
        gameScreen = screenAs<Screen_Game>(SCREEN_GAME);
        step();
        sound->played.clear();
    }
};

}
