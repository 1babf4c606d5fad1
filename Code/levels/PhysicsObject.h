#pragma once
#include "physics/ContactTargets.h"
#include "physics/kit/NxFoundation.h"
#include "render/RenderSeams.h"
#include "shell/engine/TideSceneNode.h"

class NxActor;
class TriggerObject;
namespace tideaudio {
class Event;
}

enum eRespawnAction {
    RESPAWN_NO = 0,
    RESPAWN_DEACTIVATE,
    RESPAWN_ACTIVATE,
    RESPAWN_RESPAWN,
    RESPAWN_JUMP_TO_POSITION
};

// Name tables of the enumerations stored in level files (null-terminated, index = value).
extern const irr::c8* const BoundingTypeNames[];
extern const irr::c8* const SoundMaterialComplexNames[];
extern const irr::c8* const SoundMaterialSimpleNames[];
extern const irr::c8* const RespawnActionNames[];

class PhysicsObject;

// How the object's rigid body is built.
struct PObjectBody {
    irr::core::vector3df m_boxExtents{0, 0, 0};
    irr::f32 m_mass = 10.f;
    bool m_isStatic = false;
    irr::s32 m_boundType = 0; // PhysicsObject::eBoundType; -1 for a name not in the table
    irr::f32 m_friction = 0.5f;
    irr::f32 m_restitution = 0.f;
    irr::f32 m_radius = 1.f;
    irr::f32 m_height = 2.f;
    bool m_isKinematic = false;
    bool m_hasPhysicsParent = false;
};

// The seven reset rules.
struct PObjectRespawn {
    irr::s32 m_ifHeight = RESPAWN_NO;
    irr::f32 m_resetHeight = -100.f;
    irr::s32 m_ifDistFromSpawn = RESPAWN_NO;
    irr::f32 m_distanceFromSpawn = 10.f;
    irr::s32 m_ifDistFromPlayer = RESPAWN_NO;
    irr::f32 m_distanceFromPlayer = 10.f;
    irr::s32 m_ifAtRest = RESPAWN_NO;
    irr::f32 m_secondsAtRest = 0.f;
    irr::f32 m_restTime = 0.f;
    irr::s32 m_ifOffscreen = RESPAWN_NO;
    irr::f32 m_secondsOffscreen = 0.f;
    irr::f32 m_offscreenTime = 0.f;
    irr::s32 m_ifTriggerCondMet = RESPAWN_NO;
    irr::s32 m_triggerID = -1;
    TriggerObject* m_trigger = nullptr; // found at the first step
    irr::s32 m_ifTriggerCondUnmet = RESPAWN_NO;
    irr::s32 m_triggerUnmetID = -1;
    TriggerObject* m_unmetTrigger = nullptr;

    bool anyRuleIs(irr::s32 action) const;
};

// Particles started when the object dies.
struct PObjectParticle {
    bool m_emitOnDeath = false;
    irr::s32 m_particleObjectID = -1;
    irr::scene::ISceneNode* m_particleObject = nullptr;
    irr::f32 m_timeLeft = 0.f;
    irr::f32 m_lifeTime = 0.f;
    bool m_isEmitting = false;

    // One frame of a running emission: at the owner for its life time, then parked
    // far away for half a second while its particles die out, then hidden.
    void updateDeathParticles(PhysicsObject* owner);
};

// A solid thing of the level: shows its mesh through a child node and owns one
// rigid body built from its bound type. The contact report reaches it as a
// PhysicsObjectContact (body, sound material, grab and touch flags), the
// shaders as an IShadedObject.
class PhysicsObject : public TideSceneNode, public PhysicsObjectContact, public IShadedObject {
public:
    enum eBoundType {
        BOUND_BOX = 0,
        BOUND_SPHERE,
        BOUND_CYLINDER,
        BOUND_CAPSULE,
        BOUND_CONVEX,
        BOUND_MESH,
        BOUND_NONE
    };

    PhysicsObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~PhysicsObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // Reads the attributes present, then loads the mesh, builds the body and applies
    // "ActiveAtStart".
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    void OnRegisterSceneNode() override;
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    // Applies activation changes and lets the node follow its body.
    virtual void updatePhysicsObject();
    // Collision groups and user data of an actor that belongs to this object.
    virtual void setColBodyProperties(NxActor* actor);

    // Builds m_actor for the bound type and records the spawn pose.
    void createCollisionBody(irr::s32 type);
    // Shadow, depth-pass and drawing defaults of the mesh node.
    void setMeshDefaults();
    bool isStatic() override { return m_bodyDesc->m_isStatic; }
    bool isStatic() const { return m_bodyDesc->m_isStatic; }

    // Plays the collision sound: a fresh event per collision, "Material" and
    // "Velocity" set; a squared speed of 0 means the body's own.
    void onCollision(int soundMaterial, float speedSquared) override;
    // The suspicion of a touch, or 0 within 3 s of the last counted one; the
    // window is shared by every caller.
    float getSuspAmount() override;
    // After a player touch: the body goes to the removal queue, the mesh hides and
    // the death particles start.
    void queueRemoval() override;

    // The first-step set-up (resolving ids) and, every step, the kinematic check.
    void init();
    // The seven reset rules.
    void checkResetCondition();
    // Back to the spawn pose, at rest and active.
    void reset();
    void jumpToPosition();
    void teleportToPosition(NxVec3 position);
    // Shows the death particle object at the mesh and lets it run (once per object).
    void startDeathParticles();

    irr::scene::ISceneNode* getShadedMeshNode() const override { return m_meshNode; }
    int getShadedHighlight() const override { return m_highlightColor; }
    const irr::core::matrix4& getShadedInverseTransform() const override;

    irr::core::stringc m_meshFileName;
    irr::core::stringc m_colMeshFileName;
    bool m_hasTransparency = false;
    PObjectBody* m_bodyDesc;
    irr::scene::IAnimatedMeshSceneNode* m_meshNode = nullptr;
    // m_actor comes with PhysicsObjectContact.
    tideaudio::Event* m_collisionSoundEvent = nullptr;
    irr::core::stringc m_soundColEvent;
    irr::core::vector3df m_spawnPosition{0, 0, 0};
    irr::core::vector3df m_spawnRotation{0, 0, 0};
    irr::core::vector3df m_respawnOverridePosition{0, 0, 0};
    irr::s32 m_highlightColor = 0;
    irr::s32 m_appliedHighlight = -1; // the colour the materials show; -1 none yet
    // m_soundMaterial comes with PhysicsObjectContact.
    PObjectParticle* m_particle;
    PObjectRespawn* m_respawn;
    irr::f32 m_targetScore = 0.f;
    irr::s32 m_hierarchyLevel = 0;
    irr::f32 m_suspiciousAmount = 0.f;
    irr::f32 m_lastSuspicionTime = 0.f;
    irr::f32 m_animFPS = 60.f;
    irr::s32 m_startFrame = 0;
    irr::s32 m_endFrame = 0;
    // m_isGrabable, m_isTripHazard, m_isGrabbed and m_disappearOnPlayerCollide come
    // with PhysicsObjectContact.
    bool m_isInRange = false;
    bool m_isSuspicious = false;
    bool m_isGold = false;
    bool m_activeAtStart = true;
    bool m_isActive = true;
    bool m_wasActive = true;
    bool m_isReflective = false;
    bool m_castShadow = true;
    bool m_receiveShadow = true;
    // A static mesh that only stops rays: a ceiling the camera stays under
    // without its body taking part in the simulation.
    bool m_raysOnly = false;
    bool m_needsInit = true;

protected:
    // The frame step: set-up, death particles, reset rules, activation and body
    // following, highlight, then the standard animation of the subtree.
    void onLogicStep(irr::u32 timeMs) override;
    // Picks the highlight colour and puts its texture on the mesh materials.
    void updateHighlight();
    // Actor and shape groups (a dynamic object's shapes in `dynamicShapes`) and the
    // user data through which the reports find this object.
    void setBodyGroups(NxActor* actor, int dynamicShapes);
    // In a clone: our mesh node's copy, the clone's first child, becomes its mesh node.
    void takeClonedMeshNode(PhysicsObject* clone) const;

private:
    void loadMesh(irr::io::IAttributes* in, const irr::core::stringc& previousMeshName);
    void leaveEffects(irr::scene::ISceneNode* node);
    // Gives the body back to the physics scene at once.
    void releaseBody();

    mutable irr::core::matrix4 m_inverseTransform;
};
