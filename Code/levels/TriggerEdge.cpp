#include "levels/TriggerEdge.h"
#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"

namespace {
triggeredge::Reader g_reader = nullptr;
}

irr::scene::ISceneNode* findTrigger(int id) { return SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID); }

TriggerEdge readTriggerEdge(irr::scene::ISceneNode* trigger)
{
    if (!trigger || !g_reader)
        return TriggerEdge();
    return g_reader(trigger);
}

void triggeredge::setReader(Reader reader) { g_reader = reader; }
