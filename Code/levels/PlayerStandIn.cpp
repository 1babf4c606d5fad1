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
}

PlayerStandIn::~PlayerStandIn()
{
    // Deleted by its owner, possibly while still in the scene: leave the parent
    // without letting its reference delete us a second time.
    if (Parent) {
        grab();
        Parent->removeChild(this);
    }
}

scene::ESCENE_NODE_TYPE PlayerStandIn::getType() const { return PLAYER_OBJECT_ID; }
