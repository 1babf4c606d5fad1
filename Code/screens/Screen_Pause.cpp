#include "screens/Screen_Pause.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

Screen_Pause::Screen_Pause()
{
    m_alphaStep = 15;
    m_stepTimer = 0.1f;
}

void Screen_Pause::update()
{
    if (m_transitionState != TRANSITION_OUT)
        handleInput();
    Screen::update();
}

bool Screen_Pause::handleInput()
{
    if (!game.m_inputManager || !game.m_inputManager->onPausePressed())
        return true;
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_GAME);
    return false;
}
