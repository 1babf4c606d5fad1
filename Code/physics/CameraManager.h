#pragma once
#include "physics/kit/NxPhysics.h"

#include <irrlicht.h>

class ITideBodyNode;
class InputManager;

// The camera modes; the same numbers as ITideBodyNode::getMode.
enum eMode { MODE_ARMS = 0, MODE_FEET = 1 };

// The third-person camera that follows the player: behind and above the body
// in feet mode, close behind the right arm's tip in arms mode, or parked by a
// script. Ray casts keep it out of walls and static furniture.
class CameraManager {
public:
    irr::scene::ICameraSceneNode* m_camera = nullptr;
    irr::core::vector3df m_bodyForward;
    // The camera's horizontal forward reference, stored with x mirrored:
    // (-dx, 0, dz) for the direction (dx, dz) from camera to look-at point.
    irr::core::vector3df m_forward;
    irr::core::vector3df m_target;
    bool m_manualTurn = false;
    bool m_canMove = false;
    bool m_invertX = false;
    ITideBodyNode* m_followTarget = nullptr;
    irr::core::vector3df m_offset;
    irr::core::vector3df m_feetOffset;
    irr::core::vector3df m_armsOffset;
    int m_mode = MODE_ARMS;
    irr::core::vector3df m_side;
    irr::core::vector3df m_armLookOffset;
    InputManager* m_inputManager = nullptr;
    float m_followRate = 0.f;
    float m_blendDuration = 0.f;
    float m_blendTime = 0.f;
    bool m_isStatic = false;
    irr::core::vector3df m_staticPosition;
    irr::core::vector3df m_staticTarget;
    // The arms camera's hand of the last step and how long that step was: the
    // hand moves on after the camera, in the same frame.
    irr::core::vector3df m_lastHand;
    float m_lastHandStep = 0.f;

    CameraManager();
    virtual ~CameraManager();

    // A fresh camera node for the level's scene, and the level-start state.
    void initCameraSceneNode();
    // Follow this body (null: nobody), starting behind it.
    void setFollowTarget(ITideBodyNode* body);
    void switchMode(int mode);
    virtual void update(float deltaTime);
    // The scripted camera: move to position looking at target until made dynamic again.
    void makeCameraStatic(irr::core::vector3df position, irr::core::vector3df target);
    void makeCameraDynamic();
    // False while a foot is lifted: the feet camera stops turning.
    void setCanMove(bool canMove);
    // Horizontal unit vector from the look-at point towards the camera.
    irr::core::vector3df getCameraForward();
    irr::core::vector3df getCurrentForwardTarget();
    // The camera node's position; the sound listener sits between it and the player.
    virtual irr::core::vector3df getPosition() const;
    // Shapes the camera's rays stop at: static objects and dynamic advanced objects.
    static const NxU32 RayGroups = 129;
    static const NxU32 StaticGroups = 1;

    // Closest hit of those groups' shapes between the two points.
    bool castRay(NxVec3 from, NxVec3 to, NxRaycastHit& hit, NxU32 groups = RayGroups);

private:
    void handlePlayerInput(float dt);
    void playerInputLegs(float dt);
    void playerInputArms(float dt);
    void updateLegsCamera(float dt);
    void updateArmsCamera(float dt);
    void updateStaticCamera(float dt);
    void resetCurrForwardTarget(float dt);
    void cameraCollisionLegs(const irr::core::vector3df& body, irr::core::vector3df& desired);
    void cameraCollisionArms(irr::core::vector3df& desired);
    // Where the arms camera's rays start: open space over the body's shoulder.
    irr::core::vector3df armsAnchor() const;
    // Where the hand will be once this step's physics has moved it on.
    irr::core::vector3df handAfterStep(const irr::core::vector3df& hand, float dt);
    // Something of the room stands between `eye` and the hand.
    bool handHidden(const irr::core::vector3df& eye);
    // m_forward from the camera node's view direction.
    void forwardFromCamera();
    // The horizontal world direction the camera looks along (m_forward unmirrored).
    irr::core::vector3df viewDirection() const;
    // When something stands between `seen` and `position`, moves `position` to
    // just in front of it; nor may `position` lie beyond a wall at the height of
    // `seen`, even when the line between them passes over the wall's top.
    void keepInSight(const irr::core::vector3df& seen, irr::core::vector3df& position);
    bool cameraKey(int direction) const;
};
