#include "physics/Joints.h"

#include "physics/PhysicsManager.h"
#include "shell/Game.h"

static NxScene* currentScene()
{
    return game.m_physicsManager ? game.m_physicsManager->m_pScene : nullptr;
}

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

static void limits(NxSphericalJointDesc& d, float twist, float twistRestitution, float twistHardness)
{
    d.twistLimit.low.value = -twist;
    d.twistLimit.low.restitution = twistRestitution;
    d.twistLimit.low.hardness = twistHardness;
    d.twistLimit.high.value = twist;
    d.twistLimit.high.restitution = twistRestitution;
    d.twistLimit.high.hardness = twistHardness;
}

NxJoint* CreateRevoluteJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis, bool collide)
{
    NxRevoluteJointDesc d;
    d.jointFlags = NX_JF_VISUALIZATION | (collide ? NX_JF_COLLISION_ENABLED : 0);
    d.projectionMode = NX_JPM_POINT_MINDIST;
    d.projectionDistance = 1.f;
    d.projectionAngle = 0.0872f;
    d.flags = 0;
    return place(d, a0, a1, anchor, axis);
}

NxJoint* CreateFixedJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxFixedJointDesc d;
    d.jointFlags = NX_JF_VISUALIZATION | NX_JF_COLLISION_ENABLED;
    return place(d, a0, a1, anchor, axis);
}

NxJoint* CreateClothSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxSphericalJointDesc d;
    limits(d, 0.0785398f, 0.5f, 0.5f);
    d.swingLimit.value = 0.7853982f;
    d.swingLimit.restitution = 0.5f;
    d.swingLimit.hardness = 0.5f;
    d.twistSpring.spring = 0.5f;
    d.twistSpring.damper = 1.f;
    d.twistSpring.targetValue = 0.f;
    d.swingSpring = d.twistSpring;
    d.flags = NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_TWIST_SPRING_ENABLED |
              NX_SJF_SWING_SPRING_ENABLED;
    d.projectionMode = NX_JPM_POINT_MINDIST;
    d.projectionDistance = 0.02f;
    return place(d, a0, a1, anchor, axis);
}

NxJoint* CreateRopeSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxSphericalJointDesc d;
    limits(d, 0.3141593f, 0.f, 1.f);
    d.swingLimit.value = 0.f;
    d.swingLimit.restitution = 0.f;
    d.swingLimit.hardness = 1.f;
    d.flags = NX_SJF_TWIST_LIMIT_ENABLED;
    d.projectionMode = NX_JPM_LINEAR_MINDIST;
    d.projectionDistance = 1.f;
    return place(d, a0, a1, anchor, axis);
}

NxJoint* CreateGrabSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis)
{
    NxSphericalJointDesc d;
    limits(d, 0.3141593f, 0.f, 1.f);
    d.swingLimit.value = 0.9424778f;
    d.swingLimit.restitution = 0.f;
    d.swingLimit.hardness = 1.f;
    d.twistSpring.spring = 500.f;
    d.twistSpring.damper = 0.5f;
    d.twistSpring.targetValue = 0.f;
    d.swingSpring.spring = 0.f;
    d.swingSpring.damper = 0.f;
    d.swingSpring.targetValue = 0.f;
    d.flags = NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_TWIST_SPRING_ENABLED |
              NX_SJF_SWING_SPRING_ENABLED;
    d.projectionMode = NX_JPM_LINEAR_MINDIST;
    d.projectionDistance = 0.4f;
    return place(d, a0, a1, anchor, axis);
}
