// Trigger nodes in scene files: made by the node factory, read through the game's
// scene loader, and written back by the engine's scene writer.
#include "../levels/LevelFixture.h"
#include "levels/SceneTreeIterator.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

using namespace irr;
using leveltest::baseBlock;
using leveltest::node;

namespace {

// Loads a scene file holding two trigger nodes, one nested under an empty node, through the game's
// scene loader and checks what each read. It then saves the scene with the engine's writer,
// reloads it, and expects each trigger to write the same attribute block before and after.
// triggers() walks the whole scene with SceneTreeIterator and collects every node of type
// TRIGGER_OBJECT_ID, in traversal order.
class TriggerScene : public leveltest::LevelTest {
protected:
    std::vector<TriggerObject*> triggers()
    {
        std::vector<TriggerObject*> out;
        for (SceneTreeIterator it; !it.End(); it.Next())
            if ((*it.m_current)->getType() == TRIGGER_OBJECT_ID)
                out.push_back(static_cast<TriggerObject*>(*it.m_current));
        return out;
    }
};

TEST_F(TriggerScene, LoadsSavesAndReloadsTriggers)
{
    // The door trigger uses the collide condition, so it gets a physics volume, and it carries an
    // Add Suspicion event with amount 15.
    std::string door = node("TriggerObject", baseBlock("door", 4, "1, 0, 2", "0, 0, 0", "2, 1, 4") +
                                                 "<enum name=\"TriggerCondition\" value=\"On Player Collide\" />\n"
                                                 "<bool name=\"OnFootCollision\" value=\"true\" />\n"
                                                 "<enum name=\"OnTriggerEvent\" value=\"Add Suspicion\" />\n"
                                                 "<float name=\"AddSuspiciousAmount\" value=\"15\" />\n");
    // The old trigger states its start only through the legacy TriggerActive and TriggerIDs keys,
    // which are read as "!4 && !6". Its Immediately condition gives it no volume.
    std::string old = node("TriggerObject", baseBlock("old", 5) +
                                                "<enum name=\"TriggerActive\" value=\"If Triggers Not Active\" />\n"
                                                "<string name=\"TriggerIDs\" value=\"4, 6\" />\n"
                                                "<enum name=\"TriggerCondition\" value=\"Immediately\" />\n"
                                                "<enum name=\"OnTriggerEvent\" value=\"Level CheckPoint\" />\n"
                                                "<int name=\"CheckpointNumber\" value=\"2\" />\n");
    // old is nested under the holder node, so collecting triggers must walk into children.
    std::string path = writeScene("triggers.irr", door + node("empty", baseBlock("holder"), old));
    ASSERT_TRUE(load(path));

    auto loaded = triggers();
    ASSERT_EQ(2u, loaded.size());
    // Traversal order is not relied on; the triggers are told apart by id.
    TriggerObject* first = loaded[0]->getID() == 4 ? loaded[0] : loaded[1];
    TriggerObject* second = first == loaded[0] ? loaded[1] : loaded[0];
    EXPECT_TRUE(first->m_onFootCollision);
    ASSERT_NE(nullptr, first->m_actor);
    EXPECT_EQ(static_cast<scene::ISceneNode*>(first), first->m_actor->userData);
    ASSERT_EQ(TRIGGER_END_ADD_SUSPICION, first->m_eventInfo->m_kind);
    EXPECT_EQ(15.f, static_cast<AddSuspicionInfo*>(first->m_eventInfo)->m_amount);
    EXPECT_STREQ("!4 && !6", second->m_startExpression.c_str());
    EXPECT_EQ(nullptr, second->m_actor);
    EXPECT_EQ(2, static_cast<LevelCheckpointInfo*>(second->m_eventInfo)->m_checkPointNumber);

    // The start expression finds trigger 4 once the scene is there.
    second->buildStartExpression();
    first->m_condMet = false;
    // A missing operand is false, so the AND fails even while trigger 4 is unmet.
    EXPECT_FALSE(second->m_expression->evaluate()); // trigger 6 does not exist
    second->m_startExpression = "!4";
    second->buildStartExpression();
    // "!4" follows trigger 4's flag without a rebuild: true while it is unmet, false once it is
    // set.
    EXPECT_TRUE(second->m_expression->evaluate());
    first->m_condMet = true;
    EXPECT_FALSE(second->m_expression->evaluate());

    // Written by the engine and read again: the same blocks, legacy keys gone.
    std::string saved = folder.file("saved.irr");
    ASSERT_TRUE(smgr->saveScene(saved.c_str()));
    // The blocks the triggers write now are kept to compare against the reloaded ones, and the
    // legacy TriggerIDs must already be absent from them.
    std::vector<std::map<std::string, std::string>> before;
    for (TriggerObject* t : {first, second}) {
        io::IAttributes* a = newAttributes();
        t->serializeAttributes(a);
        std::map<std::string, std::string> m;
        for (u32 i = 0; i < a->getAttributeCount(); ++i)
            m[a->getAttributeName(i)] = a->getAttributeAsString(i).c_str();
        EXPECT_EQ(0u, m.count("TriggerIDs"));
        before.push_back(m);
        a->drop();
    }
    // Unloading the level and clearing the scene manager leave no trigger behind, so the reload
    // finds only the saved file's two.
    game.m_levelManager->unloadLevel(true);
    smgr->clear();
    ASSERT_TRUE(load(saved));
    auto reloaded = triggers();
    ASSERT_EQ(2u, reloaded.size());
    for (TriggerObject* t : reloaded) {
        io::IAttributes* a = newAttributes();
        t->serializeAttributes(a);
        std::map<std::string, std::string> m;
        for (u32 i = 0; i < a->getAttributeCount(); ++i)
            m[a->getAttributeName(i)] = a->getAttributeAsString(i).c_str();
        // Each reloaded trigger is matched to its earlier block by id, 4 or otherwise 5.
        EXPECT_EQ(t->getID() == 4 ? before[0] : before[1], m) << t->getID();
        a->drop();
    }
}

} // namespace
