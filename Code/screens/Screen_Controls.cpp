/*
 * Two screens that restart the level from its beginning through loadLevelFromStart. The controls
 * screen loads on its first update, counts further updates, and only then accepts the skip input,
 * which switches to play. Its drawing changes from the loading button to the continue button at
 * that point. The loading screen loads on its first update and asks for the game screen in the
 * same update.
 */
#include "screens/Screen_Controls.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Button.h"
#include "levels/LevelManager.h"
#include "shell/Game.h"

using namespace irr;

namespace {
void loadLevelFromStart()
{
    // Without a level manager nothing is loaded, but both screens still go on to play.
    if (game.m_levelManager)
        game.m_levelManager->restartLevel(true);
}
}

Screen_Controls::Screen_Controls()
{
    m_leftPicture = screens::loadPicture("content/Screens/Backgrounds/ControlsLeft.jpg");
    m_rightPicture = screens::loadPicture("content/Screens/Backgrounds/ControlsRight.jpg");
    const char* cont = "Content/Screens/Objects/ContinueBLK.png";
    const char* loading = "Content/Screens/Objects/Loading.png";
    // One picture serves all three states, so hover and focus look the same as the resting button.
    m_continueButton = new Screen_Button(0.335f, 0.9f, cont, cont, cont);
    m_loadingButton = new Screen_Button(0.15f, 0.9f, loading, loading, loading);
    m_background = screens::loadPicture("content/Screens/Backgrounds/Controls1600.jpg");
    m_mouseVisible = false;
}

Screen_Controls::~Screen_Controls()
{
    delete m_continueButton;
    delete m_loadingButton;
}

void Screen_Controls::init()
{
    Screen::init();
    // Resetting the counter at every opening makes the level load again each time the screen is
    // shown.
    m_stepCount = 1.f;
    m_ready = false;
    initNoTransition(TRANSITION_IN);
}

void Screen_Controls::update()
{
    // Update 1 loads and raises the count to 2, and updates 2 to 9 raise it to 10. From update 10
    // on, input is read and the continue button replaces the loading button.
    if (m_stepCount == 1.f) {
        loadLevelFromStart();
        m_stepCount += 1.f;
    } else if (m_stepCount < 10.f) {
        m_stepCount += 1.f;
    } else if (m_transitionState != TRANSITION_OUT) {
        handleInput();
        m_ready = true;
    }
    Screen::update();
}

bool Screen_Controls::handleInput()
{
    if (m_stepCount >= 2.f && screens::skipSeen()) {
        // The switch is asked for during this screen's update, so the screen manager holds it
        // until the update returns.
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(SCREEN_GAME);
        return false;
    }
    return true;
}

void Screen_Controls::draw()
{
    const s32 h = game.m_screenHeight;
    const s32 left = game.m_layoutLeft, right = game.m_layoutLeft + game.m_layoutWidth;
    // The side pictures keep their own width and sit against the band's edges.
    const s32 wl = s32(screens::sizeOf(m_leftPicture).Width);
    const s32 wr = s32(screens::sizeOf(m_rightPicture).Width);
    // Each side picture keeps its own pixel width and is stretched only in height. With the band
    // starting at 200 and a 300-wide left picture, that picture spans -100 to 200, partly off the
    // screen.
    screens::drawPicture(m_leftPicture, core::recti(left - wl, 0, left, h), m_alpha);
    screens::drawPicture(m_rightPicture, core::recti(right, 0, right + wr, h), m_alpha);
    Screen::draw();
    // The buttons are drawn without the screen's alpha.
    if (m_ready)
        m_continueButton->draw();
    else
        m_loadingButton->draw();
}

Screen_Loading::Screen_Loading() { m_background = screens::loadPicture("content/Screens/Backgrounds/Loading.png"); }

void Screen_Loading::init()
{
    Screen::init();
    m_pending = true;
    initNoTransition(TRANSITION_IN);
}

void Screen_Loading::update()
{
    // This runs on the first update only. Clearing the flag stops the level from loading again
    // while the deferred switch waits for the update to return.
    if (m_pending) {
        loadLevelFromStart();
        if (game.m_screenManager)
            game.m_screenManager->switchScreen(SCREEN_GAME);
        m_pending = false;
    }
    Screen::update();
}
