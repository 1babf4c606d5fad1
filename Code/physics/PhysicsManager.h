#pragma once
// The physics world of the running level: the kit's SDK and scene, stepping,
// removal queues, body factories, cooking and the conversions between the
// engine and the kit.
#include "physics/kit/NxPhysics.h"

#include <irrlicht.h>
#include <vector>

class CollisionReport;

// Actor groups: contact reporting is set per pair of them.
enum eActorGroup {
    ACTOR_GROUP_DEFAULT = 0,       // torso, arm segments, door hinge anchors, menu objects
    ACTOR_GROUP_STATIC = 1,        // static level objects, every trigger
    ACTOR_GROUP_DYNAMIC = 2,       // dynamic level objects
    ACTOR_GROUP_ARM_EXTENSION = 3, // the right arm's grabbing segments
    ACTOR_GROUP_FOOT = 4,
    ACTOR_GROUP_ROPE_LEG = 5,
};

// Shape collision groups (0..31); ray casts select them by bit.
enum eCollisionGroup {
    COLLISION_GROUP_STATIC = 0,
    COLLISION_GROUP_FOOT = 1,
    COLLISION_GROUP_RIGHT_ARM = 2,
    COLLISION_GROUP_LEFT_ARM = 3,
    COLLISION_GROUP_TORSO = 4,
    COLLISION_GROUP_LEG = 5,
    COLLISION_GROUP_DYNAMIC = 6,
    COLLISION_GROUP_DYNAMIC_ADVANCED = 7,
    COLLISION_GROUP_TRIGGER = 9,
    COLLISION_GROUP_TRIGGER_SHELL = 10,
};

// Gravity of every scene: (0, -18.8, 0).
extern NxVec3 THE_GRAVITY;
// The step clock and the asynchronous stepping state.
extern float delta;
extern bool m_bCompletedLastFrame;
extern float m_fTimeSinceLastCallToSimulate;
extern irr::u32 cur_time;
extern irr::u32 last_time;

NxVec3 ToNxVec3(const irr::core::vector3df& v);
irr::core::vector3df ToVector3df(const NxVec3& v);

class PhysicsManager {
public:
    // The world steps in sixtieths of a second, at most this many per frame:
    // a longer frame drops the rest of its time.
    static constexpr float StepSeconds = 1.f / 60.f;
    static constexpr unsigned MaxStepsPerFrame = 8;
    static constexpr float LongestFrame = StepSeconds * MaxStepsPerFrame;

    // Set from construction on; gates the frame loop.
    bool m_bEnabled;
    NxPhysicsSDK* m_pPhysicsSDK;
    NxScene* m_pScene;
    // False only while an asynchronous step runs.
    bool m_bResultsFetched;
    bool m_loadStep = false; // the next measured step is the load's
    CollisionReport* m_pCollisionReport;
    std::vector<NxActor*> m_actorsToRelease;
    std::vector<NxJoint*> m_jointsToRelease;

    // Builds the SDK and the first scene.
    PhysicsManager();
    virtual ~PhysicsManager();

    // 1, or 0 when the kit gives no SDK.
    int CreatePhysXDevice();
    // A fresh scene with the default material, reports and group settings, stepped once.
    void CreateScene();
    // Releases the whole scene; queued entries are dropped (their actors went with it).
    void ClearScene();
    // One physics step, synchronous or asynchronous as "DisableFastPhysics" says.
    virtual void UpdatePhysX();
    // The step that ends a level load: the same whatever the load took.
    void StepAfterLoad();
    void FastPhysics();
    // The actor stays in the scene until the release pass after the next fetch.
    void QueueActorforRemoval(NxActor* actor);
    void UpdateTime();

    // Body factories: the new actor, or null when disabled or refused.
    NxActor* CreateSphere(float radius, float mass, float restitution, float friction, bool isStatic, bool isKinematic);
    NxActor* CreateCapsule(float radius, float height, float mass, float restitution, float friction, bool isStatic,
                           bool isKinematic);
    NxActor* CreateCylinder(float radius, float halfHeight, float mass, float restitution, float friction,
                            bool isStatic, bool isKinematic);
    NxActor* CreateBox(irr::scene::ISceneNode* node, float mass, float restitution, float friction, bool isStatic,
                       bool isKinematic);
    NxActor* CreateBox(const NxVec3& position, const NxVec3& halfExtents, float mass);
    NxActor* createConvexMesh(irr::scene::IMesh* mesh, const irr::core::vector3df& scale, float mass, bool isStatic,
                              bool isKinematic);
    // raysOnly: a static mesh nothing collides with, which still stops rays.
    NxActor* createMesh(irr::scene::IAnimatedMesh* mesh, const irr::core::vector3df& scale, float mass, bool isStatic,
                        bool raysOnly = false);
    NxActor* CreateTrigger(irr::core::vector3df position, irr::core::vector3df dimensions,
                           irr::core::vector3df velocity, bool isKinematic);

    NxConvexMesh* createConvexShape(irr::scene::IMeshBuffer* buffer, const irr::core::vector3df& scale);
    NxTriangleMesh* createTriangleMesh(irr::scene::IMeshBuffer* buffer, const irr::core::vector3df& scale);

    // Moves a node to its actor (parent's rotation and scale are not applied).
    void UpdateCollisionBody(irr::scene::ISceneNode* node, NxActor* actor);
    void MoveKinematicBody(NxActor* actor, irr::core::vector3df position, irr::core::vector3df rotationDegrees);

    // Euler degrees to and from quaternions, with the game's own constants
    // (0.01745 per degree one way, 57.32484 the other).
    static NxQuat irrRotToNxQuat(const irr::core::vector3df& degrees);
    static NxQuat EulerToQuaternion(irr::core::vector3df degrees);
    static irr::core::vector3df QuaternionToEuler(NxQuat q);

    // The step clock's source in milliseconds; tests set their own.
    static irr::u32 (*s_realTime)();
    // The time the step that ends a level load covers: more than the most a frame
    // catches up (8 sub-steps), so it runs exactly those and carries nothing over.
    static constexpr float LoadStepSeconds = 0.25f;

protected:
    // For stand-ins: no SDK, no scene, nothing stepped.
    explicit PhysicsManager(bool createDevice);

private:
    void releaseQueued();
    NxMaterialIndex newMaterial(float restitution, float friction);
    NxActor* createBody(NxActorDesc& desc, NxBodyDesc& body, float mass, bool isStatic, bool isKinematic);
    // One shape with a new material, at (0, 20, 0).
    NxActor* singleShapeBody(NxShapeDesc& shape, float mass, float restitution, float friction, bool isStatic,
                             bool isKinematic);
};

// An upright capsule whose lowest point lies at position; density 0 makes it static.
NxActor* CreateCapsule(const NxVec3& position, float height, float radius, float density);
