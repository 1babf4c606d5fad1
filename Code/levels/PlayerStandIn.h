#pragma once
#include "physics/ITideBodyNode.h"

class NxActor;

// Stands in for the player body until the real one exists: a node at the spawn
// pose with a torso box in the physics scene. The level manager owns and deletes it.
class PlayerStandIn : public ITideBodyNode {
public:
    PlayerStandIn(const irr::core::vector3df& position, const irr::core::vector3df& rotation,
                  irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~PlayerStandIn() override;

    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;

    NxActor* m_torso = nullptr;

private:
    irr::core::aabbox3df m_box{-1, 0, -1, 1, 2, 1};
};
