// The physics side of PhysicsObject: body creation, its groups, following it, giving it back.
#include "levels/PhysicsObject.h"
#include "levels/NodeTypes.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/engine/SceneExtras.h"

#include <cmath>

using namespace irr;

namespace {
core::vector3df rotationDegrees(const core::matrix4& m)
{
    core::vector3df r = m.getRotationDegrees();
    if (r.X < 0.f) r.X += 360.f;
    if (r.Y < 0.f) r.Y += 360.f;
    if (r.Z < 0.f) r.Z += 360.f;
    return r;
}

bool nearZero(const core::vector3df& v)
{
    const f32 tol = 0.000001f;
    return std::fabs(v.X) <= tol && std::fabs(v.Y) <= tol && std::fabs(v.Z) <= tol;
}
}

void PhysicsObject::createCollisionBody(s32 type)
{
    PhysicsManager* physics = game.m_physicsManager;
    if (!physics || !physics->m_bEnabled)
        return;

    scene::IAnimatedMesh* colMesh = nullptr;
    if (!m_colMeshFileName.empty())
        colMesh = SceneManager->getMesh(m_colMeshFileName.c_str());
    else if (m_meshNode)
        colMesh = m_meshNode->getMesh();

    if (type == BOUND_MESH && colMesh) {
        if (IrrlichtDevice* device = game.getDevice()) {
            const char* dashes = "-----------------------------------";
            device->getLogger()->log(dashes, ELL_INFORMATION);
            device->getLogger()->log(m_colMeshFileName.empty() ? m_meshFileName.c_str()
                                                               : m_colMeshFileName.c_str(),
                                     ELL_INFORMATION);
            device->getLogger()->log(dashes, ELL_INFORMATION);
        }
    }

    // Bodies come with the physics kit.
    m_actor = nullptr;

    if (!m_actor)
        m_spawnRotation = getRotation();

    m_spawnPosition = nearZero(m_respawnOverridePosition) ? getAbsolutePosition() : m_respawnOverridePosition;
    (void)rotationDegrees;
}

void PhysicsObject::setColBodyProperties(NxActor*) {}

void PhysicsObject::updatePhysicsObject()
{
    if (!m_isActive && m_wasActive) {
        if (m_meshNode)
            m_meshNode->setVisible(false);
    } else if (m_isActive && !m_wasActive) {
        if (m_meshNode)
            m_meshNode->setVisible(true);
    }
    if (m_meshNode && game.m_physicsManager && !game.m_physicsManager->m_bEnabled)
        m_meshNode->setVisible(m_isActive && !isTypeHidden(SceneManager, getType()));
    m_wasActive = m_isActive;
}

void PhysicsObject::releaseBody() { m_actor = nullptr; }
