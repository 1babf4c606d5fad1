// Cost of a title-menu frame: the menu level with its lights, the shadow map and
// the Phong scene, the controller's picking ray and the menu's animation pass,
// against an empty frame measured in the same process. Run under a display
// (scripts/bench uses Xvfb).
#include "BenchUtil.h"
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "render/ShaderManager.h"
#include "screens/Screen.h"
#include "screens/ScreenInfo.h"
#include "screens/ScreenManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/video/CVideoMaster.h"
#include "triggers/ObjectiveManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace irr;

int main()
{
    // bench::openWindow supplies the device that every later step draws through. Without one the
    // run ends with status 2, which keeps it apart from status 1, used when the menu level fails
    // to load.
    IrrlichtDevice* device = bench::openWindow("bench_menu");
    if (!device)
        return 2;
    // The managers created below reach the device through the global game object, so the device is
    // stored there before any of them is made.
    game.m_device = device;
    Game::enterWorkFolder(device->getFileSystem(), true);
    installEngineAdditions(device);
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    // computeLayout derives the aspect ratio and the layout's left edge and width from the fixed
    // 1024 x 768 size set on the two lines above.
    Game::computeLayout(1024, 768, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
    game.m_config = new Config();
    game.m_config->m_attributes = device->getFileSystem()->createEmptyAttributes();
    Config::addDefaults(game.m_config->m_attributes);
    // The constructor argument and m_deltaTime are both set to 0.0167 s, about one 60 Hz step.
    game.m_frameTimer = new Timer(device, 0.0167f, L"Game");
    game.m_frameTimer->m_deltaTime = 0.0167f;
    game.m_inputManager = new InputManager(nullptr);
    game.m_inputManager->init();
    game.m_levelManager = new LevelManager();
    game.m_objectiveManager = new ObjectiveManager();
    game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
    game.m_effectHandler->m_ambientColor = video::SColor(255, 200, 200, 200);
    game.m_videoMaster = new CVideoMaster(device, false, 1);
    game.m_screenManager = new ScreenManager(device->getGUIEnvironment());
    game.m_physicsManager = new PhysicsManager();
    game.m_cameraManager = new CameraManager();
    ObjectFactory* factory = new ObjectFactory(device->getSceneManager());
    factory->drop();
    game.m_shaderManager = new ShaderManager();
    LightManager* lights = new LightManager(device->getSceneManager());
    // Irrlicht's setLightManager takes its own reference, so dropping the local one right after
    // leaves the scene manager as the only owner of the lights.
    device->getSceneManager()->setLightManager(lights);
    lights->drop();
    // Switching to the main screen loads the menu level. The check below treats a missing current
    // screen, or one without screen info, as a failed load.
    game.m_screenManager->switchScreen(SCREEN_MAIN);
    if (!game.m_screenManager->current() || !game.m_screenManager->current()->m_screenInfo) {
        std::fprintf(stderr, "the menu level did not load\n");
        return 1;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    MouseKeyboardManager& mouse = *game.m_inputManager->m_mouseKeyboard;

    int frame = 0;
    auto menuFrame = [&] {
        // The cursor sweeps across the signpost, so the ray finds boards and misses.
        ++frame;
        // The cursor's x runs from 200 to 499 and its y from 250 to 449. Frame 1 gives (207, 253)
        // and frame 50 gives (250, 400). The x pattern repeats every 300 frames and the y pattern
        // every 200.
        mouse.m_mouseX = 200 + (frame * 7) % 300;
        mouse.m_mouseY = 250 + (frame * 3) % 200;
        // Both lambdas pump events once per frame, so that cost sits on both sides of the ratio.
        device->run();
        game.m_screenManager->update();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        // The effect handler's pass is drawn first and the screens after it, inside the same
        // beginScene/endScene pair.
        game.m_effectHandler->draw(nullptr);
        game.m_screenManager->draw();
        driver->endScene();
    };
    // The empty frame keeps only the event pump, the clear and the swap, the part of a frame that
    // every screen pays.
    auto emptyFrame = [&] {
        device->run();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        driver->endScene();
    };
    for (int i = 0; i < 30; ++i)
        menuFrame(); // shaders, textures and the shadow map settle

    // The empty frame is timed both before and after the menu frames, and the two are averaged, so
    // a drift in the machine's load during the run weighs on the baseline too.
    const double empty = bench::medianMicros(9, 10, emptyFrame);
    const double menu = bench::medianMicros(9, 10, menuFrame);
    const double emptyAgain = bench::medianMicros(9, 10, emptyFrame);
    const double baseline = 0.5 * (empty + emptyAgain);

    std::printf("title menu frame (scene, shadows, picking): median %.1f us\n", menu);
    std::printf("empty frame baseline:                       median %.1f us\n", baseline);
    // A zero baseline prints a ratio of 0 instead of dividing by zero.
    std::printf("menu frame / empty frame:                   %.2fx\n", baseline > 0 ? menu / baseline : 0.0);

    // The screen manager is deleted first and its pointer cleared. Only then is the level unloaded
    // and the other managers deleted.
    delete game.m_screenManager;
    game.m_screenManager = nullptr;
    game.m_levelManager->unloadLevel(true);
    delete game.m_levelManager;
    delete game.m_videoMaster;
    delete game.m_shaderManager;
    delete game.m_effectHandler;
    delete game.m_objectiveManager;
    delete game.m_inputManager;
    delete game.m_cameraManager;
    delete game.m_frameTimer;
    delete game.m_config;
    device->getSceneManager()->clear();
    delete game.m_physicsManager;
    device->drop();
    // Assigning a fresh Game resets every field of the global, including the pointers freed above.
    game = Game();
    return 0;
}
