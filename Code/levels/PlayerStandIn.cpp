#include "levels/PlayerStandIn.h"
#include "levels/NodeTypes.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"

using namespace irr;

PlayerStandIn::PlayerStandIn(const core::vector3df& position, const core::vector3df& rotation,
                             scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : ITideBodyNode(parent, manager, id)
{
    setPosition(position);
    setRotation(rotation);
    setIsDebugObject(true);
    updateAbsolutePosition();
    // The torso: a box standing on the spawn point.
    if (game.m_physicsManager && game.m_physicsManager->m_bEnabled && game.m_physicsManager->m_pScene) {
        m_torso = game.m_physicsManager->CreateBox(ToNxVec3(position), NxVec3(0.5f, 1.f, 0.5f), 0.1f);
        if (m_torso) {
            m_torso->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(rotation));
            m_torso->userData = this;
        }
    }
}

PlayerStandIn::~PlayerStandIn()
{
    if (m_torso && game.m_physicsManager && game.m_physicsManager->m_pScene)
        game.m_physicsManager->m_pScene->releaseActor(*m_torso);
    // Deleted by its owner, possibly while still in the scene: leave the parent
    // without letting its reference delete us a second time.
    if (Parent) {
        grab();
        Parent->removeChild(this);
    }
}

scene::ESCENE_NODE_TYPE PlayerStandIn::getType() const { return PLAYER_OBJECT_ID; }
