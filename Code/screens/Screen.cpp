/*
 * Runs the shared parts of every 2D screen: a fade that moves one alpha value up or down by
 * m_alphaStep, a background fitted to the window, and a Yes/No dialog drawn over the screen while
 * m_showConfirmation is set. init and unload start the fades, update advances them, and draw
 * applies the same alpha to the background, its bars and the dialog picture. The screen owns both
 * dialog buttons and deletes them with itself, and a Yes click runs doConfirmation before the
 * dialog closes.
 */
#include "screens/Screen.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Button.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

#include <cmath>

using namespace irr;

Screen::Screen()
{
    m_confirmPicture = screens::loadPicture("content/Screens/Backgrounds/AreYouSure.png");
    m_yesButton = new Screen_Button(0.38f, 0.55f, "Content/Screens/Buttons/Pause/YesBLK.png",
                                    "Content/Screens/Buttons/Pause/YesWHT.png", nullptr);
    m_noButton = new Screen_Button(0.48f, 0.55f, "Content/Screens/Buttons/Pause/NoBLK.png",
                                   "Content/Screens/Buttons/Pause/NoWHT.png", nullptr);
}

Screen::~Screen()
{
    delete m_yesButton;
    delete m_noButton;
}

void Screen::init() { initTransition(TRANSITION_IN); }

void Screen::unload() { initTransition(TRANSITION_OUT); }

void Screen::update()
{
    if (m_transitionState != TRANSITION_NONE)
        doTransition(eTransitionType(m_transitionState), game.getDeltaTime());
}

Screen::BackgroundPlace Screen::placeBackground(const core::dimension2du& size)
{
    BackgroundPlace place;
    const s32 h = game.m_screenHeight, w = game.m_screenWidth;
    // A 1600-wide picture fills the layout band exactly, with no bars.
    if (size.Width == 1600) {
        place.picture = core::recti(game.m_layoutLeft, 0, game.m_layoutLeft + game.m_layoutWidth, h);
        return place;
    }
    // The margin is counted in picture pixels and used as screen pixels.
    const s32 scaled = s32(f32(size.Height) * game.m_aspectRatio);
    // Example with an aspect ratio of 1.6: a 1800x1200 picture gives scaled 1920 and c = -60, so
    // the picture spans 60 to w-60 and both bars are valid and drawn. A 2048x1200 picture gives c
    // = 64, so the picture overhangs each side by 64 and the bars are inverted rectangles that
    // draw skips.
    const s32 c = (s32(size.Width) - scaled) / 2;
    place.bars = true;
    place.leftBar = core::recti(0, 0, -c, h);
    place.rightBar = core::recti(w + c, 0, w, h);
    place.picture = core::recti(-c, 0, w + c, h);
    return place;
}

core::recti Screen::placeDialog(const core::dimension2du& size)
{
    const u32 h = u32(game.m_screenHeight);
    const s32 left = s32(double(game.m_layoutLeft) + double(game.m_layoutWidth) * 0.35);
    const s32 top = s32(double(h) * 0.35);
    // The size is scaled by h/768 in integer arithmetic. At h = 1536 a 200x100 picture becomes
    // 400x200, and at h = 1200 it becomes 312x156 after truncation.
    return core::recti(left, top, s32(u32(left) + (h * size.Width) / 768u), s32(u32(top) + (h * size.Height) / 768u));
}

void Screen::draw()
{
    if (m_background) {
        BackgroundPlace place = placeBackground(m_background->getOriginalSize());
        if (place.bars) {
            // The bars take the picture's alpha, so they fade with it.
            const video::SColor black(u32(m_alpha) & 0xff, 0, 0, 0);
            if (place.leftBar.isValid())
                screens::fillRect(place.leftBar, black);
            if (place.rightBar.isValid())
                screens::fillRect(place.rightBar, black);
        }
        screens::drawPicture(m_background, place.picture, m_alpha);
    }
    if (m_showConfirmation)
        drawConfirmation();
}

void Screen::drawConfirmation()
{
    screens::drawPicture(m_confirmPicture, placeDialog(screens::sizeOf(m_confirmPicture)), m_alpha);
    if (m_yesButton)
        m_yesButton->draw();
    if (m_noButton)
        m_noButton->draw();
}

bool Screen::handleInput() { return true; }

void Screen::handleConfirmationInput()
{
    // Both buttons are checked in the same call. After either one acts, the dialog hides, that
    // button loses focus and hover, and the input manager's mouse buttons are reset.
    if (m_yesButton && m_yesButton->handleInput()) {
        doConfirmation();
        m_showConfirmation = false;
        m_yesButton->setFocus(false);
        m_yesButton->m_hovered = false;
        if (game.m_inputManager)
            game.m_inputManager->resetMouseBtns();
    }
    if (m_noButton && m_noButton->handleInput()) {
        m_showConfirmation = false;
        m_noButton->setFocus(false);
        m_noButton->m_hovered = false;
        if (game.m_inputManager)
            game.m_inputManager->resetMouseBtns();
    }
}

void Screen::setScreenInfo(ScreenInfo* info) { m_screenInfo = info; }

void Screen::doTransition(eTransitionType type, float seconds)
{
    m_stepTimer -= seconds;
    // Fading moves at most one step per 0.005 seconds of accumulated time. A NaN timer stays NaN,
    // so the fade never steps again.
    if (m_stepTimer > 0.f || std::isnan(m_stepTimer))
        return;
    m_stepTimer = 0.005f;
    if (type == TRANSITION_IN) {
        // From 50 in steps of 5, a fade in reaches 255 after 41 steps. From 255, a fade out
        // reaches 0 after 51.
        m_alpha += m_alphaStep;
        if (m_alpha >= 255) {
            m_alpha = 255;
            transitionDone(TRANSITION_IN);
        }
    } else {
        m_alpha -= m_alphaStep;
        if (m_alpha <= 0) {
            m_alpha = 0;
            transitionDone(type);
        }
    }
}

void Screen::transitionDone(eTransitionType type)
{
    // Only a finished fade out tells the screen manager to forget this screen as the outgoing one.
    if (type == TRANSITION_OUT && game.m_screenManager)
        game.m_screenManager->forgetOutgoing(this);
    m_transitionState = TRANSITION_NONE;
}

void Screen::initTransition(eTransitionType type)
{
    if (type == TRANSITION_IN) {
        m_alpha = 50;
        m_transitionState = TRANSITION_IN;
    } else if (type == TRANSITION_OUT) {
        m_alpha = 255;
        m_transitionState = TRANSITION_OUT;
    }
}

void Screen::initNoTransition(eTransitionType type)
{
    if (type == TRANSITION_IN) {
        m_alpha = 255;
        m_transitionState = TRANSITION_IN;
    } else if (type == TRANSITION_OUT) {
        m_alpha = 0;
        m_transitionState = TRANSITION_OUT;
    }
}

void Screen::doConfirmation() {}
