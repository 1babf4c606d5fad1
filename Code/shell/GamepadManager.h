#pragma once

// There is no gamepad on this platform: every query answers that nothing is pressed.
class GamepadManager {
public:
    GamepadManager() = default;
    virtual ~GamepadManager() = default;
    virtual void update(float deltaTime) {}
};
