// Actors and shapes: one Bullet rigid body per actor, its shapes as one shape
// or a compound. The body's frame is the centre of mass; the actor's frame is
// whatever the caller built the shapes around, and com converts between them.
#include "physics/kit/NxInternal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

using namespace nxkit;

static const btScalar kPi = btScalar(3.14159265358979);

// ---------------------------------------------------------------- descriptors

bool NxMaterialDesc::isValid() const
{
    // NaN fails every comparison, so it is rejected here as well as by the isfinite checks;
    // restitution must lie in 0 to 1.
    return dynamicFriction >= 0 && staticFriction >= 0 && restitution >= 0 && restitution <= 1 &&
           std::isfinite(dynamicFriction) && std::isfinite(staticFriction);
}

bool NxShapeDesc::isValid() const
{
    // Groups stop at 31, the same limit setGroup keeps. A negative mass passes on purpose:
    // createActor reads it as "derive the mass from volume and density".
    return validTransform(localPose) && group < 32 && !(density < 0) && std::isfinite(density) &&
           std::isfinite(mass);
}

bool NxBoxShapeDesc::isValid() const
{
    // The dimensions are half extents (shapeVolume takes 8·x·y·z), and a zero extent is allowed.
    return NxShapeDesc::isValid() && dimensions.isFinite() && dimensions.x >= 0 && dimensions.y >= 0 &&
           dimensions.z >= 0;
}

bool NxSphereShapeDesc::isValid() const { return NxShapeDesc::isValid() && radius > 0 && std::isfinite(radius); }

bool NxCapsuleShapeDesc::isValid() const
{
    // A height of 0 is allowed and gives a capsule that is only its two end caps, a sphere.
    return NxShapeDesc::isValid() && radius > 0 && height >= 0 && std::isfinite(radius) && std::isfinite(height);
}

bool NxConvexShapeDesc::isValid() const { return NxShapeDesc::isValid() && meshData != nullptr; }

bool NxTriangleMeshShapeDesc::isValid() const { return NxShapeDesc::isValid() && meshData != nullptr; }

bool NxBodyDesc::isValid() const
{
    return mass >= 0 && std::isfinite(mass) && linearVelocity.isFinite() && angularVelocity.isFinite() &&
           linearDamping >= 0 && angularDamping >= 0;
}

bool NxActorDesc::isValid() const
{
    // Writing !(density >= 0) also rejects a NaN density, which a plain density < 0 would let
    // through.
    if (shapes.empty() || !(density >= 0) || !std::isfinite(density) || !validTransform(globalPose))
        return false;
    for (const NxShapeDesc* s : shapes)
        if (!s || !s->isValid())
            return false;
    if (body) {
        if (!body->isValid())
            return false;
        // A moving body needs a mass, given or from a density.
        if (body->mass == 0 && density == 0 && !(body->flags & NX_BF_KINEMATIC))
            return false;
        // Triangle meshes only on static actors.
        for (const NxShapeDesc* s : shapes)
            if (s->type == NX_SHAPE_MESH)
                return false;
    }
    return true;
}

// ---------------------------------------------------------------- shapes

static btScalar shapeVolume(const NxShape* s)
{
    // The dimensions read here are the ones buildShape stored. For example, a capsule of radius
    // 0.5 and height 1 gives π·0.25·1 for the cylinder plus 4/3·π·0.125 for the caps, about 1.31.
    // Triangle meshes fall to the default and weigh nothing.
    NxVec3 d = s->getDimensions();
    switch (s->getType()) {
    case NX_SHAPE_BOX: return 8 * d.x * d.y * d.z;
    case NX_SHAPE_SPHERE: return 4.f / 3.f * kPi * d.x * d.x * d.x;
    case NX_SHAPE_CAPSULE: return kPi * d.x * d.x * d.y + 4.f / 3.f * kPi * d.x * d.x * d.x;
    case NX_SHAPE_CONVEX: return d.z; // kept there when the shape was made
    default: return 0;
    }
}

// Builds the Bullet shape; convex hulls are recentred on their centroid and the
// offset returned, so that the compound's mass centre comes out right.
static btCollisionShape* buildShape(const NxShapeDesc& desc, NxShape* s, btVector3& offset, NxReal skinWidth,
                                    NxActorData* owner)
{
    // Every shape type except convex leaves this offset at zero, so those children sit exactly at
    // their local pose.
    offset.setZero();
    btCollisionShape* bt = nullptr;
    switch (desc.type) {
    case NX_SHAPE_BOX: {
        const auto& b = static_cast<const NxBoxShapeDesc&>(desc);
        bt = new btBoxShape(toBt(b.dimensions));
        // dims(s) is what shapeVolume and the shape's dimensions later read back.
        NxKit::dims(s) = b.dimensions;
        break;
    }
    case NX_SHAPE_SPHERE: {
        const auto& b = static_cast<const NxSphereShapeDesc&>(desc);
        bt = new btSphereShape(b.radius);
        NxKit::dims(s) = NxVec3(b.radius, 0, 0);
        break;
    }
    case NX_SHAPE_CAPSULE: {
        const auto& b = static_cast<const NxCapsuleShapeDesc&>(desc);
        bt = new btCapsuleShape(b.radius, b.height);
        NxKit::dims(s) = NxVec3(b.radius, b.height, 0);
        break;
    }
    case NX_SHAPE_CONVEX: {
        const auto& b = static_cast<const NxConvexShapeDesc&>(desc);
        // The centre is the plain average of the points, not the volume centroid. The max with 1
        // keeps an empty point list from dividing by zero.
        btVector3 c(0, 0, 0);
        for (const btVector3& p : b.meshData->points)
            c += p;
        c /= btScalar(std::max<size_t>(1, b.meshData->points.size()));
        auto* hull = new btConvexHullShape();
        for (const btVector3& p : b.meshData->points)
            hull->addPoint(p - c, false);
        hull->recalcLocalAabb();
        // Convex hulls and meshes get the actor's skin width, 0.015, as their collision margin.
        hull->setMargin(skinWidth);
        offset = c;
        bt = hull;
        // The precomputed mesh volume is stored in z because convex shapes have no size of their
        // own; shapeVolume reads it back from there.
        NxKit::dims(s) = NxVec3(0, 0, b.meshData->volume);
        break;
    }
    case NX_SHAPE_MESH: {
        const auto& b = static_cast<const NxTriangleMeshShapeDesc&>(desc);
        // The scaled wrapper shares the mesh's BVH. The extra reference and the owner's meshes
        // list are what let releaseActor, and the failure path in createActor, drop that reference
        // again.
        auto* m = new btScaledBvhTriangleMeshShape(b.meshData->shape, btVector3(1, 1, 1));
        m->setMargin(skinWidth);
        ++b.meshData->references;
        owner->meshes.push_back(b.meshData);
        bt = m;
        break;
    }
    default:
        return nullptr;
    }
    // The user pointer leads from the Bullet shape back to its NxShape, so contact handling can
    // find the shape's group, material and flags.
    bt->setUserPointer(s);
    return bt;
}

NxMat34 NxShape::getGlobalPose() const
{
    // A shape whose actor is gone or not alive just reports its local pose.
    if (!m_actor || !m_actor->isAlive())
        return m_localPose;
    NxMat34 a = m_actor->getGlobalPose();
    // The rotations are combined as quaternions; the translation is the local origin carried
    // through the actor's full pose.
    return NxMat34(NxMat33(a.M.toQuat() * m_localPose.M.toQuat()), a * m_localPose.t);
}

void NxShape::setGroup(NxCollisionGroup group)
{
    if (group >= 32)
        return;
    m_group = group;
    // Masks are refreshed at once so the new group takes effect in filtering without the actor
    // being re-added.
    if (m_actor && m_actor->isAlive())
        m_actor->getScene().m_d->refreshActorMasks(m_actor);
}

void NxShape::setFlag(NxShapeFlag flag, bool value)
{
    // The same mask refresh runs after any flag change, since collision and trigger flags take
    // part in filtering.
    m_flags = value ? (m_flags | flag) : (m_flags & ~NxU32(flag));
    if (m_actor && m_actor->isAlive())
        m_actor->getScene().m_d->refreshActorMasks(m_actor);
}

// ---------------------------------------------------------------- mass

// Mass, inertia and centre of mass from the shapes. Returns false when a
// moving body would get no mass.
static bool computeMass(NxActorData* d, const std::vector<btScalar>& shapeMasses, btScalar totalMass)
{
    btScalar sum = 0;
    for (btScalar m : shapeMasses)
        sum += m;
    std::vector<btScalar> masses = shapeMasses;
    // A positive total overrides the shape masses but keeps their ratios. For example, masses {2,
    // 6} with a total of 4 become {1, 3}. If every shape mass is zero, the total is split evenly
    // instead: {0, 0} with 4 becomes {2, 2}.
    if (totalMass > 0) {
        if (sum <= 0) {
            for (btScalar& m : masses)
                m = totalMass / btScalar(masses.size());
        } else {
            for (btScalar& m : masses)
                m *= totalMass / sum;
        }
        sum = totalMass;
    }
    // Zero, negative, infinite and NaN sums are all refused, and the caller drops the actor.
    if (!(sum > 0) || !std::isfinite(sum))
        return false;
    d->mass = sum;
    // A lone shape already sits in the body frame, so its inertia comes straight from Bullet and
    // the centre of mass stays at the actor origin.
    if (!d->compound) {
        d->root->calculateLocalInertia(sum, d->inertia);
        d->com.setIdentity();
        return true;
    }
    // Children are kept in the actor frame; the body sits at the principal frame.
    btCompoundShape* c = d->compound;
    // Applying the current com first moves the children back from the previous principal frame
    // into the actor frame. This is what lets updateMassFromShapes recompute the mass on a
    // compound more than once.
    for (int i = 0; i < c->getNumChildShapes(); ++i)
        c->updateChildTransform(i, d->com * c->getChildTransform(i), false);
    btTransform principal;
    btVector3 inertia;
    c->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    btTransform inv = principal.inverse();
    // After this loop the children are expressed relative to the principal frame, which becomes
    // the body's own frame.
    for (int i = 0; i < c->getNumChildShapes(); ++i)
        c->updateChildTransform(i, inv * c->getChildTransform(i), false);
    c->recalculateLocalAabb();
    d->com = principal;
    d->inertia = inertia;
    return true;
}

static void applyMassToBody(NxActorData* d)
{
    // Static actors have no Bullet mass to set.
    if (!d->dynamic)
        return;
    bool moving = !d->isKinematic();
    // A kinematic body gets zero mass in Bullet, but d->mass and d->inertia are kept, so turning
    // it back into a moving body restores them.
    d->body->setMassProps(moving ? d->mass : 0, moving ? d->inertia : btVector3(0, 0, 0));
    d->body->updateInertiaTensor();
}

// ---------------------------------------------------------------- create / release

bool NxSceneData::wantsRayWorld(const NxActorData* d)
{
    // An actor goes to the ray world only when it is static, has shapes, and every shape has
    // collision disabled and none is a trigger. Such an actor stays out of the simulated world.
    if (d->dynamic || d->shapes.empty())
        return false;
    for (const NxShape* s : d->shapes)
        if (s->isTrigger() || !s->getFlag(NX_SF_DISABLE_COLLISION))
            return false;
    return true;
}

btCollisionWorld* NxSceneData::worldOf(const NxActorData* d) const
{
    return d->rayOnly ? rayWorld : static_cast<btCollisionWorld*>(world);
}

void NxSceneData::addActorToWorld(NxActor* a)
{
    NxActorData* d = a->m_d;
    d->rayOnly = wantsRayWorld(d);
    // Static bodies are filtered so they never pair with other statics; moving bodies pair with
    // everything.
    if (d->rayOnly)
        rayWorld->addCollisionObject(d->body, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    else if (!d->dynamic)
        world->addRigidBody(d->body, btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    else
        world->addRigidBody(d->body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void NxSceneData::removeActorFromWorld(NxActor* a)
{
    // Removal uses the world chosen when the actor was added, which rayOnly recorded.
    if (a->m_d->rayOnly)
        rayWorld->removeCollisionObject(a->m_d->body);
    else
        world->removeRigidBody(a->m_d->body);
}

static void applyBodyFlags(NxActorData* d)
{
    btRigidBody* b = d->body;
    NxU32 f = d->bodyFlags;
    // A frozen axis is a zero factor, so the solver never changes velocity along it.
    b->setLinearFactor(btVector3((f & NX_BF_FROZEN_POS_X) ? 0 : 1, (f & NX_BF_FROZEN_POS_Y) ? 0 : 1,
                                 (f & NX_BF_FROZEN_POS_Z) ? 0 : 1));
    b->setAngularFactor(btVector3((f & NX_BF_FROZEN_ROT_X) ? 0 : 1, (f & NX_BF_FROZEN_ROT_Y) ? 0 : 1,
                                  (f & NX_BF_FROZEN_ROT_Z) ? 0 : 1));
    // The kinematic bit is cleared first, then set again only if wanted. A body leaving kinematic
    // mode is forced active, because Bullet's setActivationState will not override
    // DISABLE_DEACTIVATION.
    int cf = b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (d->isKinematic()) {
        cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setActivationState(DISABLE_DEACTIVATION);
    } else if (b->getActivationState() == DISABLE_DEACTIVATION) {
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
    b->setCollisionFlags(cf);
    // Disabling gravity sets the Bullet flag so the world does not reapply its gravity, and also
    // zeroes the body's current gravity.
    if (f & NX_BF_DISABLE_GRAVITY) {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    } else if (b->getFlags() & BT_DISABLE_WORLD_GRAVITY) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    }
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    // An invalid descriptor returns null before anything is allocated.
    if (!m_d || !desc.isValid())
        return nullptr;
    NxActor* a = new NxActor();
    a->m_scene = this;
    // The generation stamp lets releaseActor ignore handles that belong to an earlier scene.
    a->m_generation = m_generation;
    a->userData = desc.userData;
    a->m_group = desc.group;
    NxActorData* d = new NxActorData();
    a->m_d = d;
    d->dynamic = desc.body != nullptr;
    d->actorFlags = desc.flags;
    d->serial = ++m_d->nextSerial;
    NxReal skin = 0.015f;

    // One shape at the actor's origin goes straight into the body; anything else in a compound.
    bool single = desc.shapes.size() == 1 && desc.shapes[0]->type != NX_SHAPE_CONVEX &&
                  toBt(desc.shapes[0]->localPose) == btTransform::getIdentity();
    if (!single)
        d->compound = new btCompoundShape(true, int(desc.shapes.size()));
    std::vector<btScalar> masses;
    for (size_t i = 0; i < desc.shapes.size(); ++i) {
        const NxShapeDesc& sd = *desc.shapes[i];
        NxShape* s = new NxShape();
        s->m_actor = a;
        s->m_type = sd.type;
        s->m_localPose = sd.localPose;
        s->m_group = sd.group;
        s->m_material = sd.materialIndex;
        s->m_flags = sd.shapeFlags;
        s->userData = sd.userData;
        btVector3 offset;
        btCollisionShape* bt = buildShape(sd, s, offset, skin, d);
        s->m_bt = bt;
        d->shapes.push_back(s);
        if (d->compound) {
            s->m_child = int(i);
            btTransform local = toBt(sd.localPose);
            // The child's origin moves to where the hull's centroid lies in the actor frame,
            // making up for the points having been shifted by that centroid.
            local.setOrigin(local * offset);
            d->compound->addChildShape(local, bt);
        } else {
            d->root = bt;
        }
        btScalar vol = shapeVolume(s);
        // For example, a sphere of radius 0.5 with a shape density of 2 on an actor whose density
        // is 0 weighs about 0.524·2·1 = 1.05.
        btScalar m = sd.mass >= 0 ? sd.mass : vol * sd.density * (desc.density > 0 ? desc.density : 1);
        masses.push_back(m);
    }
    if (d->compound)
        d->root = d->compound;

    bool ok = true;
    if (d->dynamic) {
        const NxBodyDesc& b = *desc.body;
        d->bodyFlags = b.flags;
        d->linDamping = b.linearDamping;
        d->angDamping = b.angularDamping;
        d->solverIterations = b.solverIterationCount;
        // A body mass of 0 means "use the shape masses as they are"; a positive one is their
        // total.
        ok = computeMass(d, masses, b.mass);
        // A kinematic body needs no mass; give it one for its frame.
        if (!ok && d->isKinematic())
            ok = computeMass(d, masses, 1.f);
    }
    // On failure, everything built so far is torn down, including the mesh references, and null is
    // returned.
    if (!ok) {
        // A moving body that gets no mass is refused.
        for (NxShape* s : d->shapes) {
            delete static_cast<btCollisionShape*>(s->m_bt);
            delete s;
        }
        delete d->compound;
        for (NxTriangleMesh* m : d->meshes)
            releaseMeshReference(m);
        delete d;
        a->m_d = nullptr;
        delete a;
        return nullptr;
    }

    // The body is placed at the actor pose times com, so the centre of mass sits at the body's
    // origin; every pose read-back undoes this with com.inverse().
    btTransform pose = toBt(desc.globalPose) * d->com;
    // The body is built with zero mass; applyMassToBody sets the real mass and inertia afterwards.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, d->root, btVector3(0, 0, 0));
    info.m_startWorldTransform = pose;
    info.m_friction = 0.5f;
    info.m_restitution = 0.f;
    d->body = new btRigidBody(info);
    d->body->setUserPointer(a);
    // KIND_ACTOR marks this collision object as an actor, telling it apart from other kinds that
    // also keep a pointer in the user slot.
    d->body->setUserIndex(KIND_ACTOR);
    // CF_CUSTOM_MATERIAL_CALLBACK makes Bullet run its contact-added callback for this body's
    // contacts.
    d->body->setCollisionFlags(d->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (d->dynamic) {
        const NxBodyDesc& b = *desc.body;
        applyBodyFlags(d);
        applyMassToBody(d);
        // Bullet's own damping stays at zero; the actor's damping values are kept in linDamping
        // and angDamping instead.
        d->body->setDamping(0, 0);
        // A negative sleep threshold means "use the default", 0.15 linear or 0.14 angular.
        d->body->setSleepingThresholds(b.sleepLinearVelocity >= 0 ? b.sleepLinearVelocity : 0.15f,
                                       b.sleepAngularVelocity >= 0 ? b.sleepAngularVelocity : 0.14f);
        if (!d->isKinematic()) {
            // The start velocities are masked by the factors, so frozen axes begin at rest.
            d->body->setLinearVelocity(toBt(b.linearVelocity) * d->body->getLinearFactor());
            d->body->setAngularVelocity(toBt(b.angularVelocity) * d->body->getAngularFactor());
        }
        // A wake-up counter of zero or less starts a moving body asleep.
        if (b.wakeUpCounter <= 0 && !d->isKinematic())
            d->body->setActivationState(ISLAND_SLEEPING);
    } else {
        d->body->setCollisionFlags(d->body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    // Masks must be in place before the body enters the world's broadphase.
    m_d->refreshActorMasks(a);
    m_d->addActorToWorld(a);
    m_d->actors.push_back(a);
    return a;
}

void NxScene::releaseActor(NxActor& actor)
{
    // A handle from another or an older scene, or one already released.
    if (!m_d || actor.m_scene != this || actor.m_generation != m_generation || !actor.m_d)
        return;
    NxActorData* d = actor.m_d;
    // Joints go first, newest first, while the body they refer to still exists.
    while (!d->joints.empty())
        releaseJoint(*d->joints.back());
    // The list is copied because unpin changes anchoredBy while the loop runs.
    for (NxSoftBody* s : std::vector<NxSoftBody*>(d->anchoredBy)) {
        btSoftBody* sb = s->m_d ? s->m_d->body : nullptr;
        if (!sb)
            continue;
        // The loop runs backwards so removeAtIndex does not skip anchors. Every node is cleared
        // first, then the nodes of the anchors that remain are marked again, so a node also
        // anchored to another body keeps its mark.
        for (int i = sb->m_anchors.size() - 1; i >= 0; --i)
            if (sb->m_anchors[i].m_body == d->body) {
                sb->m_anchors[i].m_node->m_battach = 0;
                sb->m_anchors.removeAtIndex(i);
            }
        for (int i = 0; i < sb->m_anchors.size(); ++i)
            sb->m_anchors[i].m_node->m_battach = 1;
        s->m_d->unpin(&actor);
        // Dropping the body from the soft body's collision-disabled list keeps it from holding a
        // pointer to the deleted body.
        sb->m_collisionDisabledObjects.remove(d->body);
    }
    m_d->forgetActor(&actor);
    m_d->removeActorFromWorld(&actor);
    auto& list = m_d->actors;
    list.erase(std::remove(list.begin(), list.end(), &actor), list.end());
    // The body is deleted before its shapes, which it points to through the root shape.
    delete d->body;
    // Soft bodies cache distance fields by shape address; a later shape at the
    // same address would otherwise be felt with this one's size.
    btSparseSdf<3>& fields = m_d->worldInfo.m_sparsesdf;
    if (d->compound)
        fields.RemoveReferences(d->compound);
    for (NxShape* s : d->shapes) {
        fields.RemoveReferences(static_cast<btCollisionShape*>(s->m_bt));
        delete static_cast<btCollisionShape*>(s->m_bt);
        s->m_bt = nullptr;
        // Shape wrappers are handed to bury rather than deleted, like the actor itself at the end.
        bury(s);
    }
    delete d->compound;
    for (NxTriangleMesh* m : d->meshes)
        releaseMeshReference(m);
    delete d;
    actor.m_d = nullptr;
    bury(&actor);
}

// ---------------------------------------------------------------- actor

bool NxActor::isDynamic() const { return m_d && m_d->dynamic; }
bool NxActor::isSleeping() const
{
    // Only moving bodies can report that they sleep; static ones answer false.
    return m_d && m_d->dynamic && m_d->body->getActivationState() == ISLAND_SLEEPING;
}

NxMat34 NxActor::getGlobalPose() const
{
    if (!m_d)
        return NxMat34();
    return toNx(m_d->body->getWorldTransform() * m_d->com.inverse());
}

NxVec3 NxActor::getGlobalPosition() const { return getGlobalPose().t; }

NxQuat NxActor::getGlobalOrientationQuat() const
{
    if (!m_d)
        return NxQuat();
    return toNx((m_d->body->getWorldTransform() * m_d->com.inverse()).getRotation());
}

void NxActor::setGlobalPose(const NxMat34& pose)
{
    if (!m_d || !validTransform(pose))
        return;
    // Setting both the world and interpolation transforms stops the render from blending in from
    // the old place. Any pending kinematic target is dropped, so the teleport wins over a queued
    // move.
    btTransform t = toBt(pose) * m_d->com;
    btRigidBody* b = m_d->body;
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    m_d->hasTarget = false;
    if (m_d->dynamic && !m_d->isKinematic())
        b->activate(true);
    // The AABB is updated in whichever world holds the actor, so queries see the new place before
    // the next step.
    m_scene->m_d->worldOf(m_d)->updateSingleAabb(b);
}

void NxActor::setGlobalPosition(const NxVec3& p)
{
    NxMat34 pose = getGlobalPose();
    pose.t = p;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& q)
{
    NxMat34 pose = getGlobalPose();
    NxQuat n = q;
    n.normalize();
    pose.M.fromQuat(n);
    setGlobalPose(pose);
}

void NxActor::moveGlobalPose(const NxMat34& pose)
{
    // Only kinematic actors take targets; the move from the current transform to the target is
    // stored here and carried out later.
    if (!m_d || !m_d->isKinematic() || !validTransform(pose))
        return;
    btTransform from = m_d->body->getWorldTransform();
    m_d->targetTo = toBt(pose) * m_d->com;
    m_d->targetFrom = from;
    m_d->hasTarget = true;
}

void NxActor::moveGlobalPosition(const NxVec3& p)
{
    if (!m_d)
        return;
    // Building on a pending target lets a position move and an orientation move in the same frame
    // combine instead of overwriting each other.
    NxMat34 pose = m_d->hasTarget ? toNx(m_d->targetTo * m_d->com.inverse()) : getGlobalPose();
    pose.t = p;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& q)
{
    if (!m_d)
        return;
    NxMat34 pose = m_d->hasTarget ? toNx(m_d->targetTo * m_d->com.inverse()) : getGlobalPose();
    NxQuat n = q;
    n.normalize();
    pose.M.fromQuat(n);
    moveGlobalPose(pose);
}

NxU32 NxActor::getNbShapes() const { return m_d ? NxU32(m_d->shapes.size()) : 0; }
// Null is returned, rather than a pointer into an empty vector, when the actor has no shapes.
NxShape* const* NxActor::getShapes() const { return m_d && !m_d->shapes.empty() ? m_d->shapes.data() : nullptr; }

void NxActor::setGroup(NxActorGroup group) { m_group = group; }

void NxActor::raiseActorFlag(NxActorFlag flag)
{
    if (!m_d)
        return;
    m_d->actorFlags |= flag;
    // Masks are refreshed so flags that affect filtering take effect at once.
    m_scene->m_d->refreshActorMasks(this);
    // What held it up may be gone.
    if (m_d->dynamic)
        m_d->body->activate(true);
}

void NxActor::clearActorFlag(NxActorFlag flag)
{
    if (!m_d)
        return;
    m_d->actorFlags &= ~NxU32(flag);
    m_scene->m_d->refreshActorMasks(this);
    if (m_d->dynamic)
        m_d->body->activate(true);
}

bool NxActor::readActorFlag(NxActorFlag flag) const { return m_d && (m_d->actorFlags & flag); }

static void setBodyFlags(NxActor* a, NxU32 flags)
{
    NxActorData* d = NxKit::data(a);
    if (!d || !d->dynamic)
        return;
    // Only a change into or out of kinematic mode needs the remove and re-add; other flag changes
    // are applied in place.
    bool wasKinematic = d->isKinematic();
    d->bodyFlags = flags;
    if (wasKinematic != d->isKinematic()) {
        // Bullet needs the body re-added when it turns kinematic or back.
        NxSceneData* s = NxKit::data(&a->getScene());
        s->removeActorFromWorld(a);
        applyBodyFlags(d);
        applyMassToBody(d);
        // Velocities and any pending target are cleared so the body changes mode from rest.
        d->body->setLinearVelocity(btVector3(0, 0, 0));
        d->body->setAngularVelocity(btVector3(0, 0, 0));
        d->hasTarget = false;
        s->addActorToWorld(a);
    } else {
        applyBodyFlags(d);
        // Velocities are masked again so axes that were just frozen stop at once.
        d->body->setLinearVelocity(d->body->getLinearVelocity() * d->body->getLinearFactor());
        d->body->setAngularVelocity(d->body->getAngularVelocity() * d->body->getAngularFactor());
    }
    d->body->activate(true);
}

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    if (m_d)
        setBodyFlags(this, m_d->bodyFlags | flag);
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (m_d)
        setBodyFlags(this, m_d->bodyFlags & ~NxU32(flag));
}

bool NxActor::readBodyFlag(NxBodyFlag flag) const { return m_d && (m_d->bodyFlags & flag); }

// Keeps the inertia in proportion, so a heavier body does not spin like a light one.
void NxActor::setMass(NxReal mass)
{
    if (!m_d || !m_d->dynamic || !(mass > 0) || !std::isfinite(mass))
        return;
    // For example, going from mass 2 to 6 triples the inertia. From a zero mass the inertia is
    // left as it was.
    if (m_d->mass > 0)
        m_d->inertia *= mass / m_d->mass;
    m_d->mass = mass;
    applyMassToBody(m_d);
}

NxReal NxActor::getMass() const { return m_d && m_d->dynamic ? m_d->mass : 0.f; }
NxVec3 NxActor::getMassSpaceInertiaTensor() const { return m_d && m_d->dynamic ? toNx(m_d->inertia) : NxVec3(); }

bool NxActor::updateMassFromShapes(NxReal density, NxReal totalMass)
{
    // Explicit per-shape masses are ignored here: every shape weighs its volume times the density,
    // or times 1 when the density is 0, before any total rescales them.
    if (!m_d || !m_d->dynamic || density < 0 || totalMass < 0)
        return false;
    std::vector<btScalar> masses;
    for (NxShape* s : m_d->shapes)
        masses.push_back(shapeVolume(s) * (density > 0 ? density : 1));
    // The actor pose is captured before com changes, so the body can be moved to keep the actor
    // frame where it was.
    btTransform pose = m_d->body->getWorldTransform() * m_d->com.inverse();
    if (!computeMass(m_d, masses, totalMass))
        return false;
    btTransform t = pose * m_d->com;
    m_d->body->setWorldTransform(t);
    m_d->body->setInterpolationWorldTransform(t);
    applyMassToBody(m_d);
    return true;
}

NxVec3 NxActor::getCMassLocalPosition() const { return m_d ? toNx(m_d->com.getOrigin()) : NxVec3(); }
NxVec3 NxActor::getCMassGlobalPosition() const
{
    // The body's origin is the centre of mass, given the com offset applied at creation.
    return m_d ? toNx(m_d->body->getWorldTransform().getOrigin()) : NxVec3();
}

void NxActor::setLinearDamping(NxReal d)
{
    if (m_d && d >= 0 && std::isfinite(d))
        m_d->linDamping = d;
}
NxReal NxActor::getLinearDamping() const { return m_d ? m_d->linDamping : 0.f; }
void NxActor::setAngularDamping(NxReal d)
{
    if (m_d && d >= 0 && std::isfinite(d))
        m_d->angDamping = d;
}
NxReal NxActor::getAngularDamping() const { return m_d ? m_d->angDamping : 0.f; }
void NxActor::setMaxAngularVelocity(NxReal) {}

void NxActor::setLinearVelocity(const NxVec3& v)
{
    if (!m_d || !m_d->dynamic || m_d->isKinematic() || !v.isFinite())
        return;
    // Frozen axes hold whatever velocity is asked for.
    m_d->body->setLinearVelocity(toBt(v) * m_d->body->getLinearFactor());
    m_d->body->activate(true);
}

NxVec3 NxActor::getLinearVelocity() const { return m_d && m_d->dynamic ? toNx(m_d->body->getLinearVelocity()) : NxVec3(); }

void NxActor::setAngularVelocity(const NxVec3& w)
{
    if (!m_d || !m_d->dynamic || m_d->isKinematic() || !w.isFinite())
        return;
    m_d->body->setAngularVelocity(toBt(w) * m_d->body->getAngularFactor());
    m_d->body->activate(true);
}

NxVec3 NxActor::getAngularVelocity() const { return m_d && m_d->dynamic ? toNx(m_d->body->getAngularVelocity()) : NxVec3(); }

NxVec3 NxActor::getPointVelocity(const NxVec3& p) const
{
    if (!m_d || !m_d->dynamic)
        return NxVec3();
    // The offset is taken from the body origin, which is the centre of mass, not the actor origin.
    return toNx(m_d->body->getVelocityInLocalPoint(toBt(p) - m_d->body->getWorldTransform().getOrigin()));
}

// Queued until the next sub-steps: Bullet clears forces after every step,
// even one that ran no sub-step.
static void queueForce(NxActor* a, const btVector3& f, const btVector3& torque, NxForceMode mode, bool wakeup)
{
    NxActorData* d = NxKit::data(a);
    // Static, kinematic and non-finite requests are dropped silently.
    if (!d || !d->dynamic || d->isKinematic() || !std::isfinite(f.length2()) || !std::isfinite(torque.length2()))
        return;
    NxForceQueue& q = d->queue;
    switch (mode) {
    case NX_FORCE: q.force += f; q.torque += torque; break;
    case NX_ACCELERATION:
        // Acceleration becomes a force by the mass. For example, (0, -2, 0) on a mass of 5 queues
        // (0, -10, 0). The torque is turned into the body frame, scaled by the diagonal inertia
        // there, and turned back.
        q.force += f * d->mass;
        q.torque += d->body->getWorldTransform().getBasis() *
                    (d->inertia * (d->body->getWorldTransform().getBasis().transpose() * torque));
        break;
    case NX_IMPULSE: q.impulse += f; q.angImpulse += torque; break;
    case NX_VELOCITY_CHANGE: q.velChange += f; q.angVelChange += torque; break;
    case NX_SMOOTH_IMPULSE: q.smoothImpulse += f; q.smoothAngImpulse += torque; break;
    case NX_SMOOTH_VELOCITY_CHANGE: q.smoothVel += f; q.smoothAngVel += torque; break;
    }
    // pending marks the queue for the next sub-steps; putToSleep clears it.
    q.pending = true;
    if (wakeup)
        d->body->activate(true);
}

// A velocity change at a point also turns the body, by the inverse inertia.
static btVector3 angularPart(NxActorData* d, const btVector3& f, const btVector3& worldPos, NxForceMode mode)
{
    // The lever arm is measured from the centre of mass.
    btVector3 torque = (worldPos - d->body->getWorldTransform().getOrigin()).cross(f);
    if (mode == NX_VELOCITY_CHANGE || mode == NX_SMOOTH_VELOCITY_CHANGE)
        return d->body->getInvInertiaTensorWorld() * torque * d->mass;
    return torque;
}

void NxActor::addForce(const NxVec3& f, NxForceMode mode, bool wakeup)
{
    queueForce(this, toBt(f), btVector3(0, 0, 0), mode, wakeup);
}

void NxActor::addLocalForce(const NxVec3& f, NxForceMode mode, bool wakeup)
{
    // A local force is turned into world space by the actor's orientation only.
    addForce(getGlobalOrientationQuat().rot(f), mode, wakeup);
}

void NxActor::addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup)
{
    if (!m_d || !m_d->dynamic)
        return;
    btVector3 bf = toBt(f);
    queueForce(this, bf, angularPart(m_d, bf, toBt(pos), mode), mode, wakeup);
}

void NxActor::addForceAtLocalPos(const NxVec3& f, const NxVec3& localPos, NxForceMode mode, bool wakeup)
{
    // A local position is carried by the full actor pose, rotation and translation.
    addForceAtPos(f, getGlobalPose() * localPos, mode, wakeup);
}

void NxActor::addTorque(const NxVec3& t, NxForceMode mode, bool wakeup)
{
    queueForce(this, btVector3(0, 0, 0), toBt(t), mode, wakeup);
}

void NxActor::setSolverIterationCount(NxU32 n)
{
    // A count of zero is ignored.
    if (m_d && n > 0)
        m_d->solverIterations = n;
}
NxU32 NxActor::getSolverIterationCount() const { return m_d ? m_d->solverIterations : 0; }

void NxActor::putToSleep()
{
    if (!m_d || !m_d->dynamic || m_d->isKinematic())
        return;
    // The velocities and any queued forces are cleared, so the body cannot wake itself on the next
    // step.
    m_d->body->setLinearVelocity(btVector3(0, 0, 0));
    m_d->body->setAngularVelocity(btVector3(0, 0, 0));
    m_d->queue = NxForceQueue();
    m_d->body->setActivationState(ISLAND_SLEEPING);
}

void NxActor::wakeUp(NxReal)
{
    if (m_d && m_d->dynamic)
        m_d->body->activate(true);
}
