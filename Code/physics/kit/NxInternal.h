#pragma once
// Inside the kit only: the Bullet side of the kit's objects.
#include "physics/kit/NxPhysics.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace nxkit {

inline btVector3 toBt(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3 toNx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const NxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline NxQuat toNx(const btQuaternion& q) { return NxQuat(q.x(), q.y(), q.z(), q.w()); }
inline btMatrix3x3 toBt(const NxMat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0],
                       m.m[2][1], m.m[2][2]);
}
inline btTransform toBt(const NxMat34& p) { return btTransform(toBt(p.M), toBt(p.t)); }
inline NxMat34 toNx(const btTransform& t)
{
    NxMat34 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.M.m[r][c] = t.getBasis()[r][c];
    p.t = toNx(t.getOrigin());
    return p;
}

// What a collision object's user index says its user pointer is.
enum ObjectKind { KIND_ACTOR = 1, KIND_SOFT = 2 };

// Sub-step length and the most sub-steps one fetch runs.
const btScalar kFixedStep = btScalar(1.0 / 60.0);

// Keeps released handles alive (and inert) until the release of the scene after
// theirs; scenes themselves until the process ends.
void bury(NxActor* a);
void bury(NxJoint* j);
void bury(NxSoftBody* s);
void bury(NxScene* s);
void bury(NxShape* s);

bool validTransform(const NxMat34& p);

// Drops one reference to a triangle mesh, deleting it with the last.
void releaseMeshReference(NxTriangleMesh* mesh);

// Cooking input: points (finite, at least 12-byte stride) and indices (16 or
// 32 bit, each below numVertices). False on bad input.
bool readPoints(const void* points, NxU32 count, NxU32 stride, std::vector<btScalar>& out);
bool readIndices(const void* data, NxU32 items, int perItem, NxU32 stride, bool small, NxU32 numVertices,
                 std::vector<NxU32>& out);

// The cooked form of an indexed mesh: a magic word, the vertex and item
// counts, the points (3 floats each) and the indices (perItem per item).
void storeIndexedMesh(NxStream& stream, NxU32 magic, const std::vector<btScalar>& points,
                      const std::vector<NxU32>& indices, int perItem);
// Reads it back; false on another magic word, absurd counts or an index past the vertices.
bool loadIndexedMesh(const NxStream& stream, NxU32 magic, int perItem, std::vector<btScalar>& points,
                     std::vector<int>& indices);

} // namespace nxkit

class NxConvexMesh {
public:
    std::vector<btVector3> points; // hull vertices
    btScalar volume = 0;
};

class NxTriangleMesh {
public:
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray* array = nullptr;
    btBvhTriangleMeshShape* shape = nullptr;
    // The creator's reference and one per actor shape built on the mesh: the
    // mesh goes when the last of them is released.
    int references = 1;
    ~NxTriangleMesh()
    {
        delete shape;
        delete array;
    }
};

class NxSoftBodyMesh {
public:
    std::vector<btVector3> vertices;
    std::vector<std::array<int, 4>> tetrahedra;
    std::vector<std::array<int, 2>> links; // unique edges
    std::vector<std::array<int, 3>> faces; // boundary, wound outward
    NxU32 getNumVertices() const { return NxU32(vertices.size()); }
    NxU32 getNumTetrahedra() const { return NxU32(tetrahedra.size()); }
};

// Forces, impulses and velocity changes waiting for the next sub-steps.
struct NxForceQueue {
    btVector3 force{0, 0, 0}, torque{0, 0, 0};             // every sub-step
    btVector3 impulse{0, 0, 0}, angImpulse{0, 0, 0};       // once
    btVector3 velChange{0, 0, 0}, angVelChange{0, 0, 0};   // once
    btVector3 smoothImpulse{0, 0, 0}, smoothAngImpulse{0, 0, 0}; // spread
    btVector3 smoothVel{0, 0, 0}, smoothAngVel{0, 0, 0};         // spread
    bool pending = false;
};

struct NxActorData {
    btRigidBody* body = nullptr;
    btCollisionShape* root = nullptr;
    btCompoundShape* compound = nullptr;
    std::vector<NxShape*> shapes;
    btTransform com = btTransform::getIdentity(); // actor frame -> body frame
    bool dynamic = false;
    NxU32 bodyFlags = 0;
    NxU32 actorFlags = 0;
    NxReal mass = 0;
    btVector3 inertia{0, 0, 0};
    NxReal linDamping = 0, angDamping = 0;
    NxU32 solverIterations = 4;
    NxU32 groupMask = 0;     // collision groups of shapes that collide
    NxU32 softMask = 0;      // the same, for shapes soft bodies may touch
    bool hasTrigger = false;
    bool rayOnly = false; // kept in the scene's ray world, not the simulated one
    NxU32 serial = 0; // creation order in the scene: report tables are keyed by it, never by address
    // Where the pairs that cannot report last saw the body (and its compound's
    // revision), and whether it has moved off since, as of sub-step seenStep.
    btTransform seenPose = btTransform::getIdentity();
    int seenRevision = -1;
    NxU32 seenStep = 0;
    bool movedNow = true;
    NxForceQueue queue;
    bool hasTarget = false;
    btTransform targetFrom, targetTo; // body frames
    std::vector<NxJoint*> joints;
    std::vector<NxSoftBody*> anchoredBy;
    std::vector<NxTriangleMesh*> meshes; // referenced by the actor's mesh shapes

    bool isKinematic() const { return (bodyFlags & NX_BF_KINEMATIC) != 0; }
};

struct NxJointData {
    btTypedConstraint* constraint = nullptr;
    NxActor* actors[2] = {nullptr, nullptr};
    btTransform frame0; // joint frame in actor 0's body frame (world when no actor)
    btTransform frame1;
    bool hasSprings = false;
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
};

void applyJointSprings(NxJointData* d, btScalar dt);

// Bullet's sequential-impulse solver starts every joint from zero impulse each
// sub-step, so a long chain of light bodies under a steady pull never settles
// (it stretches however many iterations it gets). Joints registered here
// (those that ask to be held to their anchors) start each sub-step from the
// impulses they needed in the last one, so the load builds up across steps.
class NxKitSolver : public btSequentialImpulseConstraintSolver {
public:
    // Held joints are keyed by a serial given here, never by address.
    void hold(btTypedConstraint* c)
    {
        c->setUserConstraintId(++m_lastSerial);
        m_held[c->getUserConstraintId()];
    }
    void forget(const btTypedConstraint* c) { m_held.erase(c->getUserConstraintId()); }

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    // Per held joint: the impulse of each of its solver rows in the last sub-step.
    std::unordered_map<int, std::vector<btScalar>> m_held;
    std::vector<int> m_heldRows;
    int m_lastSerial = 0;
};

struct NxSoftBodyData {
    btSoftBody* body = nullptr;
    NxMeshData meshData;
    NxCollisionGroup group = 0;
    NxU32 flags = 0;
    btVector3 externalAcceleration{0, 0, 0};
    // The share of the particles' pull that reaches the bodies they are attached to.
    // Below 1 the attachments are one-way pins: the particles are carried by
    // their bodies, which feel nothing of them (see NxSceneData::carryPinnedParticles).
    btScalar attachmentResponse = 1;
    bool pinsParticles() const { return attachmentResponse < 1; }
    struct Pin {
        int node;
        NxActor* actor;
        btVector3 local; // in the body's frame
    };
    std::vector<Pin> pins;
    // Each particle's inverse mass before a pin took it.
    std::vector<btScalar> freeInverseMass;
    // Drops the pins to this actor and gives their particles their mass back.
    void unpin(const NxActor* actor);
    std::vector<int> tetIndices;
};

// Start-of-touch bookkeeping of one actor pair.
struct NxTouch {
    bool touching = false;
    NxU32 stamp = 0;
    btScalar minDistance = 0;
    btVector3 normalImpulse{0, 0, 0};
    btVector3 frictionImpulse{0, 0, 0};
    NxActor* first = nullptr;
    NxActor* second = nullptr;
    std::vector<NxVec3> points;
};

struct NxEvent {
    bool trigger = false;
    NxActor* actors[2] = {nullptr, nullptr};
    NxU32 flags = 0;
    NxVec3 normalForce, frictionForce;
    size_t firstPoint = 0, nbPoints = 0;
    NxShape* triggerShape = nullptr;
    NxShape* otherShape = nullptr;
    NxShapeFlag status = NX_TRIGGER_ON_ENTER;
};

// Trigger overlaps are counted per node and actor group of the other shape.
struct NodeCount {
    const void* node;
    NxActorGroup group;
    int count;
};

class NxKitDispatcher;

// The kit's own way into the handles' private parts.
struct NxKit {
    static NxActorData* data(const NxActor* a) { return a->m_d; }
    static NxSceneData* data(const NxScene* s) { return s->m_d; }
    static NxSoftBodyData* data(const NxSoftBody* s) { return s->m_d; }
    static NxJointData* data(const NxJoint* j) { return j->m_d; }
    static NxVec3& dims(NxShape* s) { return s->m_dims; }
    // A shape's serial: its actor's, and its place among the actor's shapes.
    static std::uint64_t serial(const NxShape* s)
    {
        return std::uint64_t(s->m_actor->m_d->serial) << 32 | std::uint32_t(s->m_child + 1);
    }
    static NxU32 generation(const NxActor* a) { return a->m_generation; }
    static NxU32 generation(const NxJoint* j) { return j->m_generation; }
    static NxU32 generation(const NxSoftBody* s) { return s->m_generation; }
    static NxU32 generation(const NxScene* s) { return s->m_generation; }
    static NxU32 generation(const NxShape* s) { return s->m_actor->m_generation; }
};

struct NxSceneData {
    NxScene* owner = nullptr;
    btSoftBodyRigidBodyCollisionConfiguration* config = nullptr;
    NxKitDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    NxKitSolver* solver = nullptr;
    btSoftRigidDynamicsWorld* world = nullptr;
    btSoftBodyWorldInfo worldInfo;
    // Static actors none of whose shapes collide: only rays meet them. Kept
    // apart, they change nothing of what the simulated world does.
    btCollisionDispatcher* rayDispatcher = nullptr;
    btDbvtBroadphase* rayBroadphase = nullptr;
    btCollisionWorld* rayWorld = nullptr;

    std::vector<NxMaterial*> materials;
    NxU32 groupCollide[32];
    std::unordered_map<NxU32, NxU32> pairFlags;
    std::vector<NxActor*> actors;
    std::vector<NxJoint*> joints;
    std::vector<NxSoftBody*> softBodies;
    NxUserContactReport* contactReport = nullptr;
    NxUserTriggerReport* triggerReport = nullptr;

    double pendingTime = 0;
    bool simulated = false;
    double accumulator = 0;
    NxU32 maxSubSteps = 8;
    NxU32 lastSubSteps = 0;
    NxU32 softFetches = 0; // fetches that moved soft bodies

    NxU32 stamp = 0;
    NxU32 dispatchStep = 0;
    NxU32 narrowphasePairs = 0; // actor pairs the last sub-step handed to Bullet's narrowphase
    // Actors get a serial as they are made; the report tables are keyed by
    // serials, so walking them never follows the heap's layout.
    NxU32 nextSerial = 0;
    // Touches by the two actors' serials, lower first.
    std::map<std::pair<NxU32, NxU32>, NxTouch> touches;
    // Reports come in the order things happened: touches in the order of the
    // manifolds, leaves in the order the overlaps began.
    struct Overlap {
        NxU32 stamp;
        std::uint64_t order;
        NxShape* trigger;
        NxShape* other;
    };
    // By the serials of the trigger shape and the other shape.
    std::map<std::pair<std::uint64_t, std::uint64_t>, Overlap> overlaps;
    std::uint64_t overlapsBegun = 0;
    std::vector<NxTouch*> touchedNow; // map nodes: they stay put while the map grows
    // By the trigger shape's serial, the nodes inside in the order they came.
    std::map<std::uint64_t, std::vector<NodeCount>> nodeCounts;
    std::vector<NxEvent> events;
    std::vector<NxVec3> eventPoints;

    NxSceneData();
    ~NxSceneData();

    NxU32 pairFlagsOf(NxActorGroup a, NxActorGroup b) const;
    bool groupsCollide(NxU32 maskA, NxU32 maskB) const;
    bool objectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    // Nothing in the pair can move into or out of the other: two static
    // actors, or a trigger against a static actor or another trigger.
    static bool neverMeet(const NxActorData* a, const NxActorData* b);
    // Whether the actor moved off where such pairs last saw it (once worked out per sub-step).
    bool movedThisStep(NxActorData* d) const;

    void subStep(NxU32 index, NxU32 count);
    void carryPinnedParticles();
    void scanContacts();
    void writeSoftBodyBuffers();
    void deliverEvents();
    void forgetActor(NxActor* a);
    void removeActorFromWorld(NxActor* a);
    void addActorToWorld(NxActor* a);
    void refreshActorMasks(NxActor* a);
    static bool wantsRayWorld(const NxActorData* d);
    btCollisionWorld* worldOf(const NxActorData* d) const;
    void triggerEvent(NxShape* trigger, NxShape* other, NxShapeFlag status);
    // A node enters a trigger with its first shape inside and leaves with its last.
    bool nodeEnters(const NxShape* trigger, const NxShape* other);
    bool nodeLeaves(const NxShape* trigger, const NxShape* other);
};

