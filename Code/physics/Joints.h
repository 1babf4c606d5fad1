#pragma once
// Joints between two actors of the current scene, placed by a global anchor
// and axis. Each returns the joint, or null when the kit refuses it; the
// callers keep the joints and release them through the scene.
#include "physics/kit/NxPhysics.h"

// A door hinge about the axis; collide lets the two actors touch.
NxJoint* CreateRevoluteJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis, bool collide);
// Holds an object to its physics parent; the two may collide.
NxJoint* CreateFixedJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis);
// Between arm segments, the torso and arms, the torso and rope legs: soft
// limits of 4.5 degrees twist and 45 degrees swing, weak springs.
NxJoint* CreateClothSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis);
// Between rope-leg segments and feet: twist limited to 18 degrees, swing free.
NxJoint* CreateRopeSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis);
// Holds a grabbed or tripping object: 18 degrees twist against a spring of 500, 54 degrees swing.
NxJoint* CreateGrabSphericalJoint(NxActor* a0, NxActor* a1, const NxVec3& anchor, const NxVec3& axis);
