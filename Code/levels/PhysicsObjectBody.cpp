// The physics side of PhysicsObject: body creation, its groups, following it, giving it back.
#include "levels/PhysicsObject.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "physics/Joints.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/engine/SceneExtras.h"

#include <cmath>

using namespace irr;

namespace {
using levelmath::nearZero;
using levelmath::rotationDegrees;

// This check is null-safe and accepts both the plain and the advanced physics object types.
// createCollisionBody relies on it before it static_casts the parent to PhysicsObject.
bool isPhysicsType(scene::ISceneNode* node)
{
    return node && (node->getType() == PHYSICS_OBJECT_ID || node->getType() == ADVANCED_PHYSICS_OBJECT_ID);
}
}

void PhysicsObject::createCollisionBody(s32 type)
{
    PhysicsManager* physics = game.m_physicsManager;
    // With no physics, or physics turned off, the call returns before releaseBody, so any existing
    // body stays.
    if (!physics || !physics->m_bEnabled)
        return;
    // A re-read builds the body again: give the old one back first.
    releaseBody();

    // A separate collision mesh file wins over the visible mesh. Only the convex and mesh cases
    // below use it.
    scene::IAnimatedMesh* colMesh = nullptr;
    if (!m_colMeshFileName.empty())
        colMesh = SceneManager->getMesh(m_colMeshFileName.c_str());
    else if (m_meshNode)
        colMesh = m_meshNode->getMesh();

    // A problem with the body is a log line naming the object, like every other.
    auto complain = [this](const char* what) {
        if (IrrlichtDevice* device = game.getDevice())
            device->getLogger()->log(what, Name.c_str(), ELL_WARNING);
    };

    // m_bodyDesc is dereferenced unchecked, so it must be set before any body is built.
    const PObjectBody& b = *m_bodyDesc;
    switch (type) {
    case BOUND_BOX:
        if (!m_meshNode) {
            complain("Box body needs a mesh");
            break;
        }
        m_actor = physics->CreateBox(m_meshNode, b.m_mass, b.m_restitution, b.m_friction, b.m_isStatic, false);
        // The visible mesh is offset by minus its bounds' centre so that it sits centred on the
        // box body's origin. For a centre of (0,1,0), the mesh node moves to (0,-1,0).
        if (m_actor)
            m_meshNode->setPosition(-m_meshNode->getMesh()->getBoundingBox().getCenter());
        break;
    case BOUND_SPHERE:
        m_actor = physics->CreateSphere(b.m_radius, b.m_mass, b.m_restitution, b.m_friction, b.m_isStatic, false);
        break;
    case BOUND_CYLINDER:
        // The cylinder and capsule take half heights: a height of 2 is passed as 1.
        m_actor = physics->CreateCylinder(b.m_radius, b.m_height / 2.f, b.m_mass, b.m_restitution, b.m_friction,
                                          b.m_isStatic, false);
        break;
    case BOUND_CAPSULE:
        m_actor = physics->CreateCapsule(b.m_radius, b.m_height / 2.f, b.m_mass, b.m_restitution, b.m_friction,
                                         b.m_isStatic, false);
        break;
    case BOUND_CONVEX:
    case BOUND_MESH:
        if (!colMesh) {
            complain("No collision mesh");
            break;
        }
        // Both shapes are scaled by the node's own scale. Only the triangle mesh receives
        // m_raysOnly.
        m_actor = type == BOUND_CONVEX ? physics->createConvexMesh(colMesh, getScale(), b.m_mass, b.m_isStatic, false)
                                       : physics->createMesh(colMesh, getScale(), b.m_mass, b.m_isStatic, m_raysOnly);
        break;
    // An unknown type leaves m_actor null, so the no-body branch below runs.
    default:
        break;
    }

    if (!m_actor) {
        m_spawnRotation = getRotation();
    } else {
        scene::ISceneNode* parent = Parent;
        // This flag is only ever set here, never cleared. It later stops the node from following
        // the body and causes the joint below.
        if (isPhysicsType(parent))
            m_bodyDesc->m_hasPhysicsParent = true;
        // The absolute position is refreshed first so the body starts at the node's current world
        // place.
        updateAbsolutePosition();
        m_actor->setGlobalPosition(ToNxVec3(getAbsolutePosition()));
        core::vector3df parentRotation =
            parent ? rotationDegrees(parent->getAbsoluteTransformation()) : core::vector3df(0, 0, 0);
        // A parent turned less than 0.1 degree about Y counts as unturned, and the local rotation
        // is used as the world orientation. Only Y is checked: a parent rotated only about X still
        // takes this branch.
        if (std::fabs(parentRotation.Y) < 0.1f) {
            m_actor->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(getRotation()));
            m_spawnRotation = getRotation();
        } else {
            core::vector3df absolute = rotationDegrees(AbsoluteTransformation);
            m_actor->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(absolute));
            if (!m_bodyDesc->m_hasPhysicsParent) {
                // The body follows no rotated parent: the node hangs under the root
                // and takes the body's world pose.
                const core::vector3df absPos = getAbsolutePosition();
                const core::vector3df absScale = getScale();
                // Re-parenting to the root drops the old parent's transform. The saved world
                // position and rotation are then set as local values, so the node stays put.
                SceneManager->getRootSceneNode()->addChild(this);
                setPosition(absPos);
                setRotation(absolute);
                setScale(absScale);
                updateAbsolutePosition();
            }
            m_spawnRotation = absolute;
        }
        setColBodyProperties(m_actor);
        updatePhysicsObject();
        // A joint is made only when the parent already has a body. Otherwise the child is simply
        // flagged and left unjointed.
        if (m_bodyDesc->m_hasPhysicsParent) {
            auto* physicsParent = static_cast<PhysicsObject*>(parent);
            if (physicsParent->m_actor)
                CreateFixedJoint(m_actor, physicsParent->m_actor, m_actor->getGlobalPosition(), NxVec3(0, 1, 0));
        }
    }

    // A near-zero override counts as none, so an override of exactly the origin cannot be
    // requested. Example: override (0,0,0) gives the current absolute position, while (5,0,2)
    // gives (5,0,2).
    m_spawnPosition = nearZero(m_respawnOverridePosition) ? getAbsolutePosition() : m_respawnOverridePosition;
}

void PhysicsObject::setColBodyProperties(NxActor* actor) { setBodyGroups(actor, COLLISION_GROUP_DYNAMIC); }

void PhysicsObject::setBodyGroups(NxActor* actor, int dynamicShapes)
{
    if (!actor)
        return;
    // Static objects put the actor and every shape into the static groups, ignoring dynamicShapes.
    const bool fixed = isStatic();
    actor->setGroup(fixed ? ACTOR_GROUP_STATIC : ACTOR_GROUP_DYNAMIC);
    NxShape* const* shapes = actor->getShapes();
    for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        shapes[i]->setGroup(NxCollisionGroup(fixed ? COLLISION_GROUP_STATIC : dynamicShapes));
    // userData is cast to the ISceneNode base, so code reading it back gets a scene node pointer.
    actor->userData = static_cast<scene::ISceneNode*>(this);
}

void PhysicsObject::updatePhysicsObject()
{
    PhysicsManager* physics = game.m_physicsManager;
    // The two branches act only when m_isActive changes between steps, compared against
    // m_wasActive from the previous call.
    if (!m_isActive && m_wasActive) {
        if (m_actor) {
            m_actor->raiseActorFlag(NX_AF_DISABLE_COLLISION);
            m_actor->putToSleep();
        }
        if (m_meshNode)
            m_meshNode->setVisible(false);
    } else if (m_isActive && !m_wasActive) {
        if (m_actor) {
            m_actor->clearActorFlag(NX_AF_DISABLE_COLLISION);
            m_actor->wakeUp(0.39999998f);
        }
        if (m_meshNode)
            m_meshNode->setVisible(true);
    }
    // Only an active, non-kinematic body without a physics parent moves its node. Kinematic bodies
    // are instead driven from the node in onLogicStep.
    if (m_actor && m_isActive && !m_bodyDesc->m_isKinematic && !m_bodyDesc->m_hasPhysicsParent && physics)
        physics->UpdateCollisionBody(this, m_actor);
    // With physics disabled, visibility follows the active flag, and types hidden by the scene
    // manager stay hidden.
    if (m_meshNode && physics && !physics->m_bEnabled)
        m_meshNode->setVisible(m_isActive && !isTypeHidden(SceneManager, getType()));
    // This must come last, or the transition checks above would fire again on every step.
    m_wasActive = m_isActive;
}

void PhysicsObject::releaseBody()
{
    // The pointer is cleared even when no scene exists to release it from, so a second call does
    // nothing.
    if (m_actor && game.m_physicsManager && game.m_physicsManager->m_pScene)
        game.m_physicsManager->m_pScene->releaseActor(*m_actor);
    m_actor = nullptr;
}
