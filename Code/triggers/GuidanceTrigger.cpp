/*
 * Makes a kinematic physics trigger box around a position and keeps two lists of the physics
 * objects inside it: grab candidates and objects that were suspicious on entry. The physics
 * reports entries to AddAsCollided and exits to RemoveAsCollided. Bodies that vanish without an
 * exit report are swept out by forgetRemoved. Both lists hold the nodes without owning them.
 */
#include "triggers/GuidanceTrigger.h"

#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"

using namespace irr;

GuidanceTrigger::GuidanceTrigger(core::vector3df position, scene::ISceneNode* parent,
                                 scene::ISceneManager* sceneManager, s32 id)
    : TriggerObject(parent, sceneManager, id)
{
    // Without a physics manager the constructor returns before any body is made.
    if (!game.m_physicsManager)
        return;
    m_actor = game.m_physicsManager->CreateTrigger(position, core::vector3df(2, 2, 2), core::vector3df(0, 0, 0), true);
    if (!m_actor)
        return;
    // The pointer is cast to ISceneNode first, so code that reads userData as a scene node gets
    // that base's address.
    m_actor->userData = static_cast<scene::ISceneNode*>(this);
    orientActorToNode(false);
}

// Clearing only drops the pointers; the listed nodes are not deleted.
GuidanceTrigger::~GuidanceTrigger() { m_suspiciousObjects.clear(); }

scene::ESCENE_NODE_TYPE GuidanceTrigger::getType() const { return GUIDE_OBJECT_ID; }

void GuidanceTrigger::updatePosition(NxVec3 position)
{
    if (m_actor)
        m_actor->moveGlobalPosition(position);
}

// The suspicion an object gives now (0 while its own three-second window runs).
static f32 suspicionAmountOf(PhysicsObject* object)
{
    // This is a cross-cast through the scene-node base; an object that is not a
    // PhysicsObjectContact counts as 0 suspicion.
    auto* contact = dynamic_cast<PhysicsObjectContact*>(static_cast<scene::ISceneNode*>(object));
    return contact ? contact->getSuspAmount() : 0.f;
}

static bool listed(const TriggerObject::NodeList& list, scene::ISceneNode* node)
{
    for (TriggerObject::NodeList::ConstIterator it = list.begin(); it != list.end(); ++it)
        if (*it == node)
            return true;
    return false;
}

void GuidanceTrigger::AddAsCollided(scene::ISceneNode* node)
{
    // A node that is already a candidate is ignored, so repeated enter reports add no duplicate
    // candidate.
    if (!node || listed(m_collidedNodes, node))
        return;
    if (node->getType() != PHYSICS_OBJECT_ID)
        return;
    auto* object = dynamic_cast<PhysicsObject*>(node);
    if (!object || object->isStatic())
        return;
    // Suspicion is checked apart from grabbability, so one object can end up in both lists.
    if (suspicionAmountOf(object) > 0.f) {
        object->m_isSuspicious = true;
        m_suspiciousObjects.push_back(node);
    }
    if (object->m_isGrabable)
        m_collidedNodes.push_back(node);
}

void GuidanceTrigger::RemoveAsCollided(scene::ISceneNode* node)
{
    if (!node)
        return;
    // Only the first match is erased, and the loop stops right after because the erased iterator
    // is no longer valid.
    for (NodeList::Iterator it = m_collidedNodes.begin(); it != m_collidedNodes.end(); ++it)
        if (*it == node) {
            if (auto* object = dynamic_cast<PhysicsObject*>(node))
                object->m_isInRange = false;
            m_collidedNodes.erase(it);
            break;
        }
    // m_isSuspicious is left set; only the list entry goes.
    for (NodeList::Iterator it = m_suspiciousObjects.begin(); it != m_suspiciousObjects.end(); ++it)
        if (*it == node) {
            m_suspiciousObjects.erase(it);
            break;
        }
}

void GuidanceTrigger::forgetRemoved()
{
    auto removed = [](scene::ISceneNode* node) {
        auto* object = dynamic_cast<PhysicsObject*>(node);
        // An entry counts as removed when it is not a PhysicsObject, has no actor, or its actor is
        // no longer alive.
        return !object || !object->m_actor || !object->m_actor->isAlive();
    };
    for (NodeList* list : {&m_collidedNodes, &m_suspiciousObjects})
        for (NodeList::Iterator it = list->begin(); it != list->end();) {
            if (removed(*it)) {
                if (auto* object = dynamic_cast<PhysicsObject*>(*it))
                    object->m_isInRange = false;
                // erase returns the following element, so the iterator is not advanced on this
                // branch.
                it = list->erase(it);
            } else {
                ++it;
            }
        }
}
