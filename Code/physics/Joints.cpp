/*
 * Builds joints between two actors in the game's current physics scene. Each creator fills a kit
 * joint descriptor and hands it to place, which sets both actors, converts the global anchor and
 * axis through the kit's utility library and asks the scene to create the joint. Without a physics
 * manager or scene, place answers null. The three ball-joint kinds share ball, which copies one
 * constant BallSettings record into a spherical descriptor, so a new kind needs only a new record.
 */
#include "physics/Joints.h"

#include "physics/PhysicsManager.h"
#include "shell/Game.h"

// The scene is looked up at every call, so joints go to whichever scene is current; with no
// manager the answer is null.
static NxScene* currentScene()
{
    return game.m_physicsManager ? game.m_physicsManager->m_pScene : nullptr;
}

// The actors are set before the anchor and axis because the utility calls turn the global values
// into frames relative to those actors.
static NxJoint* place(NxJointDesc& desc, NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxScene* scene = currentScene();
    if (!scene)
        return nullptr;
    desc.actor[0] = a0;
    desc.actor[1] = a1;
    NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(desc, anchor);
    NxGetUtilLib()->NxJointDesc_SetGlobalAxis(desc, axis);
    return scene->createJoint(desc);
}

// The settings of one kind of ball joint (angles in radians).
struct BallSettings {
    NxJointLimitDesc twist; // +-value
    NxJointLimitDesc swing;
    NxSpringDesc twistSpring, swingSpring;
    NxU32 flags;
    NxJointProjectionMode projection;
    float projectionDistance;
};

static NxJoint* ball(const BallSettings& s, NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxSphericalJointDesc d;
    // Both twist ends first take the settings' limit, then the low end is negated: a twist value
    // of 0.3141593 becomes the range -0.3141593 to +0.3141593, with the same restitution and
    // hardness on both sides.
    d.twistLimit.low = d.twistLimit.high = s.twist;
    d.twistLimit.low.value = -s.twist.value;
    d.swingLimit = s.swing;
    d.twistSpring = s.twistSpring;
    d.swingSpring = s.swingSpring;
    d.flags = s.flags;
    d.projectionMode = s.projection;
    d.projectionDistance = s.projectionDistance;
    return place(d, a0, a1, anchor, axis);
}

// All four limit and spring flags; kCloth and kGrab use it, kRope enables only its twist limit.
static const NxU32 kLimitsAndSprings = NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED |
                                       NX_SJF_TWIST_SPRING_ENABLED | NX_SJF_SWING_SPRING_ENABLED;

NxJoint* CreateRevoluteJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis, bool collide)
{
    NxRevoluteJointDesc d;
    d.jointFlags = NX_JF_VISUALIZATION | (collide ? NX_JF_COLLISION_ENABLED : 0);
    // Projection pulls the hinge back once its error passes a distance of 1 or the projection
    // angle.
    d.projectionMode = NX_JPM_POINT_MINDIST;
    d.projectionDistance = 1.f;
    d.projectionAngle = 0.0872f;
    // No limit, motor or spring flags: the hinge turns freely about its axis.
    d.flags = 0;
    return place(d, a0, a1, anchor, axis);
}

NxJoint* CreateFixedJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxFixedJointDesc d;
    d.jointFlags = NX_JF_VISUALIZATION | NX_JF_COLLISION_ENABLED;
    return place(d, a0, a1, anchor, axis);
}

// Twist limits are +-value; swing limits are cones. Both soft (hardness 0.5) on the cloth joint.
static const BallSettings kCloth = {
    {0.0785398f, 0.5f, 0.5f}, {0.7853982f, 0.5f, 0.5f}, {0.5f, 1.f, 0.f}, {0.5f, 1.f, 0.f},
    kLimitsAndSprings,        NX_JPM_POINT_MINDIST,     0.02f};
// Only the twist is limited; swing is free.
static const BallSettings kRope = {
    {0.3141593f, 0.f, 1.f}, {0.f, 0.f, 1.f}, {}, {}, NX_SJF_TWIST_LIMIT_ENABLED, NX_JPM_LINEAR_MINDIST, 1.f};
// Limits read value, restitution, hardness; springs read spring, damper, target. The grab joint
// has a twist spring of 500 with damper 0.5 and a shorter projection distance than the rope.
static const BallSettings kGrab = {
    {0.3141593f, 0.f, 1.f}, {0.9424778f, 0.f, 1.f}, {500.f, 0.5f, 0.f}, {0.f, 0.f, 0.f},
    kLimitsAndSprings,      NX_JPM_LINEAR_MINDIST,  0.4f};

NxJoint* CreateClothSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    return ball(kCloth, a0, a1, anchor, axis);
}

NxJoint* CreateRopeSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    return ball(kRope, a0, a1, anchor, axis);
}

NxJoint* CreateGrabSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    return ball(kGrab, a0, a1, anchor, axis);
}
