#pragma once
#include <irrlicht.h>

// The depth-camera input. There is none on this platform: it never reports a
// walking hand.
class Kinect {
public:
    Kinect() = default;
    virtual ~Kinect() = default;
    virtual void PublicStartCapture() {}
    virtual void startUpdate() {}
    virtual void endUpdate(float deltaTime) {}
    virtual void draw(float deltaTime) {}
    bool leftHandWalking() { return false; }
    bool rightHandWalking() { return false; }
    float getLeftWalkingDistance() const { return 0.f; }
    float getRightWalkingDistance() const { return 0.f; }
    irr::core::vector3df getLeftHandVelocity() const { return irr::core::vector3df(0, 0, 0); }
    irr::core::vector3df getRightHandVelocity() const { return irr::core::vector3df(0, 0, 0); }
};
