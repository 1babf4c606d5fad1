// A trigger's step: whether it has started, its condition, its delay, and its
// event on the rising edge of the active flag.
#include "triggers/TriggerObject.h"

#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/ITideBodyNode.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "levels/LevelManager.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"

using namespace irr;

// Runs once per logic step. It does first-step setup, decides whether the trigger has started,
// evaluates its condition and holds it back through the delay. It runs the event only on the step
// where m_condMet turns true after being false.
void TriggerObject::onLogicStep(u32 timeMs)
{
    // Saves the previous step's result before anything below overwrites m_condMet, because the
    // rising-edge test before runEvent depends on it. On the very first step Init has not yet
    // cleared m_firstFrame, so the copy is skipped.
    if (!m_firstFrame)
        m_lastCondMet = m_condMet;
    Init();

    m_startMet = m_expression ? m_expression->evaluate() : true;
    // This assigns rather than combines, so for a suspicion-started trigger the start expression's
    // result is thrown away. Without a player meter, such a trigger never starts.
    if (m_startOnSuspicion) {
        Suspicion* meter = Suspicion::ofPlayer();
        if (!meter) {
            m_startMet = false;
        } else {
            const f32 level = meter->m_level;
            // Both comparisons are strict. With an amount of 50 and a level of exactly 50, the
            // trigger does not start under either comparison type.
            m_startMet = m_comparisonType == COMPARISON_GREATER_THAN ? level > m_suspicionAmount
                                                                      : m_suspicionAmount > level;
        }
    }

    if (m_startMet) {
        UpdatePhysicsBody();
        CheckConditionMet();
        if (m_condMet) {
            // While the delay runs, the met flag is forced back to false, so the step that first
            // finds the timer at or past the delay still counts as a rising edge. Example: with a
            // 1 s delay and 0.4 s steps, the timer goes 0.4, 0.8, 1.2 with the flag cleared each
            // time, and the fourth met step runs the event. The timer is reset only when the
            // condition drops with m_resetTimerIfUnmet set; otherwise later rises fire at once.
            if (m_delayTimer < m_delaySeconds) {
                m_delayTimer += game.getDeltaTime();
                m_condMet = false;
            } else if (!m_lastCondMet) {
                runEvent();
            }
        } else if (m_resetTimerIfUnmet) {
            m_delayTimer = 0.f;
        }
        CheckPopupCounter();
    } else {
        // Clearing the flag while the trigger is not started makes the next started-and-met step a
        // fresh rising edge.
        m_condMet = false;
    }

    // The counter climbs to 3 and stays there. CheckConditionMet evaluates only at 3, so the
    // condition is ignored until then. The counter also advances on steps where the trigger has
    // not started.
    if (m_frameCount <= 2)
        ++m_frameCount;
    // The event's per-step hook runs every step, started or not, and after runEvent, so act and
    // update both run on the step of the edge.
    if (m_eventInfo)
        m_eventInfo->update();
    animateSubtree(timeMs);
}

void TriggerObject::runEvent()
{
    // The trigger itself removes and shows pop-ups, and "Remove Object" does nothing here. All
    // other kinds go to the event object.
    switch (m_eventKind) {
    case TRIGGER_END_NOTHING:
    case TRIGGER_END_REMOVE_OBJECT:
        break;
    case TRIGGER_END_REMOVE_POPUP:
        removePopup();
        break;
    case TRIGGER_END_POPUP_SCREEN:
        addPopup();
        break;
    default:
        // Kind 0 is caught above, so this passes kinds 1 to 19 that have an event object.
        if (m_eventKind > 0 && m_eventKind < TRIGGER_END_COUNT && m_eventInfo)
            m_eventInfo->act();
        break;
    }
}

void TriggerObject::Init()
{
    if (!m_firstFrame)
        return;
    // The watched list is gathered once, and only for the object conditions. Physics objects added
    // to the scene after the first step are not picked up.
    if (m_condition == TRIGGER_CONDITION_OBJECT_INSIDE || m_condition == TRIGGER_CONDITION_OBJECT_OUTSIDE ||
        m_condition == TRIGGER_CONDITION_OBJECT_GRABBED) {
        if (SceneManager)
            AddPhysicsObjectsToList(SceneManager->getRootSceneNode());
    }
    buildStartExpression();
    if (m_condition == TRIGGER_CONDITION_ESC_PRESSED)
        // A missing trigger is logged by the lookup; the Esc key then only clears
        // this trigger's own state.
        m_escPopUpTriggerObj =
            dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(m_popUpTriggerId, TRIGGER_OBJECT_ID));
    m_firstFrame = false;
}

// Walks the subtree depth first, children before their parent, and collects each plain physics
// object whose ID appears in m_physicsObjectIds. A node is added once per matching entry, so an ID
// listed twice adds the same node twice, and two nodes sharing a listed ID are both added.
void TriggerObject::AddPhysicsObjectsToList(scene::ISceneNode* node)
{
    if (!node)
        return;
    const core::list<scene::ISceneNode*>& children = node->getChildren();
    for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
        AddPhysicsObjectsToList(*it);
    if (node->getType() != PHYSICS_OBJECT_ID)
        return;
    for (core::list<s32>::Iterator id = m_physicsObjectIds.begin(); id != m_physicsObjectIds.end(); ++id)
        if (node->getID() == *id)
            m_watchedObjects.push_back(node);
}

static bool isListed(const TriggerObject::NodeList& nodes, scene::ISceneNode* node)
{
    for (TriggerObject::NodeList::ConstIterator it = nodes.begin(); it != nodes.end(); ++it)
        if (*it == node)
            return true;
    return false;
}

void TriggerObject::CheckConditionMet()
{
    // With the latch option, a met condition stays met. Only the delay or a stopped start clears
    // it.
    if (m_condMet && m_onceCondMetAlwaysMet)
        return;
    if (m_frameCount != 3)
        return;
    switch (m_condition) {
    case TRIGGER_CONDITION_IMMEDIATELY:
        m_condMet = true;
        break;
    case TRIGGER_CONDITION_PLAYER_COLLIDE:
        m_condMet = CheckPlayerCollision();
        break;
    case TRIGGER_CONDITION_OBJECT_INSIDE: {
        // Every watched entry must be inside (an entry listed twice counts twice).
        s32 missing = s32(m_watchedObjects.size());
        for (NodeList::Iterator w = m_watchedObjects.begin(); w != m_watchedObjects.end(); ++w)
            for (NodeList::Iterator c = m_collidedNodes.begin(); c != m_collidedNodes.end(); ++c)
                if (*w == *c)
                    --missing;
        // Example: watching A and B with only A in the collided list leaves one missing, so the
        // condition is unmet. An empty watch list is met at once.
        m_condMet = missing == 0;
        break;
    }
    case TRIGGER_CONDITION_OBJECT_OUTSIDE: {
        bool anyInside = false;
        for (NodeList::Iterator w = m_watchedObjects.begin(); w != m_watchedObjects.end() && !anyInside; ++w)
            anyInside = isListed(m_collidedNodes, *w);
        // With nothing watched, nothing can be inside, so the condition is met.
        m_condMet = !anyInside;
        break;
    }
    case TRIGGER_CONDITION_OBJECT_GRABBED: {
        bool grabbed = false;
        for (NodeList::Iterator w = m_watchedObjects.begin(); w != m_watchedObjects.end() && !grabbed; ++w)
            grabbed = static_cast<PhysicsObject*>(*w)->m_isGrabbed;
        // The pop-up is removed again on every step while something is held.
        if (grabbed)
            removePopup();
        m_condMet = grabbed;
        break;
    }
    case TRIGGER_CONDITION_ESC_PRESSED: {
        // A keyboard pause or player one's gamepad pause both count. This case never sets
        // m_condMet, and dismissal waits until the pop-up timer has run out.
        bool pressed = game.m_inputManager && game.m_inputManager->onPausePressed();
        if (game.m_gamepadManager && game.m_gamepadManager->onButtonDown(BUTTON_PAUSE, PLAYER_ONE))
            pressed = true;
        if (pressed && m_popupTimer <= 0.f)
            dismissByEsc();
        break;
    }
    case TRIGGER_CONDITION_MIDDLE_MOUSE:
        CheckModeSwitch();
        break;
    case TRIGGER_CONDITION_MAJOR_OBJECTIVE:
        CheckMajorObjectiveComplete();
        break;
    case TRIGGER_CONDITION_CHECKPOINT:
        // The checkpoint state is read again every step, so the flag follows the level manager.
        m_condMet = game.m_levelManager && game.m_levelManager->hasCheckPoint(m_whichCheckPoint);
        break;
    default:
        break;
    }
}

bool TriggerObject::CheckPlayerCollision()
{
    for (NodeList::Iterator it = m_collidedNodes.begin(); it != m_collidedNodes.end(); ++it) {
        const scene::ESCENE_NODE_TYPE type = (*it)->getType();
        // Returns true as soon as one collided node is a player part whose collision flag is on,
        // whether body, arms or feet.
        if ((type == PLAYER_OBJECT_ID && m_onBodyCollision) || (type == PLAYER_ARMS_ID && m_onArmCollision) ||
            (type == PLAYER_FEET_ID && m_onFootCollision))
            return true;
    }
    return false;
}

void TriggerObject::CheckModeSwitch()
{
    // Sets the flag on a mode switch even while the pop-up timer runs; only the dismissal waits
    // for the timer. Nothing here clears the flag.
    if (!game.m_inputManager || !game.m_inputManager->onModeSwitch())
        return;
    m_condMet = true;
    if (m_popupTimer <= 0.f)
        dismissByModeSwitch();
}

void TriggerObject::CheckMajorObjectiveComplete()
{
    if (!game.m_objectiveManager || !game.m_objectiveManager->m_objectives)
        return;
    ObjectiveManager::ObjectiveList& list = *game.m_objectiveManager->m_objectives;
    // Names are matched ignoring case, and the objective must be complete. Both flags are only
    // ever set here, never cleared.
    for (ObjectiveManager::ObjectiveList::Iterator it = list.begin(); it != list.end(); ++it)
        if ((*it)->m_name.equals_ignore_case(m_majorObjectiveName) && (*it)->m_complete) {
            m_majorObjectiveMet = true;
            m_condMet = true;
        }
}
