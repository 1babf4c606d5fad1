#include "screens/Screen_Credits.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

Screen_Credits::Screen_Credits() { m_mouseVisible = false; }

void Screen_Credits::init()
{
    Screen::init();
    initNoTransition(TRANSITION_IN);
}

void Screen_Credits::unload() { initNoTransition(TRANSITION_OUT); }

void Screen_Credits::update()
{
    if (m_transitionState != TRANSITION_OUT)
        handleInput();
    Screen::update();
}

bool Screen_Credits::handleInput()
{
    if (!game.m_inputManager || !game.m_inputManager->onPausePressed())
        return true;
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_MAIN);
    return false;
}
