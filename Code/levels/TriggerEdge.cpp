/*
 * Finds a trigger node by id in the scene tree and copies its current and previous condition flags
 * into a TriggerEdge, all false for null.
 */
#include "levels/TriggerEdge.h"
#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"
#include "triggers/TriggerObject.h"

TriggerObject* findTrigger(int id)
{
    return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
}

TriggerEdge readTriggerEdge(const TriggerObject* trigger)
{
    TriggerEdge edge;
    if (trigger) {
        edge.met = trigger->m_condMet;
        edge.lastMet = trigger->m_lastCondMet;
    }
    return edge;
}
