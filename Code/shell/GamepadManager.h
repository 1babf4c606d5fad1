/*
 * Gives the game a gamepad interface with one player and ids for buttons, sticks and triggers.
 * Every query reports nothing pressed and no stick or trigger deflection, and rumble requests are
 * dropped.
 */
#pragma once

enum eGamepadButton {
    BUTTON_UP = 0,
    BUTTON_DOWN = 1,
    BUTTON_LEFT = 2,
    BUTTON_RIGHT = 3,
    BUTTON_GRAB = 8,
    BUTTON_ARM_LIFT = 9,
    BUTTON_MODE = 10,
    BUTTON_PAUSE = 11,
};
enum eGamepadStick { STICK_LEFT_X = 0, STICK_LEFT_Y, STICK_RIGHT_X, STICK_RIGHT_Y };
enum eGamepadTrigger { TRIGGER_LEFT = 0, TRIGGER_RIGHT };
enum eGamepadPlayer { PLAYER_ONE = 0 };

// There is no gamepad on this platform: every query answers that nothing is pressed.
class GamepadManager {
public:
    GamepadManager() = default;
    virtual ~GamepadManager() = default;
    // Only update and the destructor are virtual, so a subclass can override update but none of
    // the queries.
    virtual void update(float deltaTime) {}
    bool onButtonDown(eGamepadButton, eGamepadPlayer = PLAYER_ONE) { return false; }
    bool isButtonDown(eGamepadButton, eGamepadPlayer = PLAYER_ONE) { return false; }
    float getStickValue(eGamepadStick, eGamepadPlayer = PLAYER_ONE) { return 0.f; }
    float getTriggerValue(eGamepadTrigger, eGamepadPlayer = PLAYER_ONE) { return 0.f; }
    bool onStickPressed(eGamepadStick, eGamepadPlayer = PLAYER_ONE) { return false; }
    void addRumble(float, float, eGamepadPlayer = PLAYER_ONE) {}
    void queueRumble(float, float, float, float, eGamepadPlayer = PLAYER_ONE) {}
};
