/*
 * Maps game actions onto MouseKeyboardManager states and onto the depth-camera object. The
 * constructor installs the mouse manager as the device's event receiver. startEventProcess and
 * endEventProcess forward to both devices and bracket each logic step, and the action queries read
 * the states fixed at endEventProcess. The foot, grab and pause queries combine the button states
 * with the Control keys and with the physics manager's enabled flag, read through the global game.
 */
#include "shell/InputManager.h"
#include "shell/Game.h"
#include "shell/Kinect.h"
#include "shell/MouseKeyboardManager.h"
#include "physics/PhysicsManager.h"

using namespace irr;

namespace {
const u8 kKeyForward = 0x57;   // W
const u8 kKeyBack = 0x53;      // S
const u8 kKeyLeft = 0x41;      // A
const u8 kKeyRight = 0x44;     // D
const u8 kKeyCamReset = 0x45;  // E
const u8 kKeyEscape = 0x1B;
const u8 kKeySpace = 0x20;
}

// The mouse manager is built even with a null device, but it only receives events when a device is
// there to install it.
InputManager::InputManager(IrrlichtDevice* device) : m_device(device)
{
    m_mouseKeyboard = new MouseKeyboardManager(device);
    m_kinect = new Kinect();
    if (m_device)
        m_device->setEventReceiver(m_mouseKeyboard);
}

InputManager::InputManager() : m_kinect(new Kinect()) {}

InputManager::~InputManager()
{
    // The device must not keep calling a receiver that is gone.
    if (m_device && m_mouseKeyboard && m_device->getEventReceiver() == m_mouseKeyboard)
        m_device->setEventReceiver(nullptr);
    delete m_mouseKeyboard;
    delete m_kinect;
}

void InputManager::init()
{
    m_mouseKeyboard->init();
    m_kinect->PublicStartCapture();
}

void InputManager::endEventProcess()
{
    m_mouseKeyboard->endEventProcess();
    m_kinect->endUpdate(game.getDeltaTime());
}

void InputManager::startEventProcess()
{
    m_mouseKeyboard->startEventProcess();
    m_kinect->startUpdate();
}

void InputManager::draw()
{
    m_mouseKeyboard->draw();
    m_kinect->draw(game.getDeltaTime());
}

void InputManager::resetMouseBtns() { m_mouseKeyboard->resetMouseBtns(); }

bool InputManager::isCollecting() const { return m_mouseKeyboard && !m_mouseKeyboard->m_closed; }

bool InputManager::isControlDown() const
{
    return m_mouseKeyboard->isKeyDown(KEY_CONTROL) || m_mouseKeyboard->isKeyDown(KEY_LCONTROL) ||
           m_mouseKeyboard->isKeyDown(KEY_RCONTROL);
}

bool InputManager::isCameraControlled(int direction) const
{
    // Indexed by eControlDirection: CONTROL_UP (0) reads the forward key and CONTROL_RIGHT (3) the
    // right key. Anything outside 0..3 returns false before the array is read.
    static const u8 keys[] = {kKeyForward, kKeyBack, kKeyLeft, kKeyRight};
    if (direction < CONTROL_UP || direction > CONTROL_RIGHT)
        return false;
    return m_mouseKeyboard->isKeyDown(keys[direction]);
}

bool InputManager::onCameraReset() const { return m_mouseKeyboard->onKeyDown(kKeyCamReset); }

bool InputManager::onDebugKeyDown(unsigned char key) const { return m_mouseKeyboard->onKeyDown(key); }

bool InputManager::onPausePressed() const
{
    // Escape pauses only while physics runs; in menus, or with no physics manager, it does nothing
    // here.
    return m_mouseKeyboard->onKeyDown(kKeyEscape) && game.m_physicsManager &&
           game.m_physicsManager->m_bEnabled;
}

bool InputManager::guiSelectorReleased(bool) const { return m_mouseKeyboard->leftMouseReleased(); }

bool InputManager::guiSelectorPressed(bool) const { return m_mouseKeyboard->leftMousePressed(); }

bool InputManager::guiSelectorDown(bool) const { return m_mouseKeyboard->leftMouseDown(); }

// A left click with Control down lifts the right foot (see footControl), so it is not a grab.
bool InputManager::onGrabbing() const { return m_mouseKeyboard->leftMousePressed() && !isControlDown(); }

bool InputManager::isGrabbing() const { return m_mouseKeyboard->leftMouseDown() && !isControlDown(); }

bool InputManager::onSkipContent() const
{
    // A skip fires when Escape is released or the left button is pressed, so holding Escape alone
    // does not skip until it comes up.
    return m_mouseKeyboard->onKeyUp(kKeyEscape) || m_mouseKeyboard->leftMousePressed();
}

bool InputManager::isSkipContentDown() const
{
    return m_mouseKeyboard->isKeyDown(kKeyEscape) || m_mouseKeyboard->leftMouseDown();
}

bool InputManager::footControl(int foot, bool left, bool right) const
{
    // Left foot: the left button without Control. Right foot: the right button, or the left button
    // with Control. Example: with Control held and the left button down, FOOT_LEFT gives false and
    // FOOT_RIGHT gives true.
    if (foot == FOOT_LEFT)
        return (left && !isControlDown()) || m_kinect->leftHandWalking();
    if (foot == FOOT_RIGHT)
        return right || (left && isControlDown()) || m_kinect->rightHandWalking();
    return false;
}

bool InputManager::isFootControlled(int foot) const
{
    return footControl(foot, m_mouseKeyboard->leftMouseDown(), m_mouseKeyboard->rightMouseDown());
}

bool InputManager::onFootControlled(int foot) const
{
    // Control only has to be down, not pressed, for the left button to lift the right foot.
    return footControl(foot, m_mouseKeyboard->leftMousePressed(), m_mouseKeyboard->rightMousePressed());
}

bool InputManager::onModeSwitch() const
{
    return m_mouseKeyboard->onKeyDown(kKeySpace) || m_mouseKeyboard->middleMousePressed();
}

core::vector2d<int> InputManager::getCursorPosition() const
{
    return core::vector2d<int>(m_mouseKeyboard->mouseX(), m_mouseKeyboard->mouseY());
}

core::vector3df InputManager::getArmDisplacement() const
{
    const MouseKeyboardManager& mk = *m_mouseKeyboard;
    // Previous minus current: moving the cursor 5 pixels right gives dx = -5.
    f32 dx = f32(mk.prevMouseX()) - f32(mk.mouseX());
    f32 dy = f32(mk.prevMouseY()) - f32(mk.mouseY());
    // With a button held the vertical motion lifts the arm instead of pushing it.
    if (mk.rightMouseDown() || mk.leftMouseDown())
        return core::vector3df(dx, dy, 0.f);
    // With no button held, vertical motion goes to z: moving the cursor up 3 pixels (Y shrinks by
    // 3) gives z = +3.
    return core::vector3df(dx, 0.f, dy);
}

core::vector3df InputManager::getLegDisplacement() const
{
    const MouseKeyboardManager& mk = *m_mouseKeyboard;
    m_kinect->leftHandWalking();
    m_kinect->rightHandWalking();
    // Unlike the arm, x here is current minus previous, so moving right gives +x, and moving up
    // still gives +z.
    return core::vector3df(f32(mk.mouseX()) - f32(mk.prevMouseX()), 0.f,
                           f32(mk.prevMouseY()) - f32(mk.mouseY()));
}
