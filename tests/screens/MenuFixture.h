/*
 * Builds a headless game for 3D menu tests. SetUp creates a null device, enters the build folder
 * and fills `game` with its managers, swapping sound and screen switching for recorders. Tests
 * then write a scene with the string builders, load it through loadMenu, set the cursor and left
 * button by hand, and run frame on the returned controller. TearDown frees the managers and resets
 * `game` and the work folder override, so each test starts from nothing.
 */
#pragma once
// A headless game for the 3D menu: null device on the built content folder, the
// node factory, a fresh physics scene, objectives, configuration with its
// defaults, input states set by hand, sounds recorded, and a screen manager that
// records the switches the menu asks for.
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "screens/ScreenInfo.h"
#include "screens/ScreenManager.h"
#include "screens/ScreenState.h"
#include "screens/Screen_Object.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/ObjectiveManager.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace menutest {

// Keeps each playEvent id in call order instead of playing it; volume stays -1 until setSFXVolume
// is called, so a test can tell whether it was ever set.
struct RecSound : SoundManager {
    std::vector<int> played;
    float volume = -1.f;
    void playEvent(int id) override { played.push_back(id); }
    void update() override {}
    void setSFXVolume(float v) override { volume = v; }
    // Counts matching entries; with played {3, 5, 3}, count(3) is 2 and count(7) is 0.
    int count(int id) const
    {
        int n = 0;
        for (int p : played)
            n += p == id;
        return n;
    }
};

// Stores every requested screen in order without switching, so the menu stays loaded while a test
// checks what it asked for.
struct RecScreens : ScreenManager {
    std::vector<eScreenState> switches;
    void switchScreen(eScreenState s) override { switches.push_back(s); }
};

// The base block of a hand-written node.
inline std::string base(const std::string& name, const std::string& pos = "0, 0, 0",
                        const std::string& rot = "0, 0, 0")
{
    // Id is -1, scale 1 and Visible true; pos and rot are pasted in as text, so they must already
    // read "x, y, z".
    return "<string name=\"Name\" value=\"" + name + "\" />\n<int name=\"Id\" value=\"-1\" />\n"
           "<vector3d name=\"Position\" value=\"" + pos + "\" />\n<vector3d name=\"Rotation\" value=\"" + rot +
           "\" />\n<vector3d name=\"Scale\" value=\"1, 1, 1\" />\n<bool name=\"Visible\" value=\"true\" />\n";
}

inline std::string node(const std::string& type, const std::string& attributes, const std::string& children = "")
{
    // Children come after the attributes block, inside the node, so nested nodes are passed as
    // ready-made node strings.
    return "<node type=\"" + type + "\">\n<attributes>\n" + attributes + "</attributes>\n" + children + "</node>\n";
}

// A menu button with the 2 x 2 x 2 crate as its mesh.
inline std::string button(const std::string& name, const std::string& type, const std::string& pos,
                          const std::string& extra = "", const std::string& mesh = "Content/Models/Room/Crate.obj")
{
    // The camera target is fixed at (0, 10, -10) looking at (0, 10, 0); extra lands inside the
    // attributes block, so it must hold whole attribute elements.
    return node("ScreenObject", base(name, pos) + "<string name=\"MeshFileName\" value=\"" + mesh +
                                    "\" />\n<enum name=\"Button Type\" value=\"" + type + "\" />\n"
                                    "<vector3d name=\"New Camera Position\" value=\"0, 10, -10\" />\n"
                                    "<vector3d name=\"New Camera Look At\" value=\"0, 10, 0\" />\n" + extra);
}

// The controller at (0, 0, -10) looking at the origin.
inline std::string controller()
{
    // Named "menu" because loadMenu looks the controller up by that name.
    return node("ScreenInfo", base("menu", "0, 0, -10") + "<vector3d name=\"Start Look At Target\" value=\"0, 0, 0\" />\n");
}

class MenuTest : public ::testing::Test {
public:
    void SetUp() override
    {
        device = testutil::createNullDevice(); // 800 x 600
        // A failed assert returns from SetUp early, which is why TearDown checks device.
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        game.m_device = device;
        Game::s_workFolderOverride = testutil::buildFolder();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        installEngineAdditions(device);
        // Kept equal to the device size so the layout values come from the same 800 x 600.
        game.m_screenWidth = 800;
        game.m_screenHeight = 600;
        Game::computeLayout(800, 600, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
        ObjectFactory* factory = new ObjectFactory(smgr);
        factory->drop();
        game.m_frameTimer = new Timer(device, 0.0167f, L"Game");
        // The same value as frame's default step.
        game.m_frameTimer->m_deltaTime = 0.1f;
        game.m_physicsManager = new PhysicsManager();
        game.m_objectiveManager = new ObjectiveManager();
        game.m_effectHandler = new EffectHandler(device, irr::core::dimension2du(0, 0), true, false, true);
        game.m_levelManager = new LevelManager();
        game.m_inputManager = new InputManager(nullptr);
        game.m_inputManager->init();
        game.m_cameraManager = new CameraManager();
        game.m_soundManager = sound = new RecSound();
        game.m_screenManager = screens = new RecScreens();
        game.m_config = new Config();
        // Starts empty, then gets the default settings.
        game.m_config->m_attributes = device->getFileSystem()->createEmptyAttributes();
        Config::addDefaults(game.m_config->m_attributes);
    }
    void TearDown() override
    {
        if (!device)
            return;
        // The level is unloaded while all the managers still exist.
        game.m_levelManager->unloadLevel(true);
        delete game.m_levelManager;
        delete game.m_effectHandler;
        delete game.m_objectiveManager;
        delete game.m_inputManager;
        delete game.m_cameraManager;
        delete game.m_soundManager;
        delete game.m_frameTimer;
        delete game.m_config;
        // Scene nodes are cleared before the physics manager is deleted.
        smgr->clear();
        delete game.m_physicsManager;
        // Cleared before the recorder is freed so `game` never holds a freed pointer.
        game.m_screenManager = nullptr;
        delete screens;
        // A default Game replaces every pointer and value set in SetUp.
        game = Game();
        Game::s_workFolderOverride.clear();
        device->drop();
    }

    // Loads a menu scene made of the given nodes; answers its controller.
    ScreenInfo* loadMenu(const std::string& nodes)
    {
        // Empties any earlier level, so calling loadMenu twice in one test starts from an empty
        // scene.
        game.m_levelManager->unloadLevel(true);
        folder.write("menu.irr", "<?xml version=\"1.0\"?>\n<irr_scene>\n<attributes>\n" + base("root") +
                                     "</attributes>\n" + nodes + "</irr_scene>\n");
        // Answers nullptr when the scene fails to load, when no node is named "menu", or when that
        // node is not a ScreenInfo.
        if (!smgr->loadScene(folder.file("menu.irr").c_str()))
            return nullptr;
        return dynamic_cast<ScreenInfo*>(find("menu"));
    }
    irr::scene::ISceneNode* find(const char* name) { return smgr->getSceneNodeFromName(name); }
    // nullptr when the name is missing or the node is not a Screen_Object.
    Screen_Object* buttonNamed(const char* name) { return dynamic_cast<Screen_Object*>(find(name)); }

    MouseKeyboardManager& mouse() { return *game.m_inputManager->m_mouseKeyboard; }
    void cursorAt(int x, int y)
    {
        mouse().m_mouseX = x;
        mouse().m_mouseY = y;
    }
    void setLeft(irr::u32 state) { mouse().m_leftButton = state; }
    // One frame of the menu as the title screen runs it: the controller, then the animation pass.
    void frame(ScreenInfo* info, float dt = 0.1f)
    {
        // Code that reads the timer sees the same step as the one passed to update.
        game.m_frameTimer->m_deltaTime = dt;
        info->update(dt);
        animateAll(smgr, 0);
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    RecSound* sound = nullptr;
    RecScreens* screens = nullptr;
    testutil::TempFolder folder;
};

}
