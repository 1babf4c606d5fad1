#include "screens/ScreenManager.h"
#include "screens/Screen.h"
#include "screens/Screen_Controls.h"
#include "screens/Screen_Game.h"
#include "screens/Screen_Splash.h"
#include "screens/Screen_YOULOSE.h"
#include "screens/Screen_Credits.h"
#include "screens/Screen_Main.h"
#include "screens/Screen_Pause.h"
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "levels/TransitionContent.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "triggers/Suspicion.h"

ScreenManager::ScreenManager(irr::gui::IGUIEnvironment* gui) : m_currentState(SCREEN_SPLASH), m_gui(gui)
{
    m_screens[SCREEN_SPLASH] = new Screen_Splash();
    m_screens[SCREEN_MAIN] = new Screen_Main();
    m_screens[SCREEN_GAME] = new Screen_Game();
    m_screens[SCREEN_PAUSE] = new Screen_Pause();
    m_screens[SCREEN_OPENING_VIDEO] = new Screen_OpeningVideo();
    m_screens[SCREEN_BLANK] = new Screen();
    m_screens[SCREEN_CONTROLS] = new Screen_Controls();
    m_screens[SCREEN_YOU_LOSE] = new Screen_YOULOSE();
    m_screens[SCREEN_LOADING] = new Screen_Loading();
    m_screens[SCREEN_CREDITS] = new Screen_Credits();
    m_screens[SCREEN_SPLASH]->init();
    m_outgoingScreen = nullptr;
}

ScreenManager::~ScreenManager()
{
    for (Screen*& s : m_screens) {
        delete s;
        s = nullptr;
    }
}

Screen* ScreenManager::current() const
{
    return (m_currentState >= 0 && m_currentState < SCREEN_COUNT) ? m_screens[m_currentState] : nullptr;
}

Screen* ScreenManager::screen(eScreenState state) const
{
    return (state >= 0 && state < SCREEN_COUNT) ? m_screens[state] : nullptr;
}

void ScreenManager::switchScreen(eScreenState state)
{
    if (state < 0 || state >= SCREEN_COUNT)
        return;
    if (m_updating) {
        // The screen asking may be torn down by the switch: wait for it to return.
        m_switchPending = true;
        m_pendingState = state;
        return;
    }
    Screen* left = current();
    if (left)
        left->unload();
    // A screen left idle by its unload has nothing to fade out.
    m_outgoingScreen = (left && left->m_transitionState != TRANSITION_NONE) ? left : nullptr;
    m_currentState = state;
    // The click that chose the way back to the room belongs to the screen: read
    // again in the same step, a quick click on Resume let go of what the hand held.
    if (state == SCREEN_GAME && left && game.m_inputManager)
        game.m_inputManager->resetMouseBtns();
    if (Screen* now = current())
        now->init();
}

void ScreenManager::runPendingSwitch()
{
    m_updating = false;
    if (m_switchPending) {
        m_switchPending = false;
        switchScreen(m_pendingState);
    }
}

void ScreenManager::forgetOutgoing(Screen* screen)
{
    if (m_outgoingScreen == screen)
        m_outgoingScreen = nullptr;
}

void ScreenManager::update()
{
    if (Screen* s = current()) {
        m_updating = true;
        s->update();
        runPendingSwitch();
    }
    if (Screen* out = m_outgoingScreen) {
        m_updating = true;
        out->update();
        runPendingSwitch();
    }

    if (m_currentState != SCREEN_GAME || !game.m_player)
        return;
    Suspicion* suspicion = Suspicion::ofPlayer();
    // A level that is not a number does not compare as 100 or more.
    if (suspicion && suspicion->m_level >= 100.0f) {
        startLoseSequence();
        if (Suspicion* still = Suspicion::ofPlayer())
            still->m_level -= still->m_level;
    }
}

void ScreenManager::startLoseSequence()
{
    LevelManager* levels = game.m_levelManager;
    LevelInfo* info = levels ? levels->m_levelInfo : nullptr;
    if (!info) {
        // A body without a level to fade out of: end on the failure screen at once.
        if (levels)
            levels->unloadLevel(false);
        switchScreen(SCREEN_YOU_LOSE);
        return;
    }
    // The level fades out, plays the game-over video and ends on the failure screen.
    if (info->m_transitionContent)
        info->m_transitionContent->changeVideo("Content/Videos/GameOver.ogg", "losing clip");
    levels->transitionToNextLevel("lost");
}

void ScreenManager::clearInk()
{
    if (auto* play = dynamic_cast<Screen_Game*>(screen(SCREEN_GAME)))
        play->clearInk();
}

bool ScreenManager::isEmpty() const { return m_currentState == SCREEN_GAME; }

void ScreenManager::draw()
{
    if (!game.m_physicsManager || !game.m_physicsManager->m_bEnabled)
        return;
    if (m_outgoingScreen)
        m_outgoingScreen->draw();
    if (Screen* s = current())
        s->draw();
}

bool ScreenManager::isMouseVisible() const
{
    Screen* s = current();
    return s ? s->m_mouseVisible : true;
}

void ScreenManager::setScreenInfo(ScreenInfo* info)
{
    if (Screen* s = current())
        s->setScreenInfo(info);
}
