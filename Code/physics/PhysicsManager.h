#pragma once

// The physics world and its stepping.
class PhysicsManager {
public:
    // Gates the frame loop: set from creation on.
    bool m_bEnabled = true;

    PhysicsManager();
    virtual ~PhysicsManager();
    virtual void UpdatePhysX();
};
