#pragma once
#include "shell/engine/TideSceneNode.h"

#include <irrlicht.h>

class ISuspicionMeter;
class CameraManager;

// What the rest of the game needs of the player body. TideBody implements it;
// the neutral answers here serve the small stand-ins of tests and menus.
class ITideBodyNode : public TideSceneNode {
public:
    // The two control modes; the camera uses the same numbers.
    enum { MODE_ARMS = 0, MODE_FEET = 1 };

    ITideBodyNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id = -1)
        : TideSceneNode(parent, mgr, id) {}
    virtual ~ITideBodyNode() = default;

    // How opaque the player's parts are drawn (1 fully, 0.1 at the least).
    virtual irr::f32 getAlphaOverride() const { return 1.f; }
    // 0 arms mode, 1 feet mode.
    virtual int getMode() { return MODE_FEET; }
    virtual CameraManager* getCameraManager() { return nullptr; }
    // The character's horizontal forward direction (from the feet).
    virtual irr::core::vector3df getForward() { return irr::core::vector3df(0, 0, 1); }
    // The point the camera looks at: the right arm's tip in arms mode, above the torso otherwise.
    virtual irr::core::vector3df getTarget() { return getAbsolutePosition(); }
    // World position of the right arm's first segment.
    virtual irr::core::vector3df getArmStartPos() { return getAbsolutePosition(); }
    // The middle of what the right hand holds and the radius of a ball around
    // it (its own box's, however it is turned); false when it holds nothing.
    virtual bool getHeldBall(irr::core::vector3df& middle, irr::f32& radius) { return false; }
    // World position of right-arm segment (count - 1 - i).
    virtual irr::core::vector3df getArmSegPos(int i) { return getAbsolutePosition(); }
    // The body's suspicion meter; the contact report and trigger events raise it.
    virtual ISuspicionMeter* getSuspicion() { return nullptr; }
    virtual int getInkJetSubLevel() { return 0; }
    // The legs skip their upright force in their next step (limping).
    virtual void destabilizeBody() {}
    virtual bool isChangeDesired() { return false; }
    // Knocks the player over in feet mode.
    virtual void fall(const irr::core::vector3df& direction) {}
    virtual void canSwitchIntoFeetMode(bool allowed) {}
    virtual void canSwitchIntoArmsMode(bool allowed) {}
    virtual void canPlayerWalk(bool allowed) {}
    virtual void canPlayerGrab(bool allowed) {}
    // Ask for a mode switch unless already in that mode.
    virtual void forceFeetMode() {}
    virtual void forceArmsMode() {}
    // Let go of whatever the right arm holds.
    virtual void forceArmRelease() {}
    virtual void releaseGrabbed() {}
    virtual int getNumStaticBodyCollObjects() { return 0; }
};
