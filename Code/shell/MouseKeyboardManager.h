#pragma once
#include <irrlicht.h>

// The device's event receiver: turns key and mouse events into per-step states
// and reads the cursor once per logic step, re-centring it near the window edges
// so mouse motion never runs out.
class MouseKeyboardManager : public irr::IEventReceiver {
public:
    // Key and button states. A tap (down and up again before the step that reads
    // it) must not be lost: it reads as pressed, down and released for one step.
    enum { STATE_UP = 0, STATE_HELD = 1, STATE_PRESSED = 2, STATE_RELEASED = 3, STATE_TAPPED = 4 };
    static const int KEY_COUNT = irr::KEY_KEY_CODES_COUNT;

    irr::u32 m_leftButton = STATE_UP;
    irr::u32 m_middleButton = STATE_UP;
    irr::u32 m_rightButton = STATE_UP;
    irr::u32 m_keys[KEY_COUNT] = {};
    static_assert(KEY_COUNT > 255, "every 8-bit key code has its slot");
    irr::gui::ICursorControl* m_cursor = nullptr;
    irr::s32 m_mouseX = 0, m_mouseY = 0;
    irr::s32 m_prevMouseX = 0, m_prevMouseY = 0;
    bool m_closed = false;

    explicit MouseKeyboardManager(irr::IrrlichtDevice* device);
    virtual ~MouseKeyboardManager() = default;

    bool OnEvent(const irr::SEvent& event) override;

    virtual void init();
    // Ages the states and opens collection (after a drawn frame).
    virtual void startEventProcess();
    // Closes collection and reads the cursor (at the start of a logic step).
    virtual void endEventProcess();
    virtual void draw();
    void resetMouseBtns();

    bool leftMouseDown() const { return isDown(m_leftButton); }
    bool leftMousePressed() const { return isPressed(m_leftButton); }
    bool leftMouseReleased() const { return isReleased(m_leftButton); }
    bool rightMouseDown() const { return isDown(m_rightButton); }
    bool rightMousePressed() const { return isPressed(m_rightButton); }
    bool middleMousePressed() const { return isPressed(m_middleButton); }

    bool isKeyDown(irr::u8 key) const { return isDown(m_keys[key]); }
    bool onKeyDown(irr::u8 key) const { return isPressed(m_keys[key]); }
    bool onKeyUp(irr::u8 key) const { return isReleased(m_keys[key]); }

    irr::s32 mouseX() const { return m_mouseX; }
    irr::s32 mouseY() const { return m_mouseY; }
    irr::s32 prevMouseX() const { return m_prevMouseX; }
    irr::s32 prevMouseY() const { return m_prevMouseY; }

protected:
    MouseKeyboardManager() = default; // for stand-ins in tests
    static bool isDown(irr::u32 state)
    {
        return state == STATE_HELD || state == STATE_PRESSED || state == STATE_TAPPED;
    }
    static bool isPressed(irr::u32 state) { return state == STATE_PRESSED || state == STATE_TAPPED; }
    static bool isReleased(irr::u32 state) { return state == STATE_RELEASED || state == STATE_TAPPED; }
    void age();

    irr::IrrlichtDevice* m_device = nullptr;
    // Set by startEventProcess; when a step begins without it no frame was
    // drawn, and the step ages the states itself so a press lasts one step.
    bool m_agedSinceStep = false;
    // After the cursor was moved to the centre, the next step measures its
    // motion from there rather than from the edge it was read at.
    bool m_recentred = false;
    irr::s32 m_recentreX = 0, m_recentreY = 0;
    bool m_pointerMissing = false;
};
