#pragma once
#include <irrlicht.h>

class ISuspicionMeter;

// What the rest of the game needs of the player body.
class ITideBodyNode : public irr::scene::ISceneNode {
public:
    ITideBodyNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id = -1)
        : irr::scene::ISceneNode(parent, mgr, id) {}
    virtual ~ITideBodyNode() = default;
    // The character's horizontal forward direction.
    virtual irr::core::vector3df getForward() { return irr::core::vector3df(0, 0, 1); }
    // How opaque the player's parts are drawn (1 fully, 0 not at all).
    virtual irr::f32 getAlphaOverride() const { return 1.f; }
    // The body's suspicion meter; the contact report raises it.
    virtual ISuspicionMeter* getSuspicion() { return nullptr; }
    // 0 while the arms are out, 1 on the feet (a body without arms stays on its feet).
    virtual int getMode() const { return 1; }
    // Lets go of whatever the right arm holds.
    virtual void releaseGrabbed() {}
};
