#pragma once
#include <irrlicht.h>

class MouseKeyboardManager;
class Kinect;

enum eControlDirection { CONTROL_UP = 0, CONTROL_DOWN, CONTROL_LEFT, CONTROL_RIGHT };
enum eFoot { FOOT_LEFT = 0, FOOT_RIGHT };

// The game's actions over mouse and keyboard. Everything that reacts to the
// player asks this, never the devices.
class InputManager {
public:
    MouseKeyboardManager* m_mouseKeyboard = nullptr;
    Kinect* m_kinect = nullptr;

    // Makes a new mouse manager the device's event receiver.
    explicit InputManager(irr::IrrlichtDevice* device);
    virtual ~InputManager();
    virtual void init();
    // Closes collection for the step and reads the cursor.
    virtual void endEventProcess();
    // Ages the states and opens collection after a drawn frame.
    virtual void startEventProcess();
    virtual void draw();
    void resetMouseBtns();

    bool isCollecting() const;

    bool isCameraControlled(int direction) const;
    bool onCameraReset() const;
    bool onDebugKeyDown(unsigned char key) const;
    bool onPausePressed() const;
    bool guiSelectorReleased(bool = false) const;
    bool guiSelectorPressed(bool = false) const;
    bool guiSelectorDown(bool = false) const;
    bool onGrabbing() const;
    bool isGrabbing() const;
    bool onSkipContent() const;
    // A skip under way: Escape or the left button down.
    bool isSkipContentDown() const;
    bool isFootControlled(int foot) const;
    bool onFootControlled(int foot) const;
    bool onModeSwitch() const;
    irr::core::vector2d<int> getCursorPosition() const;
    irr::core::vector3df getArmDisplacement() const;
    irr::core::vector3df getLegDisplacement() const;

    // Any of the control key codes: X11 reports the left and right keys.
    bool isControlDown() const;

protected:
    // For stand-ins in tests: no devices, but a depth camera that reports nothing.
    InputManager();
    // The foot rules over the two buttons' state (down, or pressed this step).
    bool footControl(int foot, bool left, bool right) const;
    irr::IrrlichtDevice* m_device = nullptr;
};
