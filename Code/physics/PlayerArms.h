#pragma once
// What the player body asks of its arms (TideArms). The body owns the arms,
// steps them and switches them with the mode; the camera reads their tip and
// segments through the body.
#include "physics/kit/NxFoundation.h"

class PlayerArms {
public:
    virtual ~PlayerArms() = default;
    virtual void update(float dt) = 0;
    // True in arms mode.
    virtual void setActive(bool active) = 0;
    virtual NxVec3 getRightArmTipPosition() = 0;
    // World position of the right arm's first segment.
    virtual NxVec3 getRightArmStartPosition() = 0;
    virtual int getRightArmSegmentCount() = 0;
    // World position of right-arm segment i, counted from the torso.
    virtual NxVec3 getRightArmSegmentPosition(int i) = 0;
    // Allows or forbids grabbing; a pending grab is dropped either way.
    virtual void setCanGrab(bool allowed) = 0;
    // Lets go of whatever the right arm holds.
    virtual void forceReleaseRightArm() = 0;
    // What the right hand holds (tied to it), or null.
    virtual NxActor* getHeldActor() { return nullptr; }
};
