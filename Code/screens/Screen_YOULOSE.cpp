/*
 * Runs the lost-level screen: the constructor builds three buttons once, init resets them on every
 * visit, update polls them, and draw paints them over the screen's background. A chosen button may
 * ask the level manager to restart the level, and then it asks the screen manager for the next
 * screen.
 */
#include "screens/Screen_YOULOSE.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Button.h"
#include "levels/LevelManager.h"
#include "shell/Game.h"

Screen_YOULOSE::Screen_YOULOSE()
{
    m_restartButton = new Screen_Button(0.03f, 0.85f, "Content/Screens/Buttons/Failure/RestartWHT.png",
                                        "Content/Screens/Buttons/Failure/RestartBLK.png",
                                        "Content/Screens/Buttons/Failure/RestartBLK.png");
    m_mainMenuButton = new Screen_Button(0.78f, 0.85f, "Content/Screens/Buttons/Failure/MainMenWHT.png",
                                         "Content/Screens/Buttons/Failure/MainMenuBLK.png",
                                         "Content/Screens/Buttons/Failure/MainMenuBLK.png");
    m_continueButton = new Screen_Button(0.4f, 0.85f, "Content/Screens/Buttons/Failure/ContinueWHT.png",
                                         "Content/Screens/Buttons/Failure/ContinueBLK.png",
                                         "Content/Screens/Buttons/Failure/ContinueBLK.png");
    m_background = screens::loadPicture("content/Screens/Backgrounds/Failure/Failure.png");
}

Screen_YOULOSE::~Screen_YOULOSE()
{
    delete m_restartButton;
    delete m_mainMenuButton;
    delete m_continueButton;
}

void Screen_YOULOSE::init()
{
    // A button clicked on an earlier visit kept its selected picture, and with
    // the pointer over another one two buttons looked chosen.
    for (Screen_Button* b : {m_restartButton, m_mainMenuButton, m_continueButton}) {
        b->setFocus(false);
        b->m_hovered = false;
    }
    Screen::init();
}

void Screen_YOULOSE::update()
{
    // There is no polling while the screen fades out, so a click during the fade starts no second
    // screen switch.
    if (m_transitionState != TRANSITION_OUT)
        handleInput();
    Screen::update();
}

bool Screen_YOULOSE::handleInput()
{
    // The buttons are tested in the order Restart, Main Menu, Continue, and the first one that
    // reports a click acts. The method returns false once a button has acted and true when none
    // did. A missing manager only skips its own step.
    ScreenManager* screens = game.m_screenManager;
    LevelManager* levels = game.m_levelManager;
    if (m_restartButton->handleInput()) {
        if (levels)
            levels->restartLevel(true);
        if (screens)
            screens->switchScreen(SCREEN_GAME);
        return false;
    }
    if (m_mainMenuButton->handleInput()) {
        if (screens)
            screens->switchScreen(SCREEN_MAIN);
        return false;
    }
    if (m_continueButton->handleInput()) {
        // Continue differs from Restart only in the false it passes to restartLevel.
        if (levels)
            levels->restartLevel(false);
        if (screens)
            screens->switchScreen(SCREEN_GAME);
        return false;
    }
    return true;
}

void Screen_YOULOSE::draw()
{
    // The base draw comes first so the buttons are painted on top of the background.
    Screen::draw();
    m_restartButton->draw();
    m_mainMenuButton->draw();
    m_continueButton->draw();
}
