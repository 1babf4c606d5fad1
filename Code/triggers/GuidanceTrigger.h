#pragma once
// The box around the player's grabbing hand. It collects the physics objects that
// come near the hand: grab candidates (in m_collidedNodes) and objects found
// suspicious. The arms make it without a parent, move it every update, read its
// lists and delete it; the scene never animates or draws it.
#include "triggers/TriggerObject.h"

class GuidanceTrigger : public TriggerObject {
public:
    // Objects that were suspicious when they entered the box; not owned.
    NodeList m_suspiciousObjects;

    // A box 4 units on each side at `position`, its user data this node.
    GuidanceTrigger(irr::core::vector3df position, irr::scene::ISceneNode* parent,
                    irr::scene::ISceneManager* sceneManager, irr::s32 id);
    ~GuidanceTrigger() override;

    irr::scene::ESCENE_NODE_TYPE getType() const override;
    // Kinematic move of the box; its orientation stays.
    void updatePosition(NxVec3 position);

    // Movable physics objects only: suspicious ones are marked and listed, grabbable
    // ones become candidates.
    void AddAsCollided(irr::scene::ISceneNode* node) override;
    // A leaving candidate is no longer in range; a suspicious mark stays.
    void RemoveAsCollided(irr::scene::ISceneNode* node) override;
    // Drops the objects whose bodies were removed from the scene: the physics
    // reports no leaving for them.
    void forgetRemoved();
};
