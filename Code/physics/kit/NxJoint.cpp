// Joints: revolute as a hinge, fixed as a fixed constraint, spherical as a
// cone-twist constraint (twist about x, swing cone about y and z) with the
// kit's own springs applied as torques before each sub-step.
#include "physics/kit/NxInternal.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>

using namespace nxkit;


// How firmly held joints (those asking to be projected onto their anchors) are
// solved: sweeps over their rows before each island is solved, and the share of
// the anchors' separation closed in one sub-step.
static const int kHeldJointSweeps = 200;
static const btScalar kHeldAnchorErp = btScalar(0.5);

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

// Joints that ask to be projected back onto their anchors are the ones the
// solver holds firmly across sub-steps.
static bool wantsHolding(const NxJointDesc& desc)
{
    switch (desc.type) {
    case NX_JOINT_SPHERICAL:
        return static_cast<const NxSphericalJointDesc&>(desc).projectionMode != NX_JPM_NONE;
    case NX_JOINT_REVOLUTE:
        return static_cast<const NxRevoluteJointDesc&>(desc).projectionMode != NX_JPM_NONE;
    default:
        return false;
    }
}

static btRigidBody& bodyOf(NxActor* a) { return a ? *NxKit::data(a)->body : btTypedConstraint::getFixedBody(); }

// Spherical-joint springs, applied as torques before each sub-step: twist
// about the joint axis, swing back towards it.
void applyJointSprings(NxJointData* d, btScalar dt)
{
    btRigidBody& a = bodyOf(d->actors[0]);
    btRigidBody& b = bodyOf(d->actors[1]);
    btTransform wa = a.getWorldTransform() * d->frame0;
    btTransform wb = b.getWorldTransform() * d->frame1;
    btQuaternion rel = wa.getRotation().inverse() * wb.getRotation();
    if (rel.w() < 0)
        rel = -rel;
    btQuaternion twist(rel.x(), 0, 0, rel.w());
    twist.normalize();
    btQuaternion swing = rel * twist.inverse();
    btScalar twistAngle = 2 * std::atan2(twist.x(), twist.w());
    btVector3 axis = wa.getBasis().getColumn(0);
    btVector3 swingLocal(swing.x(), swing.y(), swing.z());
    btScalar sinHalf = swingLocal.length();
    btScalar swingAngle = 2 * std::atan2(sinHalf, std::fabs(swing.w()));
    btVector3 swingAxis = sinHalf > 1e-6f ? wa.getBasis() * (swingLocal / sinHalf) : btVector3(0, 0, 0);
    btVector3 w = b.getAngularVelocity() - a.getAngularVelocity();

    auto inverseInertia = [&](const btVector3& n) {
        return n.dot(a.getInvInertiaTensorWorld() * n) + n.dot(b.getInvInertiaTensorWorld() * n);
    };
    // Implicit in time, so any stiffness stays stable.
    auto spring = [&](const NxSpringDesc& s, btScalar angle, btScalar rate, const btVector3& n) {
        btScalar inv = inverseInertia(n);
        if (inv <= 0)
            return btScalar(0);
        btScalar denom = 1 + dt * inv * (s.spring * dt + s.damper);
        btScalar newRate = (rate - dt * inv * s.spring * (angle - s.targetValue)) / denom;
        return (newRate - rate) / (dt * inv);
    };
    btVector3 torque(0, 0, 0);
    torque += axis * spring(d->twistSpring, twistAngle, w.dot(axis), axis);
    btVector3 wPerp = w - axis * w.dot(axis);
    if (swingAngle > 1e-6f)
        torque += swingAxis * spring(d->swingSpring, swingAngle, wPerp.dot(swingAxis), swingAxis);
    else if (wPerp.length2() > 0)
        torque += wPerp.normalized() * spring(NxSpringDesc{0, d->swingSpring.damper, 0}, 0, wPerp.length(), wPerp.normalized());
    if (!b.isStaticOrKinematicObject())
        b.applyTorque(torque);
    if (!a.isStaticOrKinematicObject())
        a.applyTorque(-torque);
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
        // Cone-twist limits twist and swing by a swing-twist decomposition, so
        // the twist stays bounded however far the joint swings.
        const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
        auto* ct = new btConeTwistConstraint(b0, b1, f0, f1);
        btScalar twist = SIMD_PI, swing = SIMD_PI, hardness = 1;
        if (s.flags & NX_SJF_TWIST_LIMIT_ENABLED) {
            twist = std::max(std::fabs(s.twistLimit.low.value), std::fabs(s.twistLimit.high.value));
            hardness = std::min(s.twistLimit.low.hardness, s.twistLimit.high.hardness);
        }
        if (s.flags & NX_SJF_SWING_LIMIT_ENABLED) {
            swing = std::max(s.swingLimit.value, btScalar(0.06));
            hardness = std::min<btScalar>(hardness, s.swingLimit.hardness);
        }
        // Limit hardness as the solver's error reduction.
        ct->setLimit(swing, swing, twist, 1, btScalar(0.1) + btScalar(0.7) * std::clamp<btScalar>(hardness, 0, 1), 1);
        ct->setDamping(0);
        // A held ball joint closes half its anchors' separation per sub-step
        // (Bullet's default of a fifth left a loaded rope leg stretched; much
        // more makes a hanging chain of heavy links wobble apart).
        if (wantsHolding(desc))
            for (int axis = 0; axis < 3; ++axis)
                ct->setParam(BT_CONSTRAINT_ERP, kHeldAnchorErp, axis);
        c = ct;
        break;
    }
    }
    if (!c)
        return nullptr;
    m_d->world->addConstraint(c, !collide);
    if (wantsHolding(desc))
        m_d->solver->hold(c);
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
    if (desc.type == NX_JOINT_SPHERICAL) {
        const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
        if (s.flags & NX_SJF_TWIST_SPRING_ENABLED)
            j->m_d->twistSpring = s.twistSpring;
        if (s.flags & NX_SJF_SWING_SPRING_ENABLED)
            j->m_d->swingSpring = s.swingSpring;
        j->m_d->hasSprings = (s.flags & (NX_SJF_TWIST_SPRING_ENABLED | NX_SJF_SWING_SPRING_ENABLED)) != 0;
        j->m_d->frame1 = f1;
    }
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
    m_d->solver->forget(d->constraint);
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

// ---------------------------------------------------------------- held joints

namespace {
// Calls f(first row, end row, constraint) for each joint's run of solver rows.
template <class F> void forEachJointRows(btConstraintArray& rows, F f)
{
    const int n = rows.size();
    for (int i = 0; i < n;) {
        const void* c = rows[i].m_originalContactPoint;
        int end = i + 1;
        while (end < n && rows[end].m_originalContactPoint == c)
            ++end;
        f(i, end, static_cast<const btTypedConstraint*>(c));
        i = end;
    }
}
}

btScalar NxKitSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                   btPersistentManifold** manifolds, int numManifolds,
                                                   btTypedConstraint** constraints, int numConstraints,
                                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer)
{
    btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    if (m_held.empty())
        return result;
    btConstraintArray& rows = m_tmpSolverNonContactConstraintPool;
    forEachJointRows(rows, [&](int begin, int end, const btTypedConstraint* c) {
        auto it = m_held.find(c->getUserConstraintId());
        // A limit that came or went changes the rows: start that joint afresh.
        if (it == m_held.end() || int(it->second.size()) != end - begin)
            return;
        for (int k = begin; k < end; ++k) {
            btSolverConstraint& row = rows[k];
            btScalar impulse = btScalar(it->second[k - begin]) * info.m_warmstartingFactor;
            impulse = btMax(row.m_lowerLimit, btMin(row.m_upperLimit, impulse));
            row.m_appliedImpulse = impulse;
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, impulse);
            b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, impulse);
        }
    });
    return result;
}

// Chains of light links between heavy bodies (the arms, the rope legs) stretch
// under Bullet's usual iteration count wherever the masses differ a lot; the
// held joints get sweeps of their own before the whole island is solved, so
// they hold about as firmly as the joints of the kit they stand in for.
btScalar NxKitSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                        btPersistentManifold** manifolds, int numManifolds,
                                                        btTypedConstraint** constraints, int numConstraints,
                                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer)
{
    if (!m_held.empty()) {
        btConstraintArray& pool = m_tmpSolverNonContactConstraintPool;
        m_heldRows.clear();
        // Only the rows that tie the anchors together (the first three of a ball
        // joint or a hinge): the limits keep the solver's usual treatment.
        forEachJointRows(pool, [&](int begin, int end, const btTypedConstraint* c) {
            if (m_held.count(c->getUserConstraintId()))
                for (int k = begin; k < std::min(end, begin + 3); ++k)
                    m_heldRows.push_back(k);
        });
        for (int s = 0; s < kHeldJointSweeps; ++s)
            for (int k : m_heldRows) {
                btSolverConstraint& row = pool[k];
                resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                                  m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
            }
    }
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

btScalar NxKitSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info)
{
    if (!m_held.empty())
        forEachJointRows(m_tmpSolverNonContactConstraintPool, [&](int begin, int end, const btTypedConstraint* c) {
            auto it = m_held.find(c->getUserConstraintId());
            if (it == m_held.end())
                return;
            it->second.resize(size_t(end - begin));
            for (int k = begin; k < end; ++k)
                it->second[size_t(k - begin)] = m_tmpSolverNonContactConstraintPool[k].m_appliedImpulse;
        });
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}
