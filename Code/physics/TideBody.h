#pragma once
#include "physics/ITideBodyNode.h"
#include "physics/kit/NxPhysics.h"

#include <irrlicht.h>

class CameraManager;
class InputManager;
class GamepadManager;
class PlayerArms;
class TideLegs;
class Suspicion;

// The player character's root node: the torso (a physics box and two copies of
// its mesh), the arms, the legs and the suspicion meter. It holds the control
// mode, feet or arms, and carries out the switch between them in a step whose
// physics results were fetched, so the parts never rebuild their bodies while
// the world may still be stepping.
class TideBody : public ITideBodyNode {
public:
    NxActor* m_torsoActor = nullptr;
    // The drawn torso and a depth-only copy; both hang under the scene root.
    irr::scene::IAnimatedMeshSceneNode* m_torsoMesh = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_torsoDepthMesh = nullptr;
    int m_inkJetSubLevel = 0;
    CameraManager* m_cameraManager = nullptr;
    irr::video::SMaterial m_material;
    irr::core::aabbox3df m_boundingBox{-1, -1, -1, 1, 1, 1};
    PlayerArms* m_arms = nullptr;
    TideLegs* m_legs = nullptr;
    int m_mode = MODE_FEET;
    InputManager* m_inputManager = nullptr;
    GamepadManager* m_gamepadManager = nullptr;
    Suspicion* m_suspicion = nullptr;
    float m_alphaOverride = 1.f;
    bool m_canSwitchIntoArmsMode = true;
    bool m_canSwitchIntoFeetMode = true;
    bool m_changeDesired = false;

    // Rotation in degrees. Callers pass the scene root (or the factory's parent) and id -1.
    TideBody(const irr::core::vector3df& position, const irr::core::vector3df& rotation,
             irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager, irr::s32 id = -1);
    ~TideBody() override;

    // The torso's half extents, and how far above the spawn point its bottom face starts.
    static const NxVec3 TorsoHalfExtents;
    static const float TorsoLift;
    static const char* const TorsoMeshFile;
    static const char* const TorsoTextureFile;

    irr::f32 getAlphaOverride() const override { return m_alphaOverride; }
    int getMode() override { return m_mode; }
    CameraManager* getCameraManager() override { return m_cameraManager; }
    irr::core::vector3df getForward() override;
    irr::core::vector3df getTarget() override;
    irr::core::vector3df getArmStartPos() override;
    bool getHeldBall(irr::core::vector3df& middle, irr::f32& radius) override;
    irr::core::vector3df getArmSegPos(int i) override;
    ISuspicionMeter* getSuspicion() override;
    int getInkJetSubLevel() override { return m_inkJetSubLevel; }
    void destabilizeBody() override;
    bool isChangeDesired() override { return m_changeDesired; }
    void fall(const irr::core::vector3df& direction) override;
    void canSwitchIntoFeetMode(bool allowed) override { m_canSwitchIntoFeetMode = allowed; }
    void canSwitchIntoArmsMode(bool allowed) override { m_canSwitchIntoArmsMode = allowed; }
    void canPlayerWalk(bool allowed) override;
    void canPlayerGrab(bool allowed) override;
    void forceFeetMode() override;
    void forceArmsMode() override;
    void forceArmRelease() override;
    void releaseGrabbed() override;
    int getNumStaticBodyCollObjects() override { return 0; }

    // One step: follow the torso, step arms and legs, switch modes, fade.
    void update(float dt);
    // Arms mode into feet mode.
    void handleArmsInput();
    // Feet mode into arms mode.
    void handleLegsInput();

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_boundingBox; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return m_material; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;

protected:
    void onLogicStep(irr::u32 timeMs) override;

private:
    void createTorso(const irr::core::vector3df& position, irr::scene::ISceneManager* sceneManager);
    void setupTorsoMesh(irr::scene::ISceneManager* sceneManager);
    // The arms, starting at the two shoulder points; null until the arms are part of the game.
    PlayerArms* createArms(const NxVec3& leftStart, const NxVec3& rightStart);
    void setTorsoMaterialType(irr::s32 type);
};
