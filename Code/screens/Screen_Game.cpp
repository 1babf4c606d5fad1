/*
 * The in-play overlay. Each update reads the player's suspicion, and when the level rises it adds
 * a burst of ink blots, more for higher levels. Each blot is kept as a fading Splatter and also
 * handed to the ink layer. The layer and each blot fade in steps of 0.05 seconds, and faded blots
 * are removed one per frame. draw shows the suspicion display, then either the whole ink layer or
 * the blots one by one. The pause input switches to the pause screen.
 */
#include "screens/Screen_Game.h"
#include "screens/InkLayer.h"
#include "screens/ScreenDraw.h"
#include "screens/ScreenManager.h"
#include "levels/LevelManager.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "triggers/Suspicion.h"

#include <cstdlib>

using namespace irr;

namespace {
// rand() / 2^31: uniform in [0, 1).
float unitRandom() { return float(double(std::rand()) / 2147483648.0); }
}

// ---------------------------------------------------------------- splatter

Splatter::Splatter(video::ITexture* picture) : m_picture(picture)
{
    const core::dimension2du size = screens::sizeOf(picture);
    // The whole picture is the source; Init then picks a random place for it.
    m_sourceRect = core::recti(0, 0, s32(size.Width), s32(size.Height));
    Init();
}

void Splatter::Init()
{
    // Blot centres fall across the first 95% of the screen's width.
    const float fx = unitRandom() * 0.95f;
    // Blots in the middle columns stay in the top fifth, clear of the view's centre.
    const float fy = (double(fx) > 0.2 && double(fx) < 0.8) ? unitRandom() * 0.2f : unitRandom() * 0.95f;
    // Without a device the screen size is 0 by 0, and the blot is centred on the origin.
    core::dimension2du screen(0, 0);
    if (IrrlichtDevice* device = game.getDevice())
        screen = device->getVideoDriver()->getScreenSize();
    const float cx = float(screen.Width) * fx, cy = float(screen.Height) * fy;
    const s32 hw = m_sourceRect.getWidth() / 2, hh = m_sourceRect.getHeight() / 2;
    // A 200 by 100 picture centred at (800, 90) on a 1600 by 900 screen covers (700, 40) to (900,
    // 140).
    m_destRect = core::recti(s32(cx - float(hw)), s32(cy - float(hh)), s32(float(hw) + cx), s32(float(hh) + cy));
}

void Splatter::Update()
{
    m_fadeTimer += game.getDeltaTime();
    // Every 0.05 seconds the alpha drops by 5. Resetting the timer to zero drops any overshoot, so
    // there is at most one step per frame.
    if (double(m_fadeTimer) >= 0.05) {
        m_alpha -= 5;
        m_fadeTimer = 0.f;
    }
}

void Splatter::Draw() { screens::drawPicture(m_picture, m_destRect, m_alpha); }

// ---------------------------------------------------------------- game screen

Screen_Game::Screen_Game()
{
    m_splatPictures[0] = screens::loadPicture("Content/Screens/Objects/InkSplurt.png");
    m_splatPictures[1] = screens::loadPicture("Content/Screens/Objects/InkSplurt2.png");
    m_mouseVisible = false;
    // Without a device there is no ink layer, and blots are then drawn one by one.
    if (IrrlichtDevice* device = game.getDevice())
        m_inkLayer = new InkLayer(device->getVideoDriver());
}

Screen_Game::~Screen_Game()
{
    for (Splatter* s : m_splatters)
        delete s;
    delete m_inkLayer;
}

void Screen_Game::init()
{
    Screen::init();
    initNoTransition(TRANSITION_IN);
}

void Screen_Game::unload() { initNoTransition(TRANSITION_OUT); }

bool Screen_Game::handleInput()
{
    // Either the keyboard pause key or player one's pad pause button opens the pause screen.
    const bool pause = (game.m_inputManager && game.m_inputManager->onPausePressed()) ||
                       (game.m_gamepadManager && game.m_gamepadManager->onButtonDown(BUTTON_PAUSE, PLAYER_ONE));
    if (!pause)
        return true;
    screens::playSound(SOUND_PAPER_MENU);
    if (game.m_screenManager)
        game.m_screenManager->switchScreen(SCREEN_PAUSE);
    return false;
}

int Screen_Game::splatterCountFor(float x)
{
    // 0 and 10 give 1, 10.5 gives 2, and 95 or 150 give 10. A NaN level fails every comparison and
    // also gives 10.
    for (int n = 1; n < 10; ++n)
        if (x <= float(n * 10))
            return n;
    return 10;
}

void Screen_Game::determineSplatterCount()
{
    Suspicion* suspicion = Suspicion::ofPlayer();
    const int n = splatterCountFor(suspicion ? suspicion->m_level : 0.f);
    for (int i = 0; i < n; ++i) {
        // rand() is never negative, so r % 2 always picks one of the two pictures.
        const int r = std::rand();
        Splatter* s = new Splatter(m_splatPictures[r % 2]);
        m_splatters.push_back(s);
        // Each blot is kept in the list for fading and fallback drawing, and is also added to the
        // ink layer.
        if (m_inkLayer)
            m_inkLayer->add(s->m_picture, s->m_destRect);
    }
    // One sound plays for the whole burst, whatever its size.
    screens::playSound(SOUND_INK_SPLAT);
}

void Screen_Game::clearInk()
{
    for (Splatter* s : m_splatters)
        delete s;
    m_splatters.clear();
    if (m_inkLayer)
        m_inkLayer->clear();
}

void Screen_Game::update()
{
    if (m_transitionState != TRANSITION_OUT) {
        LevelManager* levels = game.m_levelManager;
        // Input is ignored while the level shows transition content or fades in or out.
        if (!levels || (!levels->m_showingTransitionContent && !levels->m_fadingOut && !levels->m_fadingIn))
            handleInput();

        Suspicion* suspicion = Suspicion::ofPlayer();
        // Resetting to zero each frame makes a missing suspicion read as 0.
        m_suspicion = 0.f;
        if (suspicion) {
            m_suspicion = suspicion->m_level;
            // The raised flag is cleared after one second of accumulated frame time.
            if (suspicion->m_raised) {
                m_flashTime += game.getDeltaTime();
                if (m_flashTime >= 1.0f) {
                    suspicion->m_raised = false;
                    m_flashTime = 0.f;
                }
            }
        }
        // Each frame with a higher level than the last frame adds a burst: a rise from 20 to 25
        // adds 3 blots, since 25 is at most 30.
        if (suspicion && m_suspicion > m_prevSuspicion)
            determineSplatterCount();

        if (m_inkLayer) {
            m_inkFadeTimer += game.getDeltaTime();
            if (double(m_inkFadeTimer) >= 0.05) {
                m_inkLayer->fadeStep();
                m_inkFadeTimer = 0.f;
            }
        }
        // Oldest first; at most one faded blot leaves per step, and those behind it wait.
        for (auto it = m_splatters.begin(); it != m_splatters.end(); ++it) {
            // A blot with alpha 1 or less is due for removal.
            if ((*it)->m_alpha > 1) {
                (*it)->Update();
                continue;
            }
            delete *it;
            // Erasing invalidates the iterator, so the loop has to stop here.
            m_splatters.erase(it);
            break;
        }
        // The level is stored only after the comparison, and is not updated during the fade-out.
        m_prevSuspicion = m_suspicion;
    }
    Screen::update();
}

void Screen_Game::draw()
{
    // Nothing is overlaid while the level shows transition content.
    if (game.m_levelManager && game.m_levelManager->m_showingTransitionContent)
        return;
    Suspicion* suspicion = Suspicion::ofPlayer();
    // Without a player body, neither the suspicion display nor the ink is drawn.
    if (!game.m_player)
        return;
    if (suspicion)
        suspicion->draw();
    // When the ink layer's draw returns true, the blots are not drawn again; otherwise each blot
    // draws itself at its own alpha.
    if (m_inkLayer && m_inkLayer->draw())
        return;
    for (Splatter* s : m_splatters)
        s->Draw();
}
