// PhysicsManager's body factories, mesh cooking, pose and rotation helpers.
#include "physics/CollisionReport.h"
#include "physics/MemoryStream.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace irr;

// A programming invariant: the program cannot go on without a scene.
#define TIDE_PHYSICS_ASSERT(cond, file, func, line)                                                                \
    do {                                                                                                           \
        if (!(cond)) {                                                                                             \
            std::fprintf(stderr, "Assertion failed: %s, file %s, function %s, line %d\n", #cond, file, func, line); \
            std::abort();                                                                                          \
        }                                                                                                          \
    } while (0)

// Each call makes a new scene material with equal static and dynamic friction. When creation
// fails, index 0 is returned, the scene's default material.
NxMaterialIndex PhysicsManager::newMaterial(float restitution, float friction)
{
    NxMaterialDesc m;
    m.dynamicFriction = friction;
    m.staticFriction = friction;
    m.restitution = restitution;
    NxMaterial* made = m_pScene->createMaterial(m);
    return made ? made->getMaterialIndex() : 0;
}

NxActor* PhysicsManager::createBody(NxActorDesc& desc, NxBodyDesc& body, float mass, bool isStatic,
                                    bool isKinematic)
{
    // A static actor gets no body description, which makes it immovable. Mass and the kinematic
    // flag apply only to dynamic bodies.
    if (!isStatic) {
        body.mass = mass;
        if (isKinematic)
            body.flags |= NX_BF_KINEMATIC;
        // The descriptor points at the caller's body, so that body must live until createActor
        // below has returned.
        desc.body = &body;
    }
    return m_pScene->createActor(desc);
}

// A pose at p with the rotation of a default-built NxMat34.
static NxMat34 at(const NxVec3& p)
{
    NxMat34 m;
    m.t = p;
    return m;
}

NxActor* PhysicsManager::singleShapeBody(NxShapeDesc& shape, float mass, float restitution, float friction,
                                         bool isStatic, bool isKinematic)
{
    // Every single-shape body gets its own new material, even when the values repeat.
    shape.materialIndex = newMaterial(restitution, friction);
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    // The actor is created 20 units above the origin.
    desc.globalPose = at(NxVec3(0, 20, 0));
    NxBodyDesc body;
    return createBody(desc, body, mass, isStatic, isKinematic);
}

NxActor* PhysicsManager::CreateSphere(float radius, float mass, float restitution, float friction, bool isStatic,
                                      bool isKinematic)
{
    if (!m_bEnabled || !m_pScene)
        return nullptr;
    NxSphereShapeDesc shape;
    shape.radius = radius;
    return singleShapeBody(shape, mass, restitution, friction, isStatic, isKinematic);
}

NxActor* PhysicsManager::CreateCapsule(float radius, float height, float mass, float restitution, float friction,
                                       bool isStatic, bool isKinematic)
{
    if (!m_bEnabled || !m_pScene)
        return nullptr;
    NxCapsuleShapeDesc shape;
    shape.radius = radius;
    shape.height = height;
    return singleShapeBody(shape, mass, restitution, friction, isStatic, isKinematic);
}

NxActor* PhysicsManager::CreateCylinder(float radius, float halfHeight, float mass, float restitution,
                                        float friction, bool isStatic, bool isKinematic)
{
    if (!m_bEnabled || !m_pScene)
        return nullptr;
    // One material is shared by the three shapes. It is made before the scene check inside
    // newMaterial, so the check above guards it.
    NxMaterialIndex material = newMaterial(restitution, friction);
    NxCapsuleShapeDesc capsule;
    capsule.radius = radius;
    // A capsule plus two square boxes turned 45 degrees (pi/4 radians) apart. The boxes'
    // half-width of 0.6 * radius reaches about 0.85 * radius at the corners, inside the capsule's
    // radius.
    capsule.height = 0.8f * halfHeight;
    capsule.materialIndex = material;
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.6f * radius, halfHeight, 0.6f * radius);
    box.materialIndex = material;
    // Copied from box, so it shares its size and material, then is turned about Y in its local
    // pose.
    NxBoxShapeDesc turned = box;
    turned.localPose.M.rotY(0.7853982f);
    NxActorDesc desc;
    // The descriptors are locals that the actor descriptor only points at, so the actor must be
    // made within this call.
    desc.shapes.push_back(&capsule);
    desc.shapes.push_back(&box);
    desc.shapes.push_back(&turned);
    desc.globalPose = at(NxVec3(0, 20, 0));
    NxBodyDesc body;
    return createBody(desc, body, mass, isStatic, isKinematic);
}

// The length of an axis' basis vector, or the diagonal element itself when
// the matrix holds no rotation.
static float axisScale(const core::matrix4& m, int axis)
{
    // An upper 3x3 whose off-diagonal elements all lie within 1e-6 of zero counts as unrotated.
    // Then the diagonal is returned with its sign, which the caller's fabs removes.
    bool unrotated = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && std::fabs(m(r, c)) > 1e-6f)
                unrotated = false;
    if (unrotated)
        return m(axis, axis);
    // Rotated: the length of the axis' row. A 90 degree turn about Y with scale 2 has row
    // (0,0,-2), giving 2.
    return core::vector3df(m(axis, 0), m(axis, 1), m(axis, 2)).getLength();
}

NxActor* PhysicsManager::CreateBox(scene::ISceneNode* node, float mass, float restitution, float friction,
                                   bool isStatic, bool isKinematic)
{
    if (!m_bEnabled || !m_pScene || !node)
        return nullptr;
    const core::aabbox3df& bb = node->getBoundingBox();
    const core::matrix4& abs = node->getAbsoluteTransformation();
    core::vector3df rel = node->getScale();
    core::vector3df size = bb.MaxEdge - bb.MinEdge;
    NxBoxShapeDesc shape;
    // Half extents are box size times the absolute axis scale times the node's own scale, halved.
    // A 2-wide box with absolute scale 3 and node scale 3 gives 2 * 9 / 2 = 9.
    shape.dimensions = NxVec3(size.X * std::fabs(axisScale(abs, 0) * rel.X) / 2,
                              size.Y * std::fabs(axisScale(abs, 1) * rel.Y) / 2,
                              size.Z * std::fabs(axisScale(abs, 2) * rel.Z) / 2);
    shape.materialIndex = newMaterial(restitution, friction);
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    // Only the position is carried over. The actor starts unrotated whatever the node's rotation.
    desc.globalPose = at(ToNxVec3(node->getAbsolutePosition()));
    NxBodyDesc body;
    return createBody(desc, body, mass, isStatic, isKinematic);
}

NxActor* PhysicsManager::CreateBox(const NxVec3& position, const NxVec3& halfExtents, float mass)
{
    if (!m_bEnabled)
        return nullptr;
    NxScene* thePhysicsScene = m_pScene;
    // With no scene the program prints the condition and aborts, rather than returning null as the
    // other factories do.
    TIDE_PHYSICS_ASSERT(0 != thePhysicsScene, "PhysicsMain", "CreateBox", 354);
    NxBoxShapeDesc shape;
    shape.dimensions = halfExtents;
    // The bottom face lies at the position.
    shape.localPose.t = NxVec3(0, halfExtents.y, 0);
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.globalPose = at(position);
    NxBodyDesc body;
    // A mass of exactly 0 makes the box static. Any other mass gives a dynamic, non-kinematic
    // body.
    return createBody(desc, body, mass, mass == 0.f, false);
}

NxActor* PhysicsManager::createConvexMesh(scene::IMesh* mesh, const core::vector3df& scale, float mass,
                                          bool isStatic, bool isKinematic)
{
    if (!m_bEnabled || !m_pScene || !mesh)
        return nullptr;
    u32 count = mesh->getMeshBufferCount();
    // Sized once before pointers to its elements are stored, so it never reallocates while desc
    // holds them.
    std::vector<NxConvexShapeDesc> shapes(count);
    NxActorDesc desc;
    for (u32 i = 0; i < count; ++i) {
        // A buffer that fails to cook leaves meshData null. Its descriptor is still added to the
        // actor.
        shapes[i].meshData = createConvexShape(mesh->getMeshBuffer(i), scale);
        desc.shapes.push_back(&shapes[i]);
    }
    NxBodyDesc body;
    // No global pose is set, so the actor sits where a default actor descriptor puts it.
    NxActor* actor = createBody(desc, body, mass, isStatic, isKinematic);
    // The actor keeps its own copy of each hull: the cooked meshes are done with.
    for (NxConvexShapeDesc& shape : shapes)
        if (shape.meshData)
            m_pPhysicsSDK->releaseConvexMesh(*shape.meshData);
    return actor;
}

NxActor* PhysicsManager::createMesh(scene::IAnimatedMesh* mesh, const core::vector3df& scale, float mass,
                                    bool isStatic, bool raysOnly)
{
    if (!m_bEnabled || !m_pScene || !mesh)
        return nullptr;
    // Only frame 0 of an animated mesh is used. A mesh without that frame gives an actor with no
    // shapes.
    scene::IMesh* frame = mesh->getMesh(0);
    u32 count = frame ? frame->getMeshBufferCount() : 0;
    std::vector<NxTriangleMeshShapeDesc> shapes(count);
    NxActorDesc desc;
    for (u32 i = 0; i < count; ++i) {
        shapes[i].meshData = createTriangleMesh(frame->getMeshBuffer(i), scale);
        // Static shapes meant only for rays get collision switched off, so they stay hit-testable
        // but push nothing.
        if (raysOnly && isStatic)
            shapes[i].shapeFlags |= NX_SF_DISABLE_COLLISION;
        desc.shapes.push_back(&shapes[i]);
    }
    desc.globalPose = at(NxVec3(0, 20, 0));
    NxBodyDesc body;
    // Triangle mesh actors are never made kinematic; the false is passed whatever the caller
    // wants.
    NxActor* actor = createBody(desc, body, mass, isStatic, false);
    // The actor holds on to its meshes; they go with it (and with the scene).
    for (NxTriangleMeshShapeDesc& shape : shapes)
        if (shape.meshData)
            m_pPhysicsSDK->releaseTriangleMesh(*shape.meshData);
    return actor;
}

NxActor* PhysicsManager::CreateTrigger(core::vector3df position, core::vector3df dimensions,
                                       core::vector3df velocity, bool isKinematic)
{
    if (!m_bEnabled || !m_pScene)
        return nullptr;
    NxBodyDesc body;
    body.mass = 1.f;
    body.linearVelocity = ToNxVec3(velocity);
    if (isKinematic)
        body.flags |= NX_BF_KINEMATIC;
    NxBoxShapeDesc shell;
    // An outer shell 1% larger than the trigger box, in its own group.
    shell.dimensions = ToNxVec3(dimensions * 1.01f);
    shell.group = COLLISION_GROUP_TRIGGER_SHELL;
    NxBoxShapeDesc trigger;
    trigger.dimensions = ToNxVec3(dimensions);
    trigger.group = COLLISION_GROUP_TRIGGER;
    // Only this inner shape reports overlaps.
    trigger.shapeFlags |= NX_TRIGGER_ENABLE;
    // The shell group is cut off from groups 0 to 7, so the shell itself collides with none of
    // them.
    for (NxCollisionGroup g = 0; g <= 7; ++g)
        m_pScene->setGroupCollisionFlag(COLLISION_GROUP_TRIGGER_SHELL, g, false);
    NxActorDesc desc;
    desc.shapes.push_back(&shell);
    desc.shapes.push_back(&trigger);
    desc.body = &body;
    desc.globalPose = at(ToNxVec3(position));
    // An invalid descriptor is reported on stdout, and no actor is created.
    if (!desc.isValid()) {
        std::printf("Invalid ActorDesc\n");
        std::fflush(stdout);
        return nullptr;
    }
    NxActor* actor = m_pScene->createActor(desc);
    if (!actor)
        return nullptr;
    // The actor is given the static actor group.
    actor->setGroup(ACTOR_GROUP_STATIC);
    // Reinstalled on each trigger made; setting the same callback again only repeats it.
    m_pScene->setUserTriggerReport(&myTriggerCallback);
    return actor;
}

// Positions of every vertex, scaled; the buffer's vertex layout decides the stride.
static std::unique_ptr<float[]> copyVertices(scene::IMeshBuffer* buffer, const core::vector3df& scale)
{
    u32 n = buffer->getVertexCount();
    // Three floats per vertex, matching the 12-byte stride given to the cooker.
    std::unique_ptr<float[]> points(new float[size_t(n) * 3 + 1]);
    for (u32 i = 0; i < n; ++i) {
        // Positions go through getPosition, so any vertex layout works, and each axis is
        // multiplied by its scale.
        core::vector3df p = buffer->getPosition(i) * scale;
        points[i * 3] = p.X, points[i * 3 + 1] = p.Y, points[i * 3 + 2] = p.Z;
    }
    return points;
}

NxConvexMesh* PhysicsManager::createConvexShape(scene::IMeshBuffer* buffer, const core::vector3df& scale)
{
    if (!m_bEnabled || !m_pPhysicsSDK || !buffer)
        return nullptr;
    std::unique_ptr<float[]> points = copyVertices(buffer, scale);
    NxConvexMeshDesc desc;
    desc.numVertices = buffer->getVertexCount();
    desc.pointStrideBytes = 12;
    desc.points = points.get();
    // The cooker computes the hull from the points alone, so no index data is passed.
    desc.flags = NX_CF_COMPUTE_CONVEX;
    MemoryWriteBuffer cooked;
    if (!NxCookConvexMesh(desc, cooked)) {
        std::printf("failed to cook convexMesh");
        std::fflush(stdout);
        return nullptr;
    }
    // Cooked into memory and read straight back. The points array is freed on return, after
    // cooking has finished with it.
    return m_pPhysicsSDK->createConvexMesh(MemoryReadBuffer(cooked.m_data));
}

NxTriangleMesh* PhysicsManager::createTriangleMesh(scene::IMeshBuffer* buffer, const core::vector3df& scale)
{
    if (!m_bEnabled || !m_pPhysicsSDK || !buffer)
        return nullptr;
    std::unique_ptr<float[]> points = copyVertices(buffer, scale);
    NxTriangleMeshDesc desc;
    desc.numVertices = buffer->getVertexCount();
    // Indices come in threes. A remainder of one or two indices is dropped by the division.
    desc.numTriangles = buffer->getIndexCount() / 3;
    desc.pointStrideBytes = 12;
    desc.points = points.get();
    desc.triangles = buffer->getIndices();
    // Read the indices by their real type: a 32-bit buffer read as 16-bit gives garbage.
    if (buffer->getIndexType() == video::EIT_16BIT) {
        // Three 2-byte indices per triangle, against three 4-byte ones (12 bytes) below.
        desc.triangleStrideBytes = 6;
        desc.flags = NX_MF_16_BIT_INDICES;
    } else {
        desc.triangleStrideBytes = 12;
        desc.flags = 0;
    }
    NxTriangleMesh* mesh = nullptr;
    MemoryWriteBuffer cooked;
    if (NxCookTriangleMesh(desc, cooked))
        mesh = m_pPhysicsSDK->createTriangleMesh(MemoryReadBuffer(cooked.m_data));
    else
        std::printf("Failed triangle mesh cooking\n");
    // After a cooking failure both messages print, since mesh is still null.
    if (!mesh)
        std::printf("Failed to create triangle mesh\n");
    std::fflush(stdout);
    return mesh;
}

void PhysicsManager::UpdateCollisionBody(scene::ISceneNode* node, NxActor* actor)
{
    if (!m_bEnabled || !node || !actor || !actor->isAlive())
        return;
    // The node takes the actor's global position minus the parent's absolute position, and the
    // actor's orientation as Euler degrees.
    core::vector3df parent = node->getParent() ? node->getParent()->getAbsolutePosition() : core::vector3df();
    node->setPosition(ToVector3df(actor->getGlobalPosition()) - parent);
    node->setRotation(QuaternionToEuler(actor->getGlobalOrientationQuat()));
}

void PhysicsManager::MoveKinematicBody(NxActor* actor, core::vector3df position, core::vector3df rotationDegrees)
{
    if (!actor)
        return;
    // Kinematic moves are targets the scene reaches at its next simulation step, not instant
    // placements.
    actor->moveGlobalPosition(ToNxVec3(position));
    actor->moveGlobalOrientationQuat(irrRotToNxQuat(rotationDegrees));
}

NxQuat PhysicsManager::irrRotToNxQuat(const core::vector3df& d)
{
    // Degrees times 0.01745 (about pi/180) give radians, halved for the quaternion. The products
    // compose X, Y and Z turns, in double.
    double hx = double(d.X * 0.01745f) / 2, hy = double(d.Y * 0.01745f) / 2, hz = double(d.Z * 0.01745f) / 2;
    double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    double x = sx * cy * cz - cx * sy * sz;
    double y = cx * sy * cz + sx * cy * sz;
    double z = cx * cy * sz - sx * sy * cz;
    double w = cx * cy * cz + sx * sy * sz;
    double m = x * x + y * y + z * z + w * w;
    // Normalised unless the squared length is exactly 1. For (0,90,0) it yields (0, 0.7071, 0,
    // 0.7071).
    if (m != 1.0) {
        m = std::sqrt(m);
        x /= m, y /= m, z /= m, w /= m;
    }
    return NxQuat(float(x), float(y), float(z), float(w));
}

NxQuat PhysicsManager::EulerToQuaternion(core::vector3df d)
{
    // The same formula as irrRotToNxQuat, but in float and without normalising.
    float hx = d.X * 0.01745f / 2, hy = d.Y * 0.01745f / 2, hz = d.Z * 0.01745f / 2;
    float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    return NxQuat(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                  cx * cy * cz + sx * sy * sz);
}

core::vector3df PhysicsManager::QuaternionToEuler(NxQuat q)
{
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double Z = std::atan2(2 * (x * y + z * w), x * x - y * y - z * z + w * w);
    double X = std::atan2(2 * (y * z + x * w), -x * x - y * y + z * z + w * w);
    double s = -2 * (x * z - y * w);
    // Clamped so that rounding past ±1 cannot make asin return NaN.
    double Y = std::asin(s < -1 ? -1 : (s > 1 ? 1 : s));
    const double k = 57.32484; // 180 / 3.14
    // For (0, 0.7071, 0, 0.7071), s is 1, so Y = 90.05 degrees. X and Z come from atan2(0,0),
    // which is 0.
    return core::vector3df(float(X * k), float(Y * k), float(Z * k));
}

NxActor* CreateCapsule(const NxVec3& position, float height, float radius, float density)
{
    NxScene* thePhysicsScene = game.m_physicsManager ? game.m_physicsManager->m_pScene : nullptr;
    TIDE_PHYSICS_ASSERT(0 != thePhysicsScene, "Actors", "CreateCapsule", 83);
    NxCapsuleShapeDesc shape;
    shape.radius = radius;
    shape.height = height;
    // The lowest point lies at the position.
    shape.localPose.t = NxVec3(0, radius + height / 2, 0);
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.globalPose = at(position);
    NxBodyDesc body;
    // A non-zero density gives a dynamic body whose mass comes from the shape's volume. A density
    // of 0 leaves the actor static.
    if (density != 0.f) {
        desc.density = density;
        desc.body = &body;
    }
    return thePhysicsScene->createActor(desc);
}
