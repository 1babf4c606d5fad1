// Joints: revolute as a hinge, fixed as a fixed constraint, spherical as a
// six-axis spring constraint with twist on x and swing on y and z.
#include "physics/kit/NxInternal.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

using namespace nxkit;

static NxMat34 actorPose(const NxActor* a) { return a && a->isAlive() ? a->getGlobalPose() : NxMat34(); }

void NxJointDesc::setGlobalAnchor(const NxVec3& anchor)
{
    for (int i = 0; i < 2; ++i) {
        NxMat34 p = actorPose(actor[i]);
        localAnchor[i] = p.M.toQuat().invRot(anchor - p.t);
    }
}

void NxJointDesc::setGlobalAxis(const NxVec3& axis)
{
    NxVec3 a = axis;
    if (a.normalize() == 0)
        return;
    // Any normal will do, as long as both actors see the same one.
    NxVec3 n = std::fabs(a.y) < 0.9f ? NxVec3(0, 1, 0).cross(a) : NxVec3(1, 0, 0).cross(a);
    n.normalize();
    for (int i = 0; i < 2; ++i) {
        NxQuat q = actorPose(actor[i]).M.toQuat();
        localAxis[i] = q.invRot(a);
        localNormal[i] = q.invRot(n);
    }
}

bool NxJointDesc::isValid() const
{
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i) {
        if (actor[i] && !actor[i]->isAlive())
            return false;
        if (!localAnchor[i].isFinite() || !localAxis[i].isFinite() || !localNormal[i].isFinite())
            return false;
        if (localAxis[i].magnitudeSquared() < 1e-12f)
            return false;
    }
    // At least one side must move.
    return (actor[0] && actor[0]->isDynamic()) || (actor[1] && actor[1]->isDynamic());
}

// The joint frame in an actor's body frame: origin at the anchor, x along the
// axis, y along the normal.
static btTransform jointFrame(const NxActor* a, const NxVec3& anchor, const NxVec3& axis, const NxVec3& normal)
{
    btVector3 x = toBt(axis).normalized();
    btVector3 y = toBt(normal);
    y = (y - x * x.dot(y));
    if (y.length2() < 1e-12f)
        y = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    y.normalize();
    btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btTransform local(basis, toBt(anchor));
    if (!a)
        return local;
    return NxKit::data(a)->com.inverse() * local;
}

static btRigidBody& bodyOf(NxActor* a) { return a ? *NxKit::data(a)->body : btTypedConstraint::getFixedBody(); }

// Limit hardness as the solver's error reduction; restitution as bounce.
static void setAngularLimit(btGeneric6DofSpring2Constraint* c, int axis, btScalar lo, btScalar hi,
                            const NxJointLimitDesc& l)
{
    c->setLimit(axis + 3, lo, hi);
    c->setParam(BT_CONSTRAINT_STOP_ERP, btScalar(0.2) + btScalar(0.6) * std::clamp(l.hardness, 0.f, 1.f), axis + 3);
    c->setBounce(axis + 3, std::clamp(l.restitution, 0.f, 1.f));
}

static void setAngularSpring(btGeneric6DofSpring2Constraint* c, int axis, const NxSpringDesc& s)
{
    c->enableSpring(axis + 3, true);
    c->setStiffness(axis + 3, s.spring);
    c->setDamping(axis + 3, s.damper);
    c->setEquilibriumPoint(axis + 3, s.targetValue);
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    if (!m_d || !desc.isValid())
        return nullptr;
    for (int i = 0; i < 2; ++i)
        if (desc.actor[i] && (&desc.actor[i]->getScene() != this))
            return nullptr;
    btTransform f0 = jointFrame(desc.actor[0], desc.localAnchor[0], desc.localAxis[0], desc.localNormal[0]);
    btTransform f1 = jointFrame(desc.actor[1], desc.localAnchor[1], desc.localAxis[1], desc.localNormal[1]);
    btRigidBody& b0 = bodyOf(desc.actor[0]);
    btRigidBody& b1 = bodyOf(desc.actor[1]);
    btTypedConstraint* c = nullptr;
    bool collide = (desc.jointFlags & NX_JF_COLLISION_ENABLED) != 0;

    switch (desc.type) {
    case NX_JOINT_REVOLUTE: {
        // A hinge turns about its frame's z axis: turn x (our axis) onto z.
        btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        c = new btHingeConstraint(b0, b1, f0 * toZ, f1 * toZ, false);
        break;
    }
    case NX_JOINT_FIXED:
        c = new btFixedConstraint(b0, b1, f0, f1);
        break;
    case NX_JOINT_SPHERICAL: {
        const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
        auto* g = new btGeneric6DofSpring2Constraint(b0, b1, f0, f1, RO_XYZ);
        g->setLinearLowerLimit(btVector3(0, 0, 0));
        g->setLinearUpperLimit(btVector3(0, 0, 0));
        // Lower above upper leaves an axis free.
        for (int axis = 0; axis < 3; ++axis)
            g->setLimit(axis + 3, 1, -1);
        if (s.flags & NX_SJF_TWIST_LIMIT_ENABLED)
            setAngularLimit(g, 0, std::min(s.twistLimit.low.value, s.twistLimit.high.value),
                            std::max(s.twistLimit.low.value, s.twistLimit.high.value), s.twistLimit.low);
        if (s.flags & NX_SJF_SWING_LIMIT_ENABLED) {
            btScalar sw = std::clamp(s.swingLimit.value, 0.f, NxHalfPi - 0.01f);
            setAngularLimit(g, 1, -sw, sw, s.swingLimit);
            setAngularLimit(g, 2, -sw, sw, s.swingLimit);
        }
        if (s.flags & NX_SJF_TWIST_SPRING_ENABLED)
            setAngularSpring(g, 0, s.twistSpring);
        if (s.flags & NX_SJF_SWING_SPRING_ENABLED) {
            setAngularSpring(g, 1, s.swingSpring);
            setAngularSpring(g, 2, s.swingSpring);
        }
        c = g;
        break;
    }
    }
    if (!c)
        return nullptr;
    m_d->world->addConstraint(c, !collide);
    for (int i = 0; i < 2; ++i)
        if (desc.actor[i] && desc.actor[i]->isDynamic())
            NxKit::data(desc.actor[i])->body->activate(true);

    NxJoint* j = new NxJoint();
    j->m_scene = this;
    j->m_generation = m_generation;
    j->m_type = desc.type;
    j->userData = desc.userData;
    j->m_d = new NxJointData();
    j->m_d->constraint = c;
    j->m_d->actors[0] = desc.actor[0];
    j->m_d->actors[1] = desc.actor[1];
    j->m_d->frame0 = f0;
    for (int i = 0; i < 2; ++i)
        if (desc.actor[i])
            NxKit::data(desc.actor[i])->joints.push_back(j);
    m_d->joints.push_back(j);
    return j;
}

void NxScene::releaseJoint(NxJoint& joint)
{
    if (!m_d || joint.m_scene != this || joint.m_generation != m_generation || !joint.m_d)
        return;
    NxJointData* d = joint.m_d;
    m_d->world->removeConstraint(d->constraint);
    for (NxActor* a : d->actors) {
        if (!a || !a->isAlive())
            continue;
        auto& list = NxKit::data(a)->joints;
        list.erase(std::remove(list.begin(), list.end(), &joint), list.end());
        if (a->isDynamic())
            NxKit::data(a)->body->activate(true);
    }
    auto& list = m_d->joints;
    list.erase(std::remove(list.begin(), list.end(), &joint), list.end());
    delete d->constraint;
    delete d;
    joint.m_d = nullptr;
    bury(&joint);
}

void NxJoint::getActors(NxActor** a0, NxActor** a1) const
{
    if (a0)
        *a0 = m_d ? m_d->actors[0] : nullptr;
    if (a1)
        *a1 = m_d ? m_d->actors[1] : nullptr;
}

static btTransform frameInWorld(const NxJointData* d)
{
    const NxActor* a = d->actors[0];
    if (!a)
        return d->frame0;
    return NxKit::data(a)->body->getWorldTransform() * d->frame0;
}

NxVec3 NxJoint::getGlobalAnchor() const { return m_d ? toNx(frameInWorld(m_d).getOrigin()) : NxVec3(); }

NxVec3 NxJoint::getGlobalAxis() const
{
    return m_d ? toNx(frameInWorld(m_d).getBasis().getColumn(0)) : NxVec3();
}
