#include "screens/Screen_Main.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "levels/LevelManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

using namespace irr;

Screen_Main::Screen_Main() {}

void Screen_Main::init()
{
    // Whatever was played goes; the menu opens at once, without a fade.
    if (game.m_levelManager)
        game.m_levelManager->unloadLevel(true);
    m_showConfirmation = false;
    Screen::init();
    initNoTransition(TRANSITION_IN);
}

void Screen_Main::update()
{
    if (m_transitionState != TRANSITION_OUT)
        handleInput();
    Screen::update();
}

bool Screen_Main::handleInput()
{
    if (!game.m_inputManager || !game.m_inputManager->onSkipContent())
        return true;
    if (game.m_levelManager)
        game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    if (game.m_config && game.m_config->m_attributes)
        game.m_config->m_attributes->setAttribute("NewGame", true);
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_OPENING_VIDEO);
    return false;
}

void Screen_Main::draw()
{
    IrrlichtDevice* device = game.getDevice();
    gui::IGUIFont* font = device ? device->getGUIEnvironment()->getSkin()->getFont() : nullptr;
    if (font)
        font->draw(L"Tidelin - click to start a new game",
                   core::recti(0, game.m_screenHeight / 2 - 20, game.m_screenWidth, game.m_screenHeight / 2 + 20),
                   video::SColor(255, 230, 230, 230), true, true);
    Screen::draw();
}
