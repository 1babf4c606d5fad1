/*
 * The game's ending. Opening the screen loads the end scene, lights it, and places a player body
 * at its level info. It also looks up the credits clip and fades the music out. Each update runs
 * the camera, scene animation and physics itself, and asks for the title once the clip is done.
 * The pause key opens a quit question, and doConfirmation answers Yes by returning to the title.
 * unload fades the music back in and starts the fade-out.
 */
#include "screens/Screen_Credits.h"
#include "screens/ScreenManager.h"
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "render/EffectHandler.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/video/CVideoMaster.h"

using namespace irr;

const char* const Screen_Credits::ClipName = "EndCredits";

namespace {
void logLine(const core::stringc& line)
{
    // Failures go to the engine log at warning level; without a device they are not reported at
    // all.
    if (IrrlichtDevice* device = game.getDevice())
        device->getLogger()->log(line.c_str(), ELL_WARNING);
}
}

Screen_Credits::Screen_Credits() { m_mouseVisible = false; }

void Screen_Credits::init()
{
    IrrlichtDevice* device = game.getDevice();
    scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
    LevelManager* levels = game.m_levelManager;
    if (smgr) {
        game.createShadowCam();
        if (game.m_cameraManager)
            game.m_cameraManager->initCameraSceneNode();
        // Clearing the info before the load means a non-null info afterwards can only come from
        // the end scene, never from the level played before.
        if (levels)
            levels->m_levelInfo = nullptr;
        if (!smgr->loadScene(LevelManager::EndLevel))
            logLine(core::stringc("Could not load the end scene: ") + LevelManager::EndLevel);
        // The ambient light is a mid grey, 127 of 255 on each channel, fully opaque.
        smgr->setAmbientLight(video::SColorf(127.f / 255.f, 127.f / 255.f, 127.f / 255.f, 1.f));

        LevelInfo* info = levels ? levels->m_levelInfo : nullptr;
        // Without a level info the light looks straight down and nobody stands in the scene.
        core::vector3df lightPosition(0, 100, 0), lightTarget(0, 0, 0);
        if (info) {
            lightPosition = info->m_shadowLightPosition;
            lightTarget = info->m_shadowLightTarget;
        } else {
            logLine(core::stringc("The end scene has no level info: ") + LevelManager::EndLevel);
        }
        if (EffectHandler* effects = game.m_effectHandler) {
            // Any shadow lights of the previous level are dropped, so the end scene casts its
            // shadows from this single light.
            effects->m_shadowLights.clear();
            // 2048 applies only when no config attributes exist; otherwise the configured
            // ShadowQuality is used as the map resolution.
            s32 resolution = 2048;
            if (game.m_config && game.m_config->m_attributes)
                resolution = game.m_config->m_attributes->getAttributeAsInt("ShadowQuality");
            // The value is given in degrees and converted to radians.
            const f32 width = 3000.f * core::PI / 180.f;
            effects->m_shadowLights.push_back(SShadowLight(u32(resolution), lightPosition, lightTarget,
                                                           video::SColorf(1.f, 1.f, 1.f, 0.f), 0.1f, 300.f, width));
        }
        // A body is made only when there is an info to stand at, physics runs and there is no
        // player yet, so opening the screen again does not add a second body.
        if (info && game.m_physicsManager && game.m_physicsManager->m_bEnabled && !game.m_player) {
            info->updateAbsolutePosition();
            game.m_player = new TideBody(info->getAbsolutePosition(), info->getRotation(), smgr->getRootSceneNode(),
                                         smgr, -1);
            if (game.m_cameraManager)
                game.m_cameraManager->switchMode(MODE_FEET);
        }
    }

    // The clip is found anew at each opening, and a missing clip is only logged.
    m_clip = game.m_videoMaster ? game.m_videoMaster->getTheoClipByName(ClipName) : nullptr;
    if (!m_clip)
        logLine(core::stringc("Could not find the credits clip: ") + ClipName);
    m_showConfirmation = false;
    m_mouseVisible = false;
    // The base init runs before initNoTransition, so the fade-in state set here is the one that
    // holds.
    Screen::init();
    initNoTransition(TRANSITION_IN);
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicOut(1.f);
}

void Screen_Credits::unload()
{
    if (game.m_soundManager)
        game.m_soundManager->fadeMusicIn(1.f);
    // The base unload is not called; the screen goes straight into its fade-out.
    initNoTransition(TRANSITION_OUT);
}

void Screen_Credits::update()
{
    // An open question is still answered during the fade-out.
    if (m_showConfirmation)
        handleConfirmationInput();
    // While fading out, the world stands still and the clip is no longer checked, so no second
    // switch is asked for.
    if (m_transitionState == TRANSITION_OUT) {
        Screen::update();
        return;
    }
    if (m_showConfirmation) {
        // While the quit question is open, the scene is frozen and the cursor is shown for the
        // answer.
        m_mouseVisible = true;
    } else {
        // The main loop runs the world only on the game screen: the end scene runs here.
        if (game.m_cameraManager)
            game.m_cameraManager->update(game.getDeltaTime());
        if (IrrlichtDevice* device = game.getDevice())
            animateAll(device->getSceneManager());
        if (game.m_physicsManager)
            game.m_physicsManager->UpdatePhysX();
        m_mouseVisible = false;
    }
    // Without the clip the credits run until the player quits them.
    if (m_clip && m_clip->isDone() && game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_MAIN);
    // Input is read after the clip check; any switch asked for here is deferred until this update
    // returns.
    handleInput();
    Screen::update();
}

bool Screen_Credits::handleInput()
{
    // The pause key opens the question only once; true means nothing happened.
    if (m_showConfirmation || !game.m_inputManager || !game.m_inputManager->onPausePressed())
        return true;
    m_showConfirmation = true;
    // The id tells doConfirmation which question is being answered.
    m_confirmId = QuitQuestion;
    return false;
}

void Screen_Credits::doConfirmation()
{
    // Answers to any other id do nothing.
    if (m_confirmId == QuitQuestion && game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_MAIN);
}
