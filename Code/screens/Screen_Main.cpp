/*
 * Runs the title menu around a 3D menu level. init clears any level and m_screenInfo, then loads
 * the scene, during which the level's controller hands itself to the screen; it then lights the
 * scene and seeds the menu's own millisecond clock from the engine timer. Each update answers an
 * open question, runs the controller or, without one, lets a click start a new game, then
 * advanceClock feeds the elapsed time to the engine timer and the scene. Question 0 (Continue or
 * New Game) uses this class's picture and buttons; other kinds go to the base dialog.
 */
#include "screens/Screen_Main.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenInfo.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Button.h"
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/engine/SceneAnimation.h"

using namespace irr;

const char* const Screen_Main::MenuLevel = "content/levels/MainMenu.irr";
const char* Screen_Main::s_menuLevel = Screen_Main::MenuLevel;

namespace {
void logLine(const char* text, const char* detail)
{
    if (IrrlichtDevice* device = game.getDevice())
        device->getLogger()->log(text, detail, ELL_WARNING);
}
}

// The dialog's picture and buttons are made once and kept with the screen.
Screen_Main::Screen_Main()
{
    m_continueNewGamePicture = screens::loadPicture("content/Screens/Backgrounds/ContinueNewGame.png");
    m_continueButton = new Screen_Button(0.37f, 0.53f, "Content/Screens/Buttons/Title/ContinueBLK.png",
                                         "Content/Screens/Buttons/Title/ContinueWHT.png",
                                         "Content/Screens/Buttons/Title/ContinueWHT.png");
    m_newGameButton = new Screen_Button(0.48f, 0.53f, "Content/Screens/Buttons/Title/NewGameBLK.png",
                                        "Content/Screens/Buttons/Title/NewGameWHT.png",
                                        "Content/Screens/Buttons/Title/NewGameWHT.png");
}

Screen_Main::~Screen_Main()
{
    delete m_continueButton;
    delete m_newGameButton;
}

void Screen_Main::init()
{
    LevelManager* levels = game.m_levelManager;
    if (levels)
        levels->unloadLevel(true);
    IrrlichtDevice* device = game.getDevice();
    // Cleared before loading, so the check after loadScene tells whether this level's controller
    // registered itself rather than seeing the one of an earlier visit.
    m_screenInfo = nullptr;
    if (device) {
        scene::ISceneManager* smgr = device->getSceneManager();
        game.createShadowCam();
        // The controller hands itself to this screen while the level is read.
        if (!smgr->loadScene(s_menuLevel))
            logLine("Could not load the menu level: ", s_menuLevel);
        else if (!m_screenInfo)
            logLine("The menu level has no menu controller: ", s_menuLevel);
        smgr->setAmbientLight(video::SColorf(127.f / 255.f, 127.f / 255.f, 127.f / 255.f, 1.f));

        LevelInfo* info = levels ? levels->m_levelInfo : nullptr;
        if (EffectHandler* effects = game.m_effectHandler) {
            // The list is emptied even when the level has no info, so no light of the level before
            // stays in the menu.
            effects->m_shadowLights.clear();
            if (info) {
                // 1024 when there is no configuration; otherwise the ShadowQuality setting is
                // passed as the light's resolution.
                u32 resolution = 1024;
                if (game.m_config && game.m_config->m_attributes)
                    resolution = u32(game.m_config->m_attributes->getAttributeAsInt("ShadowQuality"));
                effects->m_shadowLights.push_back(SShadowLight(resolution, info->m_shadowLightPosition,
                                                               info->m_shadowLightTarget,
                                                               video::SColorf(1.f, 1.f, 1.f, 0.f), 1.f, 600.f,
                                                               3000.f * core::PI / 180.f));
            }
        }
        // The menu clock starts from the engine's current time and the carried fraction is
        // dropped, so each visit starts on whole milliseconds.
        m_clockMs = device->getTimer()->getTime();
        m_clockCarry = 0.f;
    }
    // Focus and the open question are reset so a dialog or highlighted button from a previous
    // visit does not show.
    m_continueButton->setFocus(false);
    m_newGameButton->setFocus(false);
    m_showConfirmation = false;
    Screen::init();
    initNoTransition(TRANSITION_IN);
}

void Screen_Main::unload()
{
    if (game.m_levelManager)
        game.m_levelManager->unloadLevel(true);
    m_screenInfo = nullptr;
    initNoTransition(TRANSITION_OUT);
}

void Screen_Main::advanceClock()
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    // Fractions of a millisecond are carried, not lost: at 16.7 ms per frame the first step adds
    // 16 and keeps 0.7, the next adds 17 from 17.4 and keeps 0.4.
    m_clockCarry += game.getDeltaTime() * 1000.f;
    const u32 whole = u32(m_clockCarry);
    m_clockCarry -= f32(whole);
    m_clockMs += whole;
    // The engine's clock is stopped off the game screen; the menu moves it itself,
    // so its animators, particles and the drawing pass all see one time.
    device->getTimer()->setTime(m_clockMs);
    animateAll(device->getSceneManager(), m_clockMs);
}

void Screen_Main::update()
{
    // An open question is answered first; while it stays open the controller is not updated, but
    // the clock still runs so the scene keeps moving behind the dialog.
    if (m_showConfirmation)
        handleConfirmationInput();
    if (m_transitionState != TRANSITION_OUT) {
        if (!m_showConfirmation) {
            if (m_screenInfo) {
                m_screenInfo->update(game.getDeltaTime());
                // Unless that started the game and the controller went with the menu.
                if (m_screenInfo)
                    m_showConfirmation = m_screenInfo->m_confirmRequested;
            } else {
                updateWithoutController();
            }
        }
        advanceClock();
    }
    Screen::update();
}

void Screen_Main::updateWithoutController()
{
    // Acts only when screens::skipSeen() reports true and the menu is not already leaving.
    if (m_transitionState == TRANSITION_OUT || !screens::skipSeen())
        return;
    // Starts a new game: the first level, the NewGame setting, then the opening video screen.
    if (game.m_levelManager)
        game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    if (game.m_config && game.m_config->m_attributes)
        game.m_config->m_attributes->setAttribute("NewGame", true);
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_OPENING_VIDEO);
}

void Screen_Main::draw()
{
    // Without a controller a fixed line is drawn centred in a 40 pixel band around mid height: at
    // 720 pixels high it spans 340 to 380.
    if (m_screenInfo) {
        m_screenInfo->draw();
    } else if (IrrlichtDevice* device = game.getDevice()) {
        // A broken menu level still lets the player start.
        if (gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont())
            font->draw(L"Tidelin - click to start a new game",
                       core::recti(0, game.m_screenHeight / 2 - 20, game.m_screenWidth, game.m_screenHeight / 2 + 20),
                       video::SColor(255, 230, 230, 230), true, true);
    }
    Screen::draw();
}

// Without a controller the kind is 1, the quit question.
int Screen_Main::confirmKind() const { return m_screenInfo ? m_screenInfo->m_confirmKind : 1; }

void Screen_Main::drawConfirmation()
{
    if (confirmKind() == 0) {
        screens::drawPicture(m_continueNewGamePicture, placeDialog(screens::sizeOf(m_continueNewGamePicture)),
                             m_alpha);
        m_continueButton->draw();
        m_newGameButton->draw();
    } else {
        Screen::drawConfirmation();
    }
}

void Screen_Main::handleConfirmationInput()
{
    // Only the buttons of the question on show answer it.
    const int kind = confirmKind();
    // For question 0 Continue is the yes answer and New Game the no answer.
    Screen_Button* yes = kind == 0 ? m_continueButton : m_yesButton;
    Screen_Button* no = kind == 0 ? m_newGameButton : m_noButton;
    // Clears the controller's request as well as the screen's flag: update copies
    // m_confirmRequested back into m_showConfirmation, so leaving it set would reopen the dialog
    // on the next frame.
    auto close = [this](Screen_Button* answered) {
        if (m_screenInfo)
            m_screenInfo->m_confirmRequested = false;
        m_showConfirmation = false;
        answered->setFocus(false);
        answered->m_hovered = false;
        // The release that answered must not click a 3D button behind the dialog.
        if (game.m_inputManager)
            game.m_inputManager->resetMouseBtns();
    };
    if (yes->handleInput()) {
        doConfirmation();
        close(yes);
    }
    if (no->handleInput()) {
        // New Game resets the level to the first one, clears the controller's continue state and
        // sets the NewGame setting; for the quit question no only closes the dialog.
        if (kind == 0) {
            if (game.m_levelManager)
                game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
            if (m_screenInfo) {
                m_screenInfo->m_continueGame = 0;
                m_screenInfo->m_confirmKind = 0;
            }
            if (game.m_config && game.m_config->m_attributes)
                game.m_config->m_attributes->setAttribute("NewGame", true);
        }
        close(no);
    }
}

// Continue loads the saved-game level and marks the controller to continue; quit closes the
// device; any other kind does nothing.
void Screen_Main::doConfirmation()
{
    const int kind = confirmKind();
    if (kind == 0) {
        if (game.m_levelManager)
            game.m_levelManager->m_currentLevel = LevelManager::SavedGameLevel;
        if (m_screenInfo)
            m_screenInfo->m_continueGame = 1;
    } else if (kind == 1) {
        if (IrrlichtDevice* device = game.getDevice())
            device->closeDevice();
    }
}
