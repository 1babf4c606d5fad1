#pragma once

// The third-person camera that follows the player.
class CameraManager {
public:
    CameraManager();
    virtual ~CameraManager();
    virtual void update(float deltaTime);
};
