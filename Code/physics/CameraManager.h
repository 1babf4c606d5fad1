#pragma once
#include <irrlicht.h>

// The third-person camera that follows the player.
class CameraManager {
public:
    CameraManager();
    virtual ~CameraManager();
    virtual void update(float deltaTime);
    // The camera node's position; the sound listener sits between it and the player.
    virtual irr::core::vector3df getPosition() const { return irr::core::vector3df(0, 0, 0); }
};
