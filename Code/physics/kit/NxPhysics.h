/*
 * Declares the kit's public types: plain descriptor classes the caller fills and checks with
 * isValid, the handle classes the scene's create calls return, and the report interfaces the scene
 * calls back. Each handle keeps its private state behind an m_d pointer that release sets to null,
 * together with its scene and that scene's generation, which releaseJoint compares before acting.
 * A joint descriptor holds one frame per actor in that actor's own coordinates. setGlobalAnchor
 * and setGlobalAxis fill those frames from world values using the actors' poses at the moment of
 * the call, so actor[] must be set first.
 */
#pragma once
// Our physics kit: scene, actors, shapes, materials, joints, soft bodies,
// cooking, ray casts and reports. Implemented over Bullet inside kit/; no
// Bullet header is needed here.
//
// Stepping is synchronous: simulate() stores the time, checkResults() is
// always ready and fetchResults() runs the fixed 1/60 s sub-steps and then
// calls the report objects on the calling thread.
//
// Handles (NxScene*, NxActor*, NxJoint*, NxSoftBody*) stay valid after their
// object is released: calls on a released handle do nothing and answer
// neutral values, and releasing it again does nothing.
#include "physics/kit/NxFoundation.h"
#include "physics/kit/NxStream.h"

#include <vector>

const NxU32 NX_PHYSICS_SDK_VERSION = 34079744; // 2.8.4 in the kit's encoding
// Just below the largest finite float, so it serves as the no-limit default for maxForce,
// maxTorque and a ray's maxDist. Doubling it, or adding another value of its size, overflows to
// infinity.
const NxReal NX_MAX_REAL = 3.4e38f;

class NxPhysicsSDK;
class NxScene;
class NxActor;
class NxShape;
class NxJoint;
class NxMaterial;
class NxSoftBody;
class NxSoftBodyMesh;
class NxConvexMesh;
class NxTriangleMesh;
class NxUserAllocator;
class NxUserOutputStream;
// Private state behind each handle's m_d pointer; a handle's isAlive only tests whether that
// pointer is still set.
struct NxSceneData;
struct NxActorData;
struct NxSoftBodyData;
struct NxJointData;

typedef NxU16 NxMaterialIndex;

enum NxShapeType { NX_SHAPE_PLANE, NX_SHAPE_SPHERE, NX_SHAPE_BOX, NX_SHAPE_CAPSULE, NX_SHAPE_CONVEX, NX_SHAPE_MESH };

// Bit flags combined in NxShapeDesc::shapeFlags and NxShape::m_flags. NX_TRIGGER_ENABLE is the
// union of the three trigger bits, and isTrigger answers true when any one of them is set.
enum NxShapeFlag {
    NX_TRIGGER_ON_ENTER = 1 << 0,
    NX_TRIGGER_ON_LEAVE = 1 << 1,
    NX_TRIGGER_ON_STAY = 1 << 2,
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,
    NX_SF_VISUALIZATION = 1 << 3,
    NX_SF_DISABLE_COLLISION = 1 << 4,
    NX_SF_CLOTH_TWOWAY = 1 << 17,
    NX_SF_SOFTBODY_DISABLE_COLLISION = 1 << 19,
    NX_SF_SOFTBODY_TWOWAY = 1 << 20,
};

// Bits for NxBodyDesc::flags and the actor's body-flag calls. The FROZEN_POS, FROZEN_ROT and
// FROZEN names are unions of the per-axis bits, so NX_BF_FROZEN covers all six.
enum NxBodyFlag {
    NX_BF_DISABLE_GRAVITY = 1 << 0,
    NX_BF_FROZEN_POS_X = 1 << 1,
    NX_BF_FROZEN_POS_Y = 1 << 2,
    NX_BF_FROZEN_POS_Z = 1 << 3,
    NX_BF_FROZEN_ROT_X = 1 << 4,
    NX_BF_FROZEN_ROT_Y = 1 << 5,
    NX_BF_FROZEN_ROT_Z = 1 << 6,
    NX_BF_FROZEN_POS = NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Y | NX_BF_FROZEN_POS_Z,
    NX_BF_FROZEN_ROT = NX_BF_FROZEN_ROT_X | NX_BF_FROZEN_ROT_Y | NX_BF_FROZEN_ROT_Z,
    NX_BF_FROZEN = NX_BF_FROZEN_POS | NX_BF_FROZEN_ROT,
    NX_BF_KINEMATIC = 1 << 7,
    NX_BF_VISUALIZATION = 1 << 8,
    NX_BF_ENERGY_SLEEP_TEST = 1 << 11,
};

enum NxActorFlag { NX_AF_DISABLE_COLLISION = 1 << 0, NX_AF_DISABLE_RESPONSE = 1 << 1 };

enum NxForceMode {
    NX_FORCE,                  // every sub-step of the next simulated step
    NX_IMPULSE,                // once, in the next sub-step
    NX_VELOCITY_CHANGE,        // once, in the next sub-step
    NX_SMOOTH_IMPULSE,         // spread over the sub-steps of the next simulated step
    NX_SMOOTH_VELOCITY_CHANGE, // likewise
    NX_ACCELERATION,           // like NX_FORCE, times the mass
};

// Set per pair of actor groups through setActorGroupPairFlags.
enum NxContactPairFlag { NX_IGNORE_PAIR = 1 << 0, NX_NOTIFY_ON_START_TOUCH = 1 << 1, NX_NOTIFY_FORCES = 1 << 7 };

// Bit mask for raycastClosestShape's types argument; NX_ALL_SHAPES is the other two bits together.
enum NxShapesType { NX_STATIC_SHAPES = 1, NX_DYNAMIC_SHAPES = 2, NX_ALL_SHAPES = 3 };

enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

enum NxParameter { NX_PENALTY_FORCE = 0, NX_SKIN_WIDTH = 1 };

enum NxTimeStepMethod { NX_TIMESTEP_FIXED, NX_TIMESTEP_VARIABLE };

// NX_ALL_FINISHED has every bit set, so it also includes NX_RIGID_BODY_FINISHED.
enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = 1 << 0, NX_ALL_FINISHED = 0xffffffff };

// createJoint maps these onto Bullet. Spherical becomes a cone-twist constraint. Revolute becomes
// a hinge whose frames are turned a quarter turn about y, so that the hinge's z lands on the joint
// axis. Fixed becomes a fixed constraint.
enum NxJointType { NX_JOINT_SPHERICAL, NX_JOINT_REVOLUTE, NX_JOINT_FIXED };
// Without NX_JF_COLLISION_ENABLED, createJoint asks the world to skip collisions between the
// joint's two bodies. The default jointFlags lack this bit, so joined actors do not collide unless
// it is raised.
enum NxJointFlag { NX_JF_COLLISION_ENABLED = 1 << 0, NX_JF_VISUALIZATION = 1 << 1 };
// Any mode other than NX_JPM_NONE on a spherical or revolute joint makes it held. The solver gives
// the first three rows of its constraint 200 extra sweeps before each island and carries its row
// impulses from one sub-step into the next. A held ball joint also closes half the anchors'
// separation per sub-step. The two non-NONE modes are treated alike.
enum NxJointProjectionMode { NX_JPM_NONE = 0, NX_JPM_POINT_MINDIST = 1, NX_JPM_LINEAR_MINDIST = 2 };
// Limits and springs are off unless their bit is set. Without a limit bit, the cone-twist keeps a
// span of pi for that motion. A spring's settings are copied into the joint only when its bit is
// raised.
enum NxSphericalJointFlag {
    NX_SJF_TWIST_LIMIT_ENABLED = 1 << 0,
    NX_SJF_SWING_LIMIT_ENABLED = 1 << 1,
    NX_SJF_TWIST_SPRING_ENABLED = 1 << 2,
    NX_SJF_SWING_SPRING_ENABLED = 1 << 3,
};

enum NxMeshFlags { NX_MF_FLIPNORMALS = 1 << 0, NX_MF_16_BIT_INDICES = 1 << 1 };
enum NxConvexFlags { NX_CF_FLIPNORMALS = 1 << 0, NX_CF_16_BIT_INDICES = 1 << 1, NX_CF_COMPUTE_CONVEX = 1 << 2 };
enum NxSoftBodyMeshFlags { NX_SOFTBODY_MESH_16_BIT_INDICES = 1 << 1, NX_SOFTBODY_MESH_TEARABLE = 1 << 2 };
enum NxMeshDataFlags { NX_MDF_16_BIT_INDICES = 1 << 0 };
enum NxSoftBodyFlag {
    NX_SBF_GRAVITY = 1 << 5,
    NX_SBF_VOLUME_CONSERVATION = 1 << 6,
    NX_SBF_DAMPING = 1 << 7,
    NX_SBF_TEARABLE = 1 << 9,
    NX_SBF_HARD_STRETCH_LIMITATION = 1 << 20,
};
enum NxSoftBodyAttachmentFlag { NX_SOFTBODY_ATTACHMENT_TWOWAY = 1 << 0, NX_SOFTBODY_ATTACHMENT_TEARABLE = 1 << 1 };

// ---------------------------------------------------------------- descriptors

class NxMaterialDesc {
public:
    NxReal dynamicFriction = 0.f;
    NxReal staticFriction = 0.f;
    NxReal restitution = 0.f;
    NxReal dynamicFrictionV = 0.f;
    NxReal staticFrictionV = 0.f;
    NxVec3 dirOfAnisotropy = NxVec3(1, 0, 0);
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    // Assigns a freshly constructed descriptor, so every field returns to the initialiser written
    // beside it.
    void setToDefault() { *this = NxMaterialDesc(); }
    bool isValid() const;
};

class NxShapeDesc {
public:
    // Fixed by the subclass constructor. Being const, it also deletes copy assignment, so a shape
    // descriptor can be copied by construction but never assigned.
    const NxShapeType type;
    NxMat34 localPose;
    NxU32 shapeFlags = NX_SF_VISUALIZATION | NX_SF_CLOTH_TWOWAY | NX_SF_SOFTBODY_TWOWAY;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxReal density = 1.f;
    NxReal mass = -1.f; // below 0: from density and volume
    NxReal skinWidth = -1.f;
    void* userData = nullptr;
    const char* name = nullptr;

    virtual ~NxShapeDesc() {}
    virtual bool isValid() const;

protected:
    // Protected, so only the subclasses below, each passing its own shape type, can create a shape
    // descriptor.
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
    NxShapeDesc(const NxShapeDesc&) = default;
};

class NxBoxShapeDesc : public NxShapeDesc {
public:
    NxVec3 dimensions; // half extents
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    bool isValid() const override;
};

class NxSphereShapeDesc : public NxShapeDesc {
public:
    NxReal radius = 1.f;
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override;
};

// Upright along the local y axis; height is the distance between the cap centres.
class NxCapsuleShapeDesc : public NxShapeDesc {
public:
    NxReal radius = 1.f;
    NxReal height = 1.f;
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    bool isValid() const override;
};

class NxConvexShapeDesc : public NxShapeDesc {
public:
    NxConvexMesh* meshData = nullptr;
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    bool isValid() const override;
};

class NxTriangleMeshShapeDesc : public NxShapeDesc {
public:
    NxTriangleMesh* meshData = nullptr;
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    bool isValid() const override;
};

class NxBodyDesc {
public:
    NxReal mass = 0.f; // 0: from the shapes and the actor's density
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal wakeUpCounter = 0.4f;
    NxReal linearDamping = 0.f;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1.f; // below 0: the kit's default
    NxReal sleepLinearVelocity = -1.f;
    NxReal sleepAngularVelocity = -1.f;
    NxU32 solverIterationCount = 4;
    NxU32 flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    void setToDefault() { *this = NxBodyDesc(); }
    bool isValid() const;
};

class NxActorDesc {
public:
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr; // none: a static actor
    NxReal density = 0.f;
    NxU32 flags = 0;
    NxActorGroup group = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    // The vector holds pointers the caller owns; setToDefault empties it without deleting the
    // descriptors they point to.
    std::vector<NxShapeDesc*> shapes;
    void setToDefault() { *this = NxActorDesc(); }
    // Refuses no shapes, an invalid shape or body, a negative density, a
    // non-finite pose, and a dynamic actor that can get no mass.
    bool isValid() const;
};

class NxSceneDesc {
public:
    NxVec3 gravity;
    NxReal maxTimestep = 1.f / 60.f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxU32 flags = 0;
    void setToDefault() { *this = NxSceneDesc(); }
};

class NxPhysicsSDKDesc {
public:
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = 0;
    NxU32 gpuHeapSize = 32;
    NxU32 meshCacheSize = 0xffffffff;
};

// Points and triangles handed to a cooker; the points are all a convex cook needs.
class NxMeshDescBase {
public:
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
};

class NxConvexMeshDesc : public NxMeshDescBase {
public:
    bool isValid() const;
};

class NxTriangleMeshDesc : public NxMeshDescBase {
public:
    NxU32 materialIndexStride = 0;
    const void* materialIndices = nullptr;
    NxReal convexEdgeThreshold = 0.001f;
    bool isValid() const;
};

class NxSoftBodyMeshDesc {
public:
    NxU32 numVertices = 0;
    NxU32 numTetrahedra = 0;
    NxU32 vertexStrideBytes = 0;
    NxU32 tetrahedronStrideBytes = 0;
    const void* vertices = nullptr;
    const void* tetrahedra = nullptr;
    NxU32 flags = 0;
    NxU32 vertexMassStrideBytes = 0;
    NxU32 vertexFlagStrideBytes = 0;
    const void* vertexMasses = nullptr;
    const void* vertexFlags = nullptr;
    bool isValid() const;
};

// Buffers the kit fills with a soft body's current state after each fetch.
class NxMeshData {
public:
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    NxI32 verticesPosByteStride = 0;
    NxI32 verticesNormalByteStride = 0;
    NxU32 maxVertices = 0;
    NxU32* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    NxI32 indicesByteStride = 0;
    NxU32 maxIndices = 0;
    NxU32* numIndicesPtr = nullptr;
    NxU32 flags = 0;
    const char* name = nullptr;
};

class NxSoftBodyDesc {
public:
    NxMat34 globalPose;
    NxSoftBodyMesh* softBodyMesh = nullptr;
    NxReal particleRadius = 0.1f;
    NxReal density = 1.f;
    NxReal volumeStiffness = 1.f;
    NxReal stretchingStiffness = 1.f;
    NxReal dampingCoefficient = 0.5f;
    NxReal friction = 0.5f;
    NxReal tearFactor = 1.5f;
    NxReal collisionResponseCoefficient = 0.2f;
    NxReal attachmentResponseCoefficient = 0.2f;
    NxReal attachmentTearFactor = 1.5f;
    NxReal toFluidResponseCoefficient = 1.f;
    NxReal fromFluidResponseCoefficient = 1.f;
    NxReal minAdhereVelocity = 1.f;
    NxReal selfCollisionThickness = 0.1f;
    NxReal hardStretchLimitationFactor = 1.f;
    NxReal wakeUpCounter = 0.4f;
    NxReal sleepLinearVelocity = -1.f;
    NxReal relativeGridSpacing = 0.25f;
    NxU32 solverIterations = 5;
    NxVec3 externalAcceleration;
    NxU32 flags = NX_SBF_GRAVITY | NX_SBF_VOLUME_CONSERVATION;
    NxMeshData meshData;
    NxCollisionGroup collisionGroup = 0;
    void* userData = nullptr;
    void setToDefault() { *this = NxSoftBodyDesc(); }
    bool isValid() const;
};

class NxJointLimitDesc {
public:
    NxReal value = 0.f;
    NxReal restitution = 0.f;
    // For a spherical joint, the smallest hardness among the enabled limits (twist low and high,
    // then swing) is clamped to 0..1. It then becomes the cone-twist's error reduction as 0.1 +
    // 0.7 * hardness: hardness 1 gives 0.8, 0.5 gives 0.45, and 0 still gives 0.1.
    NxReal hardness = 1.f;
};

class NxJointLimitPairDesc {
public:
    // Read as one symmetric twist span: createJoint takes the larger magnitude of the two values.
    // So low -0.3 and high 0.5 allow twist from -0.5 to 0.5 radians.
    NxJointLimitDesc low, high;
};

// Applied to a spherical joint as a torque before each sub-step and integrated implicitly. With
// inverse inertia i and step dt, the new relative rate is (rate - dt*i*spring*(angle -
// targetValue)) / (1 + dt*i*(spring*dt + damper)). For dt 1/60, i 1, spring 60, damper 0 and an
// error of 0.5 from rest, this gives a rate of about -0.49 and a torque of about -29.5.
class NxSpringDesc {
public:
    NxReal spring = 0.f;
    NxReal damper = 0.f;
    // The twist spring compares this with the signed twist angle; the swing spring compares it
    // with the swing angle, which is never negative. When the swing angle is near zero, only the
    // swing damper acts, against the rate across the axis.
    NxReal targetValue = 0.f;
};

class NxJointDesc {
public:
    const NxJointType type;
    // The two entries must differ, and two nulls count as equal. Any actor that is set must be
    // alive and belong to the scene creating the joint, and at least one of the two must be
    // dynamic.
    NxActor* actor[2] = {nullptr, nullptr}; // null: the world
    // Joint frame in each actor's frame: anchor, primary axis, a normal to it.
    NxVec3 localAnchor[2];
    // isValid refuses an axis whose squared length is under 1e-12. The frame's x is this axis,
    // normalised.
    NxVec3 localAxis[2] = {NxVec3(0, 0, 1), NxVec3(0, 0, 1)};
    // Made perpendicular to the axis before use: axis (0,0,1) with normal (1,0,1) gives (1,0,0). A
    // normal parallel to the axis is replaced by the axis crossed with y, or with x when the
    // axis's y part is 0.9 or more in size.
    NxVec3 localNormal[2] = {NxVec3(1, 0, 0), NxVec3(1, 0, 0)};
    NxReal maxForce = NX_MAX_REAL;
    NxReal maxTorque = NX_MAX_REAL;
    NxReal solverExtrapolationFactor = 1.f;
    NxU32 jointFlags = NX_JF_VISUALIZATION;
    void* userData = nullptr;
    const char* name = nullptr;

    virtual ~NxJointDesc() {}
    // From world coordinates, using the actors' current poses.
    void setGlobalAnchor(const NxVec3& anchor);
    // A zero axis leaves the descriptor unchanged. Otherwise the localNormal entries are
    // overwritten, and both sides get the same world normal: y crossed with the axis, or x crossed
    // with it when the axis's y part is 0.9 or more. For example, axis (0,1,0) gives normal
    // (0,0,1).
    void setGlobalAxis(const NxVec3& axis);
    // Refuses equal actors, a released actor, non-finite anchors, axes or normals, a near-zero
    // axis, and a joint where neither side is a dynamic actor.
    virtual bool isValid() const;

protected:
    explicit NxJointDesc(NxJointType t) : type(t) {}
    NxJointDesc(const NxJointDesc&) = default;
};

// Ball joint: twist about the axis, swing away from it.
class NxSphericalJointDesc : public NxJointDesc {
public:
    NxJointLimitPairDesc twistLimit;
    // Both swing directions share this cone angle. With the limit on, values below 0.06 are raised
    // to 0.06, so 0.02 still allows 0.06.
    NxJointLimitDesc swingLimit;
    NxSpringDesc twistSpring;
    NxSpringDesc swingSpring;
    NxU32 flags = 0;
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxReal projectionDistance = 1.f;
    NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
};

// Hinge about the axis.
class NxRevoluteJointDesc : public NxJointDesc {
public:
    NxU32 flags = 0;
    // Held like a ball joint when not NONE, but the hinge keeps Bullet's usual error reduction.
    NxJointProjectionMode projectionMode = NX_JPM_NONE;
    NxReal projectionDistance = 1.f;
    NxReal projectionAngle = 0.0872f;
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
};

class NxFixedJointDesc : public NxJointDesc {
public:
    NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
};

// ---------------------------------------------------------------- reports

class NxContactPair {
public:
    NxActor* actors[2] = {nullptr, nullptr};
    // Only with NX_NOTIFY_FORCES: the force the contacts put on actors[0]
    // (actors come in the order they were added to the scene).
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce; // likewise
    const NxVec3* points = nullptr; // contact positions, world coordinates
    NxU32 nbPoints = 0;
};

class NxUserContactReport {
public:
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
    virtual ~NxUserContactReport() {}
};

class NxUserTriggerReport {
public:
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxShapeFlag status) = 0;
    virtual ~NxUserTriggerReport() {}
};

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxReal distance = 0.f;
    NxU32 faceID = 0;
};

// ---------------------------------------------------------------- objects

class NxMaterial {
public:
    NxMaterialIndex getMaterialIndex() const { return m_index; }
    void setRestitution(NxReal r) { m_desc.restitution = r; }
    NxReal getRestitution() const { return m_desc.restitution; }
    void setStaticFriction(NxReal f) { m_desc.staticFriction = f; }
    NxReal getStaticFriction() const { return m_desc.staticFriction; }
    void setDynamicFriction(NxReal f) { m_desc.dynamicFriction = f; }
    NxReal getDynamicFriction() const { return m_desc.dynamicFriction; }
    void setDirOfAnisotropy(const NxVec3& d) { m_desc.dirOfAnisotropy = d; }
    void setFrictionCombineMode(NxCombineMode m) { m_desc.frictionCombineMode = m; }
    void setRestitutionCombineMode(NxCombineMode m) { m_desc.restitutionCombineMode = m; }
    // Replaces every stored setting at once; the index stays the one the scene assigned.
    void loadFromDesc(const NxMaterialDesc& d) { m_desc = d; }
    void saveToDesc(NxMaterialDesc& d) const { d = m_desc; }

private:
    friend class NxScene;
    friend struct NxSceneData;
    // Only the scene can make a material, and its index is fixed for the material's life.
    NxMaterial(NxMaterialIndex i, const NxMaterialDesc& d) : m_index(i), m_desc(d) {}
    NxMaterialIndex m_index;
    NxMaterialDesc m_desc;
};

class NxShape {
public:
    void* userData = nullptr;

    NxActor& getActor() const { return *m_actor; }
    NxShapeType getType() const { return m_type; }
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const { return m_group; }
    void setMaterial(NxMaterialIndex index) { m_material = index; }
    NxMaterialIndex getMaterial() const { return m_material; }
    void setFlag(NxShapeFlag flag, bool value);
    bool getFlag(NxShapeFlag flag) const { return (m_flags & flag) != 0; }
    NxU32 getFlags() const { return m_flags; }
    NxMat34 getLocalPose() const { return m_localPose; }
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().t; }
    // Size by kind: box half extents, sphere or capsule radius, capsule height.
    NxVec3 getDimensions() const { return m_dims; }
    NxReal getRadius() const { return m_dims.x; }
    NxReal getHeight() const { return m_dims.y; }
    bool isTrigger() const { return (m_flags & NX_TRIGGER_ENABLE) != 0; }

private:
    friend struct NxKit;
    friend class NxScene;
    friend struct NxSceneData;
    friend class NxActor;
    friend class NxSoftBody;
    NxShape() = default;
    NxActor* m_actor = nullptr;
    NxShapeType m_type = NX_SHAPE_BOX;
    NxMat34 m_localPose;
    NxCollisionGroup m_group = 0;
    NxMaterialIndex m_material = 0;
    NxU32 m_flags = 0;
    NxVec3 m_dims;
    int m_child = -1;         // index in the actor's compound, -1: the actor's only shape
    void* m_bt = nullptr;     // the Bullet shape
};

class NxActor {
public:
    void* userData = nullptr;

    bool isAlive() const { return m_d != nullptr; }
    NxScene& getScene() const { return *m_scene; }
    bool isDynamic() const;
    bool isSleeping() const;

    NxVec3 getGlobalPosition() const;
    NxQuat getGlobalOrientationQuat() const;
    NxMat33 getGlobalOrientation() const { return NxMat33(getGlobalOrientationQuat()); }
    NxMat34 getGlobalPose() const;
    void setGlobalPosition(const NxVec3& p);
    void setGlobalOrientationQuat(const NxQuat& q);
    void setGlobalOrientation(const NxMat33& m) { setGlobalOrientationQuat(m.toQuat()); }
    void setGlobalPose(const NxMat34& pose);
    // Kinematic targets, reached over the sub-steps of the next simulated step.
    void moveGlobalPosition(const NxVec3& p);
    void moveGlobalOrientationQuat(const NxQuat& q);
    void moveGlobalOrientation(const NxMat33& m) { moveGlobalOrientationQuat(m.toQuat()); }
    void moveGlobalPose(const NxMat34& pose);

    NxU32 getNbShapes() const;
    NxShape* const* getShapes() const;

    void setGroup(NxActorGroup group);
    NxActorGroup getGroup() const { return m_group; }
    void raiseActorFlag(NxActorFlag flag);
    void clearActorFlag(NxActorFlag flag);
    bool readActorFlag(NxActorFlag flag) const;
    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const;

    void setMass(NxReal mass);
    NxReal getMass() const;
    NxVec3 getMassSpaceInertiaTensor() const;
    // Mass and inertia from the shapes: by density, or scaled to totalMass when that is not 0.
    bool updateMassFromShapes(NxReal density, NxReal totalMass);
    // Centre of mass in the actor's frame.
    NxVec3 getCMassLocalPosition() const;
    NxVec3 getCMassGlobalPosition() const;

    void setLinearDamping(NxReal d);
    NxReal getLinearDamping() const;
    void setAngularDamping(NxReal d);
    NxReal getAngularDamping() const;
    void setMaxAngularVelocity(NxReal w);

    void setLinearVelocity(const NxVec3& v);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& w);
    NxVec3 getAngularVelocity() const;
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;

    void addForce(const NxVec3& f, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForce(const NxVec3& f, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addForceAtPos(const NxVec3& f, const NxVec3& worldPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addForceAtLocalPos(const NxVec3& f, const NxVec3& localPos, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addTorque(const NxVec3& t, NxForceMode mode = NX_FORCE, bool wakeup = true);

    void setSolverIterationCount(NxU32 n);
    NxU32 getSolverIterationCount() const;
    void putToSleep();
    void wakeUp(NxReal wakeCounterValue = 0.4f);

private:
    friend struct NxKit;
    friend class NxScene;
    friend struct NxSceneData;
    friend class NxShape;
    friend class NxSoftBody;
    NxActor() = default;
    NxActorData* m_d = nullptr; // null once released
    NxScene* m_scene = nullptr;
    NxU32 m_generation = 0;
    NxActorGroup m_group = 0;
};

class NxJoint {
public:
    void* userData = nullptr;
    bool isAlive() const { return m_d != nullptr; }
    NxJointType getType() const { return m_type; }
    NxScene& getScene() const { return *m_scene; }
    // Either out pointer may be null and is then skipped. A released joint writes nulls, and a
    // null actor in a live joint means the world.
    void getActors(NxActor** a0, NxActor** a1) const;
    // Computed as actor 0's body transform times its stored frame. frame0 already folds in the
    // inverse of the centre-of-mass offset, so the frame's origin lands on the anchor in world
    // space. With no actor 0, the stored frame is already in world coordinates. A released joint
    // answers a default NxVec3.
    NxVec3 getGlobalAnchor() const;
    // Column 0 of the same frame, which is the joint axis. A revolute joint's quarter turn is
    // applied only to the hinge's own copy of the frame, so this is still the axis that was given.
    NxVec3 getGlobalAxis() const;

private:
    friend struct NxKit;
    friend class NxScene;
    friend struct NxSceneData;
    NxJoint() = default;
    // Deleted and set to null by releaseJoint, which also unlinks the joint from its actors and
    // from the scene.
    NxJointData* m_d = nullptr;
    NxScene* m_scene = nullptr;
    // The scene's generation when the joint was created; releaseJoint ignores a joint whose value
    // no longer matches the scene's.
    NxU32 m_generation = 0;
    NxJointType m_type = NX_JOINT_FIXED;
};

class NxSoftBody {
public:
    void* userData = nullptr;
    bool isAlive() const { return m_d != nullptr; }
    NxScene& getScene() const { return *m_scene; }
    // Ties the particles that lie inside the shape to its actor.
    void attachToShape(const NxShape* shape, NxU32 attachmentFlags);
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;
    NxU32 getNumberOfParticles() const;
    NxU32 getNbAttachments() const;
    // Current particle positions, world coordinates.
    void getPositions(std::vector<NxVec3>& out) const;

private:
    friend struct NxKit;
    friend class NxScene;
    friend struct NxSceneData;
    NxSoftBody() = default;
    NxSoftBodyData* m_d = nullptr;
    NxScene* m_scene = nullptr;
    NxU32 m_generation = 0;
};

class NxScene {
public:
    bool isAlive() const { return m_d != nullptr; }
    // The SDK that made the scene; it outlives every scene it made.
    NxPhysicsSDK& getPhysicsSDK() const { return *m_sdk; }

    NxActor* createActor(const NxActorDesc& desc);
    void releaseActor(NxActor& actor);
    // Returns null for a released scene, an invalid descriptor or an actor from another scene. On
    // success it wakes each dynamic actor, registers a held joint with the solver, and lists the
    // joint with each actor and with the scene.
    NxJoint* createJoint(const NxJointDesc& desc);
    // Ignores joints from other scenes, from another generation or already released, so a second
    // call does nothing. Otherwise it removes the constraint from the world and the solver,
    // unlinks the joint from its live actors, waking the dynamic ones, and frees the constraint
    // and the joint's data.
    void releaseJoint(NxJoint& joint);
    NxSoftBody* createSoftBody(const NxSoftBodyDesc& desc);
    void releaseSoftBody(NxSoftBody& softBody);

    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index);
    NxU32 getNbMaterials() const;

    void setGravity(const NxVec3& g);
    NxVec3 getGravity() const;

    void setActorGroupPairFlags(NxActorGroup a, NxActorGroup b, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup a, NxActorGroup b) const;
    void setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const;

    void setUserContactReport(NxUserContactReport* report);
    NxUserContactReport* getUserContactReport() const;
    void setUserTriggerReport(NxUserTriggerReport* report);
    NxUserTriggerReport* getUserTriggerReport() const;

    // The closest shape the ray hits within maxDist whose collision group has
    // its bit set in groups; trigger shapes are never hit.
    NxShape* raycastClosestShape(const NxRay& ray, NxShapesType types, NxRaycastHit& hit,
                                 NxU32 groups = 0xffffffff, NxReal maxDist = NX_MAX_REAL) const;

    void simulate(NxReal elapsedTime);
    bool checkResults(NxSimulationStatus status, bool block = false);
    bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr);
    void flushStream() {}

    NxU32 getNbActors() const;
    NxU32 getNbJoints() const;     // constraints in the world
    NxU32 getNbSoftBodies() const;
    // Sub-steps run by the last fetch.
    NxU32 getLastSubStepCount() const;

private:
    friend struct NxKit;
    friend class NxPhysicsSDK;
    friend struct NxSceneData;
    friend class NxActor;
    friend class NxShape;
    friend class NxSoftBody;
    friend class NxJointDesc;
    NxScene() = default;
    NxSceneData* m_d = nullptr; // null once released
    // Copied into each joint the scene creates; releaseJoint acts only when the two values match.
    NxU32 m_generation = 0;
    NxPhysicsSDK* m_sdk = nullptr;
};

class NxPhysicsSDK {
public:
    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    void setParameter(NxParameter p, NxReal value);
    NxReal getParameter(NxParameter p) const;
    NxU32 getHWVersion() const { return 0; }

    NxConvexMesh* createConvexMesh(const NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    NxSoftBodyMesh* createSoftBodyMesh(const NxStream& stream);
    void releaseSoftBodyMesh(NxSoftBodyMesh& mesh);

private:
    friend NxPhysicsSDK* NxCreatePhysicsSDK(NxU32, NxUserAllocator*, NxUserOutputStream*,
                                            const NxPhysicsSDKDesc&, void*);
    friend void NxReleasePhysicsSDK(NxPhysicsSDK*);
    NxPhysicsSDK() = default;
    NxReal m_skinWidth = 0.025f;
};

// Null for an unknown version.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 version, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* output = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 void* errorCode = nullptr);
// Frees the SDK object; its scenes must be released first.
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);

// Cooking: turns descriptors into bytes the SDK's create calls read back.
bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* output = nullptr);
void NxCloseCooking();
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
bool NxCookSoftBodyMesh(const NxSoftBodyMeshDesc& desc, NxStream& stream);

// Joint-frame helpers, the same as the descriptor's own setters.
class NxUtilLib {
public:
    void NxJointDesc_SetGlobalAnchor(NxJointDesc& d, const NxVec3& anchor) { d.setGlobalAnchor(anchor); }
    void NxJointDesc_SetGlobalAxis(NxJointDesc& d, const NxVec3& axis) { d.setGlobalAxis(axis); }
};
NxUtilLib* NxGetUtilLib();
