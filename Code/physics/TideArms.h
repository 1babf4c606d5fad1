#pragma once
#include "physics/ContactTargets.h"
#include "physics/PlayerArms.h"
#include "physics/kit/NxPhysics.h"
#include "render/RenderSeams.h"
#include "shell/engine/TideSceneNode.h"

#include <irrlicht.h>
#include <utility>
#include <vector>

class TideBody;
class InputManager;
class GuidanceTrigger;
class PhysicsObject;

// The player's two arms: chains of capsules on ball joints hanging from the
// torso, each drawn by a skinned mesh whose bones are laid onto the capsules.
// Each arm has a short chain (feet mode) and a long one (arms mode): the long
// one is the short one plus extension segments that hang without collision and
// almost without mass while the arm is short. In arms mode the mouse steers the
// right arm's tip, which finds, pulls toward and grabs level objects.
// The body owns the arms; they are in no scene graph, and their actors carry
// them as user data so contacts know an arm.
class TideArms : public TideSceneNode, public PlayerArms, public ArmsContact, public IShadedArms {
public:
    static const char* const ShortMeshFile;
    static const char* const LongMeshFile;
    static const char* const TextureFile;
    static const char* const InkTextureFile;

    int m_grabCount = 0;
    float m_grabWindow = 0.5f;
    float m_rumbleWindow = 0.5f;
    irr::core::aabbox3df m_boundingBox{-1, -1, -1, 1, 1, 1};
    irr::video::SMaterial m_material;
    int m_segmentCount = 0;
    int m_longSegmentCount = 0;
    int m_shortSegmentCount = 0;
    float m_segmentLength = 0.f;
    int m_chainJointCount = 0;
    std::vector<NxJoint*> m_grabJoints;
    std::vector<NxActor*> m_leftSegments, m_rightSegments;
    std::vector<NxJoint*> m_leftJoints, m_rightJoints;
    irr::scene::IAnimatedMeshSceneNode* m_leftShortMesh = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_rightShortMesh = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_rightLongMesh = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_leftLongMesh = nullptr;
    TideBody* m_owner = nullptr;
    PhysicsObject* m_target = nullptr;
    // What glowed as the left button went down, or first while it is down, for
    // as long as it stays down; only compared, never followed.
    PhysicsObject* m_pressTarget = nullptr;
    bool m_active = false;
    bool m_waitForGrabRelease = false;
    bool m_searchTargets = true;
    InputManager* m_inputManager = nullptr;
    NxVec3 m_forward, m_side;
    NxVec3 m_tipPosition;
    GuidanceTrigger* m_guideTrigger = nullptr;
    irr::scene::IParticleSystemSceneNode* m_inkNode = nullptr;
    irr::scene::IParticleEmitter* m_inkMovingEmitter = nullptr;
    irr::scene::IParticleEmitter* m_inkRestingEmitter = nullptr;
    NxVec3 m_inkLastPosition;
    NxActor* m_inkActor = nullptr;
    NxActor* m_tipActor = nullptr;
    bool m_canGrab = true;
    // How far the tip reaches from the right arm's first segment: the chain's
    // length as built. The steering never drives the tip past it.
    float m_reach = 0.f;
    // How long the mouse has been still in arms mode, and how the arm, the
    // torso and what the hand holds moved when it stopped.
    float m_stillSeconds = 1e9f;
    std::vector<std::pair<NxActor*, NxVec3>> m_motionAtStop;
    std::pair<NxActor*, NxVec3> m_heldAtStop{nullptr, NxVec3(0, 0, 0)};

    // The body passes its torso position plus (-0.23, 1.5, 0) and (0.23, 1.5, 0).
    TideArms(TideBody* body, InputManager* input, const NxVec3& leftStart, const NxVec3& rightStart,
             irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager, irr::s32 id);
    ~TideArms() override;

    // True once both chains were built (a missing or too small mesh builds none).
    bool isBuilt() const { return m_tipActor != nullptr; }

    // PlayerArms
    void update(float dt) override;
    void setActive(bool on) override;
    NxVec3 getRightArmTipPosition() override;
    NxVec3 getRightArmStartPosition() override;
    int getRightArmSegmentCount() override { return m_segmentCount; }
    NxVec3 getRightArmSegmentPosition(int i) override;
    void setCanGrab(bool allowed) override;
    void forceReleaseRightArm() override;
    NxActor* getHeldActor() override;

    // ArmsContact
    NxActor* getRightArmTarget() override;

    // IShadedArms
    bool isShadedGrabbing() const override { return m_grabRequested; }

    // Steering (one step in arms mode).
    void handlePlayerInput(float dt);
    void mouseControlVelocity(NxVec3& displacement, NxVec3& velocity, const float& k);
    void adjustTipMovementRightArm(NxVec3& velocity, NxVec3& tipStart, NxActor* tip, float);
    // Takes out of the tip's drive, and out of its motion, what would carry it
    // past the arm's reach.
    void keepTipWithinReach(NxVec3& velocity);
    // The pull onto the target on each axis, limited so that it carries a hand
    // moving at `moving` no faster than the steering's top speed on its own
    // way, and never turned against its sign.
    static NxVec3 limitPull(const NxVec3& pull, const NxVec3& moving);
    void carryHandWeight();
    void keepMotionAtStop();
    // True when a shape of the kind lies on the segment from `from` to `to`.
    bool rayCastTipToTarget(NxVec3 from, NxVec3 to, NxShapesType kind);
    // How far from the right arm's first segment the line to the object's
    // middle enters the object's box (0 from inside it).
    float distanceFromShoulder(PhysicsObject* object) const;
    // True when the hand, stretched out, can touch the object.
    bool withinReach(PhysicsObject* object) const;
    // How far from the shoulder the hand touches what it comes for.
    float tipReach() const;

    // Targeting and grabbing.
    void interpretPlayerInput(NxVec3 displacement, NxVec3& velocity, float dt);
    void GetAndSetObjectScores(irr::core::list<irr::scene::ISceneNode*>& list);
    void FindTarget(irr::core::list<irr::scene::ISceneNode*>& list, bool& first, float& bestScore,
                    PhysicsObject*& target);
    NxVec3 ApplyForceTowardsTarget(PhysicsObject* target, NxVec3& displacement, NxVec3& velocity, float dt);
    void clearGrabTargetSheens();
    void HandleGrabbingInput();
    void grabRightArm();
    void GrabObject(NxJoint* joint, NxActor* segment);
    void releaseRightArm();
    // Keeps a held object at the tilt it had when taken. One grab joint is a
    // single pivot: without this the object hangs and swings from it, and is
    // let go tilted and moving.
    void holdLevel(float dt);
    // The held object's own axis that pointed up when it was taken.
    NxVec3 m_heldUp;

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_boundingBox; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return m_material; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;

protected:
    void onLogicStep(irr::u32 timeMs) override { animateSubtree(timeMs); }

private:
    void LoadArmMeshes(irr::scene::ISceneManager* sceneManager);
    void SetupArmMeshMaterials();
    void SetupJointBoneMeshControl();
    void createArms(const NxVec3& leftStart, const NxVec3& rightStart, float factor);
    void InitializeArmSegmentJointContainers();
    void PrepareLimbsForCurrentBodyPositions(const NxVec3& rightStart, const NxVec3& leftStart, float factor);
    NxActor* createSegment(const NxVec3& position, const NxQuat& orientation, irr::u16 collisionGroup);
    void extendArms();
    void createParticleEmitter();
    void updateParticleNode(NxActor* actor);
    void armGraphicalRotation();
    void createBiggerArm();
    void createSmallerArm();
    // New grab joints on the right segments counted back from lastSegment.
    void remakeGrabJoints(int lastSegment);
    void ReleaseArmPhysicsActors();
    void NullifyContainers();
    NxActor* torso() const;
    std::vector<irr::scene::IAnimatedMeshSceneNode*> meshNodes() const;
};
