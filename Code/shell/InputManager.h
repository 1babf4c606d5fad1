#pragma once
#include <irrlicht.h>

// Game input actions over the mouse and keyboard. For now a minimal event
// receiver that keeps collection open or closed around the logic step.
class InputManager : public irr::IEventReceiver {
public:
    explicit InputManager(irr::IrrlichtDevice* device);
    virtual ~InputManager();
    virtual void init();
    virtual bool OnEvent(const irr::SEvent& event) override;
    // Closes collection for the step and reads the cursor.
    virtual void endEventProcess();
    // Opens collection for the passes until the next step.
    virtual void startEventProcess();
    virtual void draw();

    bool isCollecting() const { return m_collecting; }

protected:
    InputManager() = default; // for stand-ins in tests
    irr::IrrlichtDevice* m_device = nullptr;
    bool m_collecting = false;
};
