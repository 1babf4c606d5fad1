#include "shell/MouseKeyboardManager.h"
#include "shell/Game.h"
#include "physics/PhysicsManager.h"
#include "screens/ScreenManager.h"

#include <cstring>
#include <type_traits>

using namespace irr;

namespace {
const char* const kPointerPicture = "Content/Models/House/Particles/pointer.png";

// Key down: held stays held, anything else becomes pressed.
void keyDown(u32& state)
{
    if (state != MouseKeyboardManager::STATE_HELD)
        state = MouseKeyboardManager::STATE_PRESSED;
}

// Button down: a button already down is held, otherwise it was just pressed.
void buttonDown(u32& state)
{
    if (state == MouseKeyboardManager::STATE_HELD || state == MouseKeyboardManager::STATE_PRESSED)
        state = MouseKeyboardManager::STATE_HELD;
    else
        state = MouseKeyboardManager::STATE_PRESSED;
}

// Key or button up: an up state ignores it; a press not yet read by a step
// becomes a tap, so the step still sees it; anything else is released.
void goUp(u32& state)
{
    if (state == MouseKeyboardManager::STATE_PRESSED || state == MouseKeyboardManager::STATE_TAPPED)
        state = MouseKeyboardManager::STATE_TAPPED;
    else if (state != MouseKeyboardManager::STATE_UP)
        state = MouseKeyboardManager::STATE_RELEASED;
}

void ageState(u32& state)
{
    if (state == MouseKeyboardManager::STATE_PRESSED)
        state = MouseKeyboardManager::STATE_HELD;
    else if (state == MouseKeyboardManager::STATE_RELEASED || state == MouseKeyboardManager::STATE_TAPPED)
        state = MouseKeyboardManager::STATE_UP;
}
}

MouseKeyboardManager::MouseKeyboardManager(IrrlichtDevice* device) : m_device(device) {}

bool MouseKeyboardManager::OnEvent(const SEvent& event)
{
    if (m_closed)
        return false;
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        // Read as raw bytes: an X key code past the engine's table is no valid
        // enumeration value, and loading it as one is undefined.
        std::underlying_type<EKEY_CODE>::type raw;
        std::memcpy(&raw, &event.KeyInput.Key, sizeof raw);
        const unsigned key = unsigned(raw);
        if (key >= unsigned(KEY_COUNT))
            return false;
        if (event.KeyInput.PressedDown)
            keyDown(m_keys[key]);
        else
            goUp(m_keys[key]);
    } else if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN: buttonDown(m_leftButton); break;
        case EMIE_RMOUSE_PRESSED_DOWN: buttonDown(m_rightButton); break;
        case EMIE_MMOUSE_PRESSED_DOWN: buttonDown(m_middleButton); break;
        case EMIE_LMOUSE_LEFT_UP: goUp(m_leftButton); break;
        case EMIE_RMOUSE_LEFT_UP: goUp(m_rightButton); break;
        case EMIE_MMOUSE_LEFT_UP: goUp(m_middleButton); break;
        default: break;
        }
    }
    return false;
}

void MouseKeyboardManager::init()
{
    for (u32& k : m_keys)
        k = STATE_UP;
    m_leftButton = m_middleButton = m_rightButton = STATE_UP;
    m_mouseX = m_mouseY = m_prevMouseX = m_prevMouseY = 0;
    m_recentred = false;
    m_closed = false;
    m_agedSinceStep = true;
    m_cursor = m_device ? m_device->getCursorControl() : nullptr;
    if (m_cursor)
        m_cursor->setVisible(false);
}

void MouseKeyboardManager::age()
{
    for (u32& k : m_keys)
        ageState(k);
    ageState(m_leftButton);
    ageState(m_middleButton);
    ageState(m_rightButton);
}

void MouseKeyboardManager::startEventProcess()
{
    m_closed = false;
    age();
    m_agedSinceStep = true;
}

void MouseKeyboardManager::endEventProcess()
{
    // A step with no drawn frame before it still ages the states, so a press
    // reads as pressed for one step only, not for as long as drawing stalls.
    if (!m_agedSinceStep)
        age();
    m_agedSinceStep = false;
    m_closed = true;
    if (!m_cursor)
        return;

    core::position2df rel = m_cursor->getRelativePosition();
    core::position2di pos = m_cursor->getPosition();
    // X11 reports the cursor in window pixels in full screen too: no mirroring.

    // This step's motion is measured from the last reading, or from the centre
    // when the cursor was moved there after it.
    if (m_recentred) {
        m_prevMouseX = m_recentreX;
        m_prevMouseY = m_recentreY;
        m_recentred = false;
    } else {
        m_prevMouseX = m_mouseX;
        m_prevMouseY = m_mouseY;
    }
    m_mouseX = pos.X;
    m_mouseY = pos.Y;

    bool nearEdge = rel.X < 0.1f || rel.X > 0.9f || rel.Y < 0.1f || rel.Y > 0.9f;
    if (!nearEdge)
        return;
    bool unfocusedWindow = m_device && !m_device->isWindowFocused() && !game.m_fullscreen;
    bool menuMouse = game.m_screenManager && game.m_screenManager->isMouseVisible();
    if (menuMouse || unfocusedWindow)
        return;
    if (game.m_physicsManager && game.m_physicsManager->m_bEnabled) {
        m_cursor->setPosition(0.5f, 0.5f);
        m_cursor->setVisible(false);
        core::position2di centre = m_cursor->getPosition();
        m_recentred = true;
        m_recentreX = centre.X;
        m_recentreY = centre.Y;
    }
}

void MouseKeyboardManager::draw()
{
    if (!game.m_screenManager || !game.m_screenManager->isMouseVisible())
        return;
    if (!m_device || !m_cursor || m_pointerMissing)
        return;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    // The texture cache keeps the picture; a missing one is asked for once only.
    video::ITexture* pointer = driver->getTexture(kPointerPicture);
    if (!pointer) {
        m_pointerMissing = true;
        return;
    }
    core::dimension2du size = pointer->getOriginalSize();
    core::position2di pos = m_cursor->getPosition();
    driver->draw2DImage(pointer, pos, core::recti(0, 2, s32(size.Width), s32(size.Height)), nullptr,
                        video::SColor(255, 255, 255, 255), true);
}

void MouseKeyboardManager::resetMouseBtns()
{
    m_leftButton = m_middleButton = m_rightButton = STATE_UP;
}
