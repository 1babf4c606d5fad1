#pragma once
#include "physics/ContactTargets.h"
#include "physics/kit/NxPhysics.h"
#include "shell/engine/TideSceneNode.h"

#include <irrlicht.h>
#include <vector>

class TideBody;
class InputManager;
class SoftBodyNode;

// The lower half of the player: two feet, two rope legs (chains of small
// capsules tying each foot to the torso) and the two drawn soft-body legs.
// In feet mode a mouse button lifts one foot, which slides frictionless where
// the mouse pushes it while the other stays pinned; an upward pull high above
// the torso keeps the character upright. In arms mode both feet are pinned and
// heavy. The body owns the legs; they are in no scene graph, and their actors
// carry them as user data so contacts know a foot.
class TideLegs : public TideSceneNode, public LegsContact {
public:
    enum { FOOT_NONE = 4, RIGHT_LIFTED = 0, LEFT_LIFTED = 1 };
    static const int RopeSegments = 16;

    // The drawn soft-body legs, children of the scene root; null when the kit
    // refused one. The legs hold a reference to each until they release its soft body.
    SoftBodyNode* m_rightSoftLeg = nullptr;
    SoftBodyNode* m_leftSoftLeg = nullptr;
    NxActor* m_rightFoot = nullptr;
    NxActor* m_leftFoot = nullptr;
    std::vector<NxActor*> m_leftRopeSegments;
    std::vector<NxActor*> m_rightRopeSegments;
    std::vector<NxJoint*> m_leftRopeJoints;
    std::vector<NxJoint*> m_rightRopeJoints;
    NxMaterialIndex m_frictionlessMaterial = 0;
    NxMaterialIndex m_gripMaterial = 0;
    bool m_canWalk = true;
    bool m_active = false;
    bool m_stabilize = true;
    // How much of the upright force the legs give, 0 to 1: it leaves as the
    // force is withheld (limping, slumping) and comes back at the same pace.
    float m_uprightShare = 1.f;
    InputManager* m_inputManager = nullptr;
    int m_controlledFoot = FOOT_NONE;
    irr::video::SMaterial m_material;
    irr::core::aabbox3df m_boundingBox{-1, -1, -1, 1, 1, 1};
    // The fall: 1 tripped over an object, 2 knocked over without one.
    int m_fallKind = 0;
    NxActor* m_tripObject = nullptr;
    // Ties the foot to the tripping object until the kick.
    NxJoint* m_tripJoint = nullptr;
    NxVec3 m_fallDirection;
    bool m_falling = false;
    int m_fallStage = 0;
    bool m_fallStageEntered = false;
    float m_fallTimer = 0.f;

    static const NxVec3 p3TripHazardImpulse;
    static const NxVec3 p3FeetImpulse;
    static const NxVec3 p3TorsoImpulse;
    static const NxVec3 p4TorsoForce;

    // The feet stand at position +- (0.3, 0, 0); active starts in feet mode.
    TideLegs(NxVec3 position, TideBody* body, InputManager* input, bool active, irr::scene::ISceneNode* parent,
             irr::scene::ISceneManager* sceneManager, irr::s32 id);
    ~TideLegs() override;

    void update(float dt);
    // True for feet mode, false for arms mode.
    void setActive(bool active);
    bool isReadyToSwitch() { return !m_falling; }
    void canPlayerWalk(bool allowed);
    // The character's forward direction from the line between the feet; y is 0.
    NxVec3 getNxVec3ForwardVector();
    // Turns both feet toward the forward direction, tilted by the legs' lean.
    void RotateFeet(NxVec3 rightFootPosition, NxVec3 leftFootPosition, NxVec3 torsoPosition);

    void onCollisionSound() override;
    // A foot struck a trip hazard: fall over it, pushed along the direction.
    void tripCollision(NxActor* object, NxActor* foot, NxVec3 direction) override;
    // Fall without an object, pushed along the direction's horizontal part.
    void fall(NxVec3 direction);

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_boundingBox; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return m_material; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;

    // Tuning the rules read.
    static const float RightFootReach; // squared distance a lifted right foot may stray
    static const float LeftFootReach;
    // Seconds in which a lifted foot's sideways speed falls to about a third.
    static const float LiftedFootSlowdown;

protected:
    void onLogicStep(irr::u32) override {}

private:
    NxActor* torso() const;
    void handlePlayerInput(float dt);
    NxVec3 getVectorToMoveLegFromPlayerInput(float dt);
    void determineLegToMove();
    void startControllingFoot(NxActor* lifted, NxActor* other);
    void stopControllingFoot(NxActor* lifted, NxActor* other);
    bool moveLegs(NxVec3& motion);
    void stabilizeBody(float dt);
    // Moves the upright force's share one step toward given or withheld; answers the new share.
    float uprightShare(bool given, float dt);
    void createRopeLeg(const NxVec3& leftFootPosition, const NxVec3& rightFootPosition);
    NxActor* createRopeSegment(const NxVec3& position);
    void setSoftLegMaterials(irr::s32 type);
    void startFall(int kind, NxVec3 direction);
    // One step of the five fall stages.
    void updateFalling(float dt);
    void rotateFeetNow();
};

// The player's nodes draw nothing themselves: they register for drawing only
// while their debug data is shown, and always pass registration to their children.
void registerPlayerNode(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager);

// A foot: a near-sphere capsule of radius 0.5 and mass 5.97 at position +- (0.3, 0, 0),
// turning only about y.
NxActor* createFootActor(bool right, NxVec3 position);
