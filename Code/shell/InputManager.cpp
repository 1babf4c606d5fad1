#include "shell/InputManager.h"

InputManager::InputManager(irr::IrrlichtDevice* device) : m_device(device)
{
    if (m_device)
        m_device->setEventReceiver(this);
}

InputManager::~InputManager()
{
    if (m_device && m_device->getEventReceiver() == this)
        m_device->setEventReceiver(nullptr);
}

void InputManager::init() { m_collecting = true; }

bool InputManager::OnEvent(const irr::SEvent&) { return false; }

void InputManager::endEventProcess() { m_collecting = false; }

void InputManager::startEventProcess() { m_collecting = true; }

void InputManager::draw() {}
