// The trigger node's attribute block, its legacy keys, its event object, the
// start expression over trigger ids and the list of nodes inside its volume.
#include "TriggerFixture.h"
#include "levels/NodeTypes.h"
#include "triggers/TriggerInfo.h"

using namespace irr;
using triggertest::TriggerFixture;

namespace {

using Trigger = TriggerFixture;

// Exercises the trigger node through its attribute block: the defaults an empty block leaves,
// which keys are written for each condition and event kind, round trips through reading and
// writing, how legacy id-list keys fold into the start expression, and how that expression
// resolves ids against other triggers' met flags. Most tests make a trigger with the fixture's
// trigger(), feed it a block from baseBlock(), and compare the written block's key order through
// names() or its typed values through values(). BaseKeys is the scene-node prefix that every
// written block is expected to begin with, in this order.
const std::vector<std::string> BaseKeys = {"Name", "Id", "Position", "Rotation", "Scale", "IgnoreParentTranslate",
                                           "IgnoreParentRotate", "IgnoreParentScale", "Visible", "AutomaticCulling",
                                           "DebugDataVisible", "IsDebugObject"};

// Builds an expected key list with the base keys first and the trigger's own keys after them,
// because written blocks keep that order and the comparisons are order-sensitive vector equality.
std::vector<std::string> withBase(std::vector<std::string> own)
{
    std::vector<std::string> all = BaseKeys;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

TEST_F(Trigger, ABlockWithoutTriggerKeysReadsAsTheDefaults)
{
    TriggerObject* t = trigger();
    // baseBlock(3) carries only node keys with id 3, so every trigger field below keeps its
    // constructor default. The event object is still created, with kind 0, rather than left null.
    t->deserializeAttributes(baseBlock(3));
    EXPECT_EQ(3, t->getID());
    EXPECT_EQ(TRIGGER_CONDITION_PLAYER_COLLIDE, t->m_condition);
    EXPECT_TRUE(t->m_onBodyCollision);
    EXPECT_TRUE(t->m_onArmCollision);
    EXPECT_FALSE(t->m_onFootCollision);
    EXPECT_STREQ("", t->m_startExpression.c_str());
    EXPECT_EQ(0.f, t->m_delaySeconds);
    EXPECT_EQ(0, t->m_eventKind);
    ASSERT_NE(nullptr, t->m_eventInfo);
    EXPECT_EQ(0, t->m_eventInfo->m_kind);
    // The major objective name starts as the text "0", like the string options of the event kinds
    // tested further down.
    EXPECT_STREQ("0", t->m_majorObjectiveName.c_str());
    EXPECT_EQ(-1, t->m_popUpTriggerId);
    EXPECT_EQ(5.f, t->m_suspicionAmount);
    EXPECT_EQ(TRIGGER_OBJECT_ID, t->getType());
    EXPECT_EQ(0u, t->getMaterialCount());
}

TEST_F(Trigger, WritesTheKeysOfItsConditionOnly)
{
    const struct {
        s32 condition;
        std::vector<std::string> conditionKeys;
    } cases[] = {
        {TRIGGER_CONDITION_IMMEDIATELY, {}},
        {TRIGGER_CONDITION_PLAYER_COLLIDE, {"OnBodyCollision", "OnArmCollision", "OnFootCollision"}},
        {TRIGGER_CONDITION_OBJECT_INSIDE, {"PhysicsObjectIDs"}},
        {TRIGGER_CONDITION_OBJECT_OUTSIDE, {"PhysicsObjectIDs"}},
        {TRIGGER_CONDITION_OBJECT_GRABBED, {"PhysicsObjectIDs"}},
        {TRIGGER_CONDITION_ESC_PRESSED, {"PopUpTriggerID"}},
        {TRIGGER_CONDITION_MIDDLE_MOUSE, {}},
        {TRIGGER_CONDITION_MAJOR_OBJECTIVE, {"MajorObjectiveName"}},
        {TRIGGER_CONDITION_CHECKPOINT, {"WhichCheckPoint"}},
        {-1, {}},
    };
    // Every condition writes the same head and tail. Only the keys between TriggerCondition and
    // DelayTimerSeconds change, and the condition -1, outside the table, adds none.
    for (const auto& c : cases) {
        TriggerObject* t = trigger();
        t->m_condition = c.condition;
        std::vector<std::string> keys = {"TriggerStartExpression", "TriggerStartOnSuspicionLevel",
                                         "TriggerCondition"};
        keys.insert(keys.end(), c.conditionKeys.begin(), c.conditionKeys.end());
        for (const char* k : {"DelayTimerSeconds", "ResetTimerIfUnmet", "OnTriggerEvent", "OnceCondMetAlwaysMet"})
            keys.push_back(k);
        io::IAttributes* a = written(t);
        EXPECT_EQ(withBase(keys), names(a)) << c.condition;
        // A negative condition is written as the empty name instead of indexing the name table.
        EXPECT_STREQ(c.condition >= 0 ? eTriggerConditionNames[c.condition] : "",
                     a->getAttributeAsString("TriggerCondition").c_str());
    }

    // The suspicion start adds its comparison and amount after its flag.
    TriggerObject* t = trigger();
    t->m_condition = TRIGGER_CONDITION_IMMEDIATELY;
    // With the suspicion flag set, ComparisonType and SuspicionAmount follow
    // TriggerStartOnSuspicionLevel, even though the Immediately condition adds no keys of its own.
    t->m_startOnSuspicion = true;
    EXPECT_EQ(withBase({"TriggerStartExpression", "TriggerStartOnSuspicionLevel", "ComparisonType",
                        "SuspicionAmount", "TriggerCondition", "DelayTimerSeconds", "ResetTimerIfUnmet",
                        "OnTriggerEvent", "OnceCondMetAlwaysMet"}),
              names(written(t)));
}

TEST_F(Trigger, FullBlockRoundTrips)
{
    // The block gives non-default values to every key written under the Major Objective condition
    // and the End Level event. It is read, written, read into a second trigger and written again,
    // and the two outputs must match in names and values, so nothing is lost or reordered on the
    // second pass.
    io::IAttributes* in = baseBlock(12);
    in->setAttribute("Position", core::vector3df(1, 2, 3));
    in->setAttribute("Scale", core::vector3df(2, 1, 4));
    in->addString("TriggerStartExpression", "4 && !5 || 6");
    in->addBool("TriggerStartOnSuspicionLevel", true);
    in->addEnum("ComparisonType", "Less Than", eComparisonNames);
    in->addFloat("SuspicionAmount", 42.5f);
    in->addEnum("TriggerCondition", "On Major Objective Complete", eTriggerConditionNames);
    in->addString("MajorObjectiveName", "Doll");
    in->addFloat("DelayTimerSeconds", 2.5f);
    in->addBool("ResetTimerIfUnmet", true);
    in->addEnum("OnTriggerEvent", "End Level", eTriggerEndNames);
    in->addString("NextLevel", "content/levels/L2LivingRoom.irr");
    in->addString("NewCutScene", "Content/Videos/Cut.ogg");
    in->addString("ClipName", "cut");
    in->addBool("OnceCondMetAlwaysMet", true);

    TriggerObject* a = trigger();
    a->deserializeAttributes(in);
    io::IAttributes* first = written(a);
    TriggerObject* b = trigger();
    b->deserializeAttributes(first);
    io::IAttributes* second = written(b);
    EXPECT_EQ(values(first), values(second));
    EXPECT_EQ(names(first), names(second));

    auto v = values(second);
    EXPECT_EQ("string:4 && !5 || 6", v["TriggerStartExpression"]);
    EXPECT_EQ("enum:Less Than", v["ComparisonType"]);
    EXPECT_EQ("enum:On Major Objective Complete", v["TriggerCondition"]);
    EXPECT_EQ("enum:End Level", v["OnTriggerEvent"]);
    EXPECT_EQ("string:Doll", v["MajorObjectiveName"]);
    // MajorObjectiveName follows TriggerCondition because that is the chosen condition. The End
    // Level options NextLevel, NewCutScene and ClipName sit between OnTriggerEvent and
    // OnceCondMetAlwaysMet.
    EXPECT_EQ(withBase({"TriggerStartExpression", "TriggerStartOnSuspicionLevel", "ComparisonType",
                        "SuspicionAmount", "TriggerCondition", "MajorObjectiveName", "DelayTimerSeconds",
                        "ResetTimerIfUnmet", "OnTriggerEvent", "NextLevel", "NewCutScene", "ClipName",
                        "OnceCondMetAlwaysMet"}),
              names(second));
    EXPECT_EQ(COMPARISON_LESS_THAN, b->m_comparisonType);
    EXPECT_EQ(42.5f, b->m_suspicionAmount);
    EXPECT_EQ(2.5f, b->m_delaySeconds);
    EXPECT_TRUE(b->m_resetTimerIfUnmet);
    EXPECT_TRUE(b->m_onceCondMetAlwaysMet);
    EXPECT_EQ(core::vector3df(2, 1, 4), b->getScale());
    // dynamic_cast confirms that the event object is of the End Level class, not just tagged with
    // its kind.
    auto* end = dynamic_cast<EndLevelInfo*>(b->m_eventInfo);
    ASSERT_NE(nullptr, end);
    EXPECT_STREQ("cut", end->m_clipName.c_str());
}

TEST_F(Trigger, SparseBlocksChangeOnlyTheKeysPresent)
{
    TriggerObject* t = trigger();
    io::IAttributes* first = baseBlock();
    first->addEnum("TriggerCondition", "On Esc Pressed", eTriggerConditionNames);
    first->addInt("PopUpTriggerID", 7);
    first->addFloat("DelayTimerSeconds", 1.f);
    // Keys of other conditions are read all the same.
    first->addInt("WhichCheckPoint", 3);
    first->addBool("OnFootCollision", true);
    t->deserializeAttributes(first);

    // The second block names only the suspicion flag. Everything set by the first reading
    // survives, including the other conditions' keys, because absent keys leave their fields
    // untouched.
    io::IAttributes* second = baseBlock();
    second->addBool("TriggerStartOnSuspicionLevel", false);
    t->deserializeAttributes(second);
    EXPECT_EQ(TRIGGER_CONDITION_ESC_PRESSED, t->m_condition);
    EXPECT_EQ(7, t->m_popUpTriggerId);
    EXPECT_EQ(1.f, t->m_delaySeconds);
    EXPECT_EQ(3, t->m_whichCheckPoint);
    EXPECT_TRUE(t->m_onFootCollision);

    // Written back: the Esc key's trigger, no object ids; no comparison without the flag.
    auto keys = names(written(t));
    EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), "PopUpTriggerID"));
    // WhichCheckPoint was read into its field but is not written under the Esc condition.
    // ComparisonType and SuspicionAmount are written only when the suspicion flag is true.
    for (const char* absent : {"PhysicsObjectIDs", "ComparisonType", "SuspicionAmount", "WhichCheckPoint"})
        EXPECT_EQ(keys.end(), std::find(keys.begin(), keys.end(), absent)) << absent;

    // Without the flag the comparison reads back as its defaults.
    TriggerObject* fresh = trigger();
    fresh->deserializeAttributes(written(t));
    EXPECT_EQ(COMPARISON_GREATER_THAN, fresh->m_comparisonType);
    EXPECT_EQ(5.f, fresh->m_suspicionAmount);
}

TEST_F(Trigger, UnknownNamesReadAsMinusOneAndStayThatWay)
{
    TriggerObject* t = trigger();
    io::IAttributes* in = baseBlock();
    // None of these names is in its table, so each field reads as -1.
    in->addString("TriggerCondition", "On Full Moon");
    in->addString("ComparisonType", "greater than");
    in->addString("OnTriggerEvent", "Explode");
    in->addBool("TriggerStartOnSuspicionLevel", true);
    t->deserializeAttributes(in);
    EXPECT_EQ(-1, t->m_condition);
    EXPECT_EQ(-1, t->m_comparisonType);
    EXPECT_EQ(-1, t->m_eventKind);
    // Even with an unknown event kind the trigger keeps an event object, of the Nothing kind, so
    // m_eventInfo is not null here.
    ASSERT_NE(nullptr, t->m_eventInfo);
    EXPECT_EQ(TRIGGER_END_NOTHING, t->m_eventInfo->m_kind);
    // Condition -1 builds no physics volume.
    EXPECT_EQ(nullptr, t->m_actor);

    // Written as the empty name, which reads back as -1: nothing turns into a valid kind.
    io::IAttributes* out = written(t);
    EXPECT_STREQ("", out->getAttributeAsString("TriggerCondition").c_str());
    EXPECT_STREQ("", out->getAttributeAsString("OnTriggerEvent").c_str());
    TriggerObject* back = trigger();
    // Reading the empty names back gives -1 again rather than the first entry of any table.
    back->deserializeAttributes(out);
    EXPECT_EQ(-1, back->m_condition);
    EXPECT_EQ(-1, back->m_comparisonType);
    EXPECT_EQ(-1, back->m_eventKind);
}

TEST_F(Trigger, EveryValueOfEveryTableIsWrittenByName)
{
    // The condition and comparison cycle through kind % 9 and kind % 2, so one loop checks that
    // all three written strings come from their name tables by index. For example, kind 3 is
    // written with condition 3 and comparison 1.
    for (s32 kind = 0; kind < TRIGGER_END_COUNT; ++kind) {
        TriggerObject* t = trigger();
        t->m_eventKind = kind;
        t->m_condition = kind % 9;
        t->m_startOnSuspicion = true;
        t->m_comparisonType = kind % 2;
        io::IAttributes* a = written(t);
        EXPECT_STREQ(eTriggerEndNames[kind], a->getAttributeAsString("OnTriggerEvent").c_str());
        EXPECT_STREQ(eTriggerConditionNames[kind % 9], a->getAttributeAsString("TriggerCondition").c_str());
        EXPECT_STREQ(eComparisonNames[kind % 2], a->getAttributeAsString("ComparisonType").c_str());
    }
}

TEST_F(Trigger, PhysicsObjectIdsAreParsedAndAppended)
{
    TriggerObject* t = trigger();
    io::IAttributes* in = baseBlock();
    in->addEnum("TriggerCondition", "On Object Inside", eTriggerConditionNames);
    // The text "7, 8,,9,x,-2,12abc," gives 7, 8, 9, 0, -2, 12. Empty pieces are skipped, a piece
    // without digits becomes 0, a minus sign is kept, and reading a number stops at its first
    // non-digit.
    in->addString("PhysicsObjectIDs", "7, 8,,9,x,-2,12abc,");
    t->deserializeAttributes(in);
    std::vector<s32> ids;
    for (auto it = t->m_physicsObjectIds.begin(); it != t->m_physicsObjectIds.end(); ++it)
        ids.push_back(*it);
    EXPECT_EQ((std::vector<s32>{7, 8, 9, 0, -2, 12}), ids);
    // The raw text is kept verbatim for writing back, apart from the parsed list.
    EXPECT_STREQ("7, 8,,9,x,-2,12abc,", t->m_physicsObjectIdText.c_str());

    // Reading again appends to what the list holds.
    t->deserializeAttributes(in);
    // Each reading yields six ids and the list is not cleared first, so the second pass brings it
    // to 12.
    EXPECT_EQ(12u, t->m_physicsObjectIds.size());
}

TEST_F(Trigger, LegacyIdListsBecomeTheStartExpression)
{
    // Each case lists legacy keys and the expression they yield. Active ids join as "a && b" and
    // inactive ids as "!a", and both are appended to any given expression with " && " and no
    // parentheses, so "1 || 2" plus active id 3 becomes "1 || 2 && 3".
    const struct {
        std::vector<std::pair<const char*, const char*>> keys;
        // TriggerIDs counts only with the two "If Triggers" values of TriggerActive, and only when
        // TriggerStartActiveIDs is absent. Pieces are trimmed of spaces, tabs and line breaks, yet
        // the empty piece after a trailing comma still leaves its " && ".
        const char* expression;
    } cases[] = {
        {{{"TriggerStartActiveIDs", "3, 4"}}, "3 && 4"},
        {{{"TriggerStartInactiveIDs", "5"}, {"TriggerStartExpression", "1"}}, "1 && !5"},
        {{{"TriggerActive", "If Triggers Not Active"}, {"TriggerIDs", "6,7"}}, "!6 && !7"},
        {{{"TriggerActive", "If Triggers Active"}, {"TriggerIDs", " 6 ,\t7\n"}}, "6 && 7"},
        {{{"TriggerActive", "If Triggers Not Active"}, {"TriggerIDs", "6,7"}, {"TriggerStartActiveIDs", "8"}},
         "8"},
        {{{"TriggerActive", "On Start"}, {"TriggerIDs", "6,7"}}, ""},
        {{{"TriggerActive", "Suspicion Level"}, {"TriggerIDs", "6,7"}}, ""},
        {{{"TriggerStartActiveIDs", "3,"}}, "3 && "},
        {{{"TriggerStartExpression", "1 || 2"}, {"TriggerStartActiveIDs", "3"}}, "1 || 2 && 3"},
        {{{"TriggerStartExpression", "  \t "}}, ""},
        {{{"TriggerStartExpression", " 1 || 2\r\n"}, {"TriggerStartActiveIDs", "3"},
          {"TriggerStartInactiveIDs", "4, 5"}},
         "1 || 2 && 3 && !4 && !5"},
    };
    for (const auto& c : cases) {
        TriggerObject* t = trigger();
        io::IAttributes* in = baseBlock();
        for (const auto& kv : c.keys)
            in->addString(kv.first, kv.second);
        t->deserializeAttributes(in);
        EXPECT_STREQ(c.expression, t->m_startExpression.c_str()) << c.keys.front().second;
        // The legacy lists end up only in the expression text; no id sets are kept.
        EXPECT_TRUE(t->m_activeIds.empty());
        EXPECT_TRUE(t->m_inactiveIds.empty());
        // The legacy keys are never written.
        for (const std::string& k : names(written(t)))
            EXPECT_EQ(std::string::npos, k.find("IDs") == std::string::npos ? std::string::npos
                                                                               : k.find("Trigger"))
                << k;
    }
}

TEST(ConversionSplit, KeepsEmptyPieces)
{
    // conversionSplit does no trimming. An empty input yields no pieces, but every separator
    // starts a new piece, so ",1,," yields four pieces, two of them trailing empties.
    auto split = [](const char* text) {
        std::vector<std::string> out;
        auto pieces = conversionSplit(text, ',');
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            out.push_back(it->c_str());
        return out;
    };
    EXPECT_EQ(std::vector<std::string>{}, split(""));
    EXPECT_EQ((std::vector<std::string>{"1"}), split("1"));
    EXPECT_EQ((std::vector<std::string>{"", "1", "", ""}), split(",1,,"));
    EXPECT_EQ((std::vector<std::string>{" 3", " 4 "}), split(" 3, 4 "));
}

TEST_F(Trigger, EventIsKeptForTheSameKindAndReplacedForAnother)
{
    TriggerObject* t = trigger();
    io::IAttributes* first = baseBlock();
    first->addEnum("OnTriggerEvent", "Add Suspicion", eTriggerEndNames);
    first->addFloat("AddSuspiciousAmount", 12.f);
    first->addFloat("SuspicionTimer", 3.f);
    t->deserializeAttributes(first);
    TriggerEventInfo* event = t->m_eventInfo;
    ASSERT_EQ(TRIGGER_END_ADD_SUSPICION, event->m_kind);
    // The event keeps a back pointer to the trigger that owns it.
    EXPECT_EQ(t, event->m_trigger);

    io::IAttributes* again = baseBlock();
    again->addEnum("OnTriggerEvent", "Add Suspicion", eTriggerEndNames);
    again->addFloat("SuspicionTimer", 9.f);
    t->deserializeAttributes(again);
    // For the same kind the existing event object is reused and only the keys present in the block
    // change, so the amount stays 12 while the timer moves from 3 to 9.
    ASSERT_EQ(event, t->m_eventInfo);
    auto* add = static_cast<AddSuspicionInfo*>(t->m_eventInfo);
    EXPECT_EQ(12.f, add->m_amount);
    EXPECT_EQ(9.f, add->m_suspicionTimer);

    // Another kind starts from its own defaults and reads what is present.
    io::IAttributes* other = baseBlock();
    other->addEnum("OnTriggerEvent", "Level CheckPoint", eTriggerEndNames);
    other->addVector3d("SpawnLocation", core::vector3df(1, 2, 3));
    t->deserializeAttributes(other);
    // Another kind replaces the object. CheckpointNumber is absent from the block, so it keeps
    // that class's default of -1.
    auto* checkpoint = dynamic_cast<LevelCheckpointInfo*>(t->m_eventInfo);
    ASSERT_NE(nullptr, checkpoint);
    EXPECT_EQ(core::vector3df(1, 2, 3), checkpoint->m_spawnLocation);
    EXPECT_EQ(-1, checkpoint->m_checkPointNumber);
}

TEST_F(Trigger, EveryKindRoundTripsWithItsOptions)
{
    // Non-default values for every option key the kinds store.
    io::IAttributes* options = attributes();
    options->addFloat("AddSuspiciousAmount", 4.f);
    options->addFloat("SuspicionTimer", 1.5f);
    options->addFloat("LevelAreaID", 2.f);
    options->addString("Message", "hello");
    options->addString("PopupScreen", "Content/Screens/Popups/Grab.png");
    options->addFloat("PopupTimer", -1.f);
    options->addInt("XPosition", 300);
    options->addInt("YPosition", 200);
    options->addString("ChallengeComplete", "Open the fridge");
    options->addString("NextLevel", "content/levels/L1Kitchen.irr");
    options->addString("NewCutScene", "Content/Videos/CutScene1.ogg");
    options->addString("ClipName", "intro");
    options->addString("GoldName", "Banana");
    options->addString("ObjectToBeMovedName", "Crate");
    options->addString("ObjectToBeMovedToName", "Shelf");
    options->addString("MajorObjectiveName", "Suit");
    options->addVector3d("MoveCamera", core::vector3df(1, 2, 3));
    options->addVector3d("LookAtPos", core::vector3df(4, 5, 6));
    options->addBool("TargetPlayer", true);
    options->addVector3d("Direction", core::vector3df(0, 0, 1));
    options->addVector3d("SpawnLocation", core::vector3df(7, 8, 9));
    options->addInt("CheckpointNumber", 2);

    for (s32 kind = 0; kind < TRIGGER_END_COUNT; ++kind) {
        io::IAttributes* in = baseBlock();
        in->addEnum("TriggerCondition", "Immediately", eTriggerConditionNames);
        in->addEnum("OnTriggerEvent", eTriggerEndNames[kind], eTriggerEndNames);
        // setAttribute with a text value adds each option to the block as a string, so every kind
        // is fed the same full set of options.
        for (u32 i = 0; i < options->getAttributeCount(); ++i)
            in->setAttribute(options->getAttributeName(i), options->getAttributeAsString(i).c_str());
        TriggerObject* a = trigger();
        a->deserializeAttributes(in);
        // ASSERT stops the test if a name does not map back to its own index.
        ASSERT_EQ(kind, a->m_eventInfo->m_kind) << eTriggerEndNames[kind];
        io::IAttributes* first = written(a);
        TriggerObject* b = trigger();
        b->deserializeAttributes(first);
        EXPECT_EQ(kind, b->m_eventInfo->m_kind);
        // Equal first and second writes show that each kind's options survive a read-write cycle
        // unchanged.
        EXPECT_EQ(values(first), values(written(b))) << eTriggerEndNames[kind];
    }

    // Spot checks of what the kinds wrote.
    const struct {
        s32 kind;
        std::vector<std::string> keys;
    } written_[] = {
        {TRIGGER_END_NOTHING, {}},
        {TRIGGER_END_ADD_SUSPICION, {"AddSuspiciousAmount", "SuspicionTimer"}},
        {TRIGGER_END_POPUP_SCREEN, {"Message", "PopupScreen", "PopupTimer", "XPosition", "YPosition"}},
        {TRIGGER_END_MOVE_OBJECT_TO_POS, {"ObjectToBeMovedName", "ObjectToBeMovedToName"}},
        {TRIGGER_END_MOVE_CAMERA, {"MoveCamera", "LookAtPos", "TargetPlayer"}},
        {TRIGGER_END_LEVEL_CHECKPOINT, {"SpawnLocation", "CheckpointNumber"}},
        {TRIGGER_END_END_GAME, {}},
    };
    for (const auto& w : written_) {
        TriggerObject* t = trigger();
        t->m_condition = TRIGGER_CONDITION_IMMEDIATELY;
        io::IAttributes* in = baseBlock();
        in->addEnum("TriggerCondition", "Immediately", eTriggerConditionNames);
        in->addEnum("OnTriggerEvent", eTriggerEndNames[w.kind], eTriggerEndNames);
        t->deserializeAttributes(in);
        std::vector<std::string> keys = names(written(t));
        auto at = std::find(keys.begin(), keys.end(), "OnTriggerEvent");
        ASSERT_NE(keys.end(), at);
        // Slices the names between OnTriggerEvent and the final key. That span holds exactly the
        // event's option keys: for example, MoveCamera, LookAtPos and TargetPlayer for the camera
        // kind, and nothing for Nothing or End Game.
        std::vector<std::string> after(at + 1, keys.end() - 1);
        EXPECT_EQ(w.keys, after) << eTriggerEndNames[w.kind];
        EXPECT_EQ("OnceCondMetAlwaysMet", keys.back());
    }
}

TEST_F(Trigger, StringOptionsStartAsTheTextZero)
{
    TriggerObject* t = trigger();
    for (s32 kind : {TRIGGER_END_CHALLENGE_COMPLETE, TRIGGER_END_SET_OBJECT_GOLD, TRIGGER_END_SET_OBJECT_NORMAL,
                     TRIGGER_END_MOVE_OBJECT_TO_POS, TRIGGER_END_MAJOR_OBJECTIVE_COMPLETE}) {
        // create builds a bare event of the given kind bound to the trigger, outside any block
        // reading.
        std::unique_ptr<TriggerEventInfo> e(TriggerEventInfo::create(kind, t));
        io::IAttributes* a = attributes();
        e->serializeOptions(a, nullptr);
        // Guards against a kind that writes nothing, which would let the loop below pass without
        // checking anything.
        ASSERT_GT(a->getAttributeCount(), 0u);
        for (u32 i = 0; i < a->getAttributeCount(); ++i)
            EXPECT_STREQ("0", a->getAttributeAsString(i).c_str()) << eTriggerEndNames[kind];
    }
    std::unique_ptr<TriggerEventInfo> end(TriggerEventInfo::create(TRIGGER_END_END_LEVEL, t));
    // The End Level clip name defaults to a placeholder prompt rather than "0".
    EXPECT_STREQ("Input a Unique Name", static_cast<EndLevelInfo*>(end.get())->m_clipName.c_str());
    for (s32 outside : {-1, 20, 1000}) {
        // Out-of-range kinds such as -1, 20 and 1000 give a Nothing event instead of failing.
        std::unique_ptr<TriggerEventInfo> e(TriggerEventInfo::create(outside, t));
        EXPECT_EQ(TRIGGER_END_NOTHING, e->m_kind);
    }
}

TEST_F(Trigger, ChallengeQueriesAskTheEventsOwnKind)
{
    TriggerObject* t = trigger();
    // With the default Nothing event, the queries answer 0 and false.
    EXPECT_EQ(0, t->getChallenge());
    EXPECT_FALSE(t->isChallengeComplete());
    io::IAttributes* in = baseBlock();
    in->addEnum("OnTriggerEvent", "Challenge Complete", eTriggerEndNames);
    t->deserializeAttributes(in);
    auto* challenge = static_cast<ChallengeCompleteInfo*>(t->m_eventInfo);
    challenge->m_challengeNumber = 4;
    challenge->m_complete = true;
    // Both queries read the Challenge Complete event's own fields, here number 4 and complete.
    EXPECT_EQ(4, t->getChallenge());
    EXPECT_TRUE(t->isChallengeComplete());
    // The trigger's own kind may change at run time; the event's does not.
    t->m_eventKind = TRIGGER_END_NOTHING;
    // The answer is still 4 after the trigger's kind is set to Nothing, so the query follows the
    // event object.
    EXPECT_EQ(4, t->getChallenge());
}

TEST_F(Trigger, CollidedListHoldsEachNodeOnce)
{
    TriggerObject* t = trigger();
    TriggerObject* a = trigger();
    TriggerObject* b = trigger();
    t->AddAsCollided(a);
    t->AddAsCollided(a);
    t->AddAsCollided(nullptr);
    t->AddAsCollided(b);
    // Adding behaves like a set insert: the repeated a and the null pointer leave two entries.
    EXPECT_EQ(2u, t->m_collidedNodes.size());
    t->RemoveAsCollided(t);
    t->RemoveAsCollided(nullptr);
    // Removing the trigger itself, which was never added, or null changes nothing.
    EXPECT_EQ(2u, t->m_collidedNodes.size());
    t->RemoveAsCollided(a);
    ASSERT_EQ(1u, t->m_collidedNodes.size());
    EXPECT_EQ(b, *t->m_collidedNodes.begin());
}

TEST_F(Trigger, StartExpressionReadsOtherTriggersActiveFlags)
{
    // Triggers 4 and 0 supply the operands and trigger 9 owns the expression. Ids such as 1 and 77
    // have no trigger, and such an operand is false whether negated or not, so "77" and "!77" are
    // both false.
    TriggerObject* four = trigger(4);
    TriggerObject* zero = trigger(0);
    TriggerObject* self = trigger(9);
    // Worked cases: "" is true. "1 && 4 || 0" is false once trigger 0 is unmet, because the group
    // holding missing id 1 fails. A second "!" does not cancel the first, so "!!4" over an active
    // 4 is false, while "4!" is true. Single "&" and "|" also split, "+4" and "4.9" read as 4, and
    // text without digits names trigger 0.
    const struct {
        const char* expression;
        bool fourActive, zeroActive;
        bool value;
    } cases[] = {
        {"", false, false, true},
        {"4", true, false, true},
        {"4", false, false, false},
        {"!4", false, false, true},
        {"!4", true, false, false},
        {" ! 4 ", false, false, true},
        {"1 &&  4  || 0", true, true, true},
        {"1 &&  4  || 0", true, false, false},
        {"!!4", true, false, false},
        {"4!", true, false, true},
        {"abc", false, true, true},
        {"77", true, true, false},
        {"!77", true, true, false},
        {"4 && 0", true, false, false},
        {"4 & 0 | !0", true, false, true},
        {"!", true, false, true},            // no digits: trigger 0, negated
        // The spaces between stray delimiters are operands too: trigger 0.
        {"4 &&& | | &", true, false, false},
        {"4 &&& | | &", true, true, true},
        {"4&&&||&", true, false, true},
        {"4 && ! || x!", false, true, true}, // "x!" names trigger 0
        {"+4", true, false, true},
        {"4.9", true, false, true},
    };
    for (const auto& c : cases) {
        // evaluate reads the met flags live, as the scene test shows by changing a flag after
        // building, so they can be set before or after buildStartExpression.
        four->m_condMet = c.fourActive;
        zero->m_condMet = c.zeroActive;
        self->m_startExpression = c.expression;
        // Each build parses the current m_startExpression afresh.
        self->buildStartExpression();
        EXPECT_EQ(c.value, self->m_expression->evaluate()) << '"' << c.expression << '"';
    }
    // Every id that names no trigger is reported to the log when the expression is built.
    EXPECT_TRUE(log->contains("Could not find ID object: 77"));
    EXPECT_TRUE(log->contains("Could not find ID object: 1"));
}

TEST_F(Trigger, OperandsNameTriggersOnly)
{
    // A physics object with the id is not a trigger.
    TriggerObject* t = trigger(1);
    // addEmptySceneNode makes a plain node with id 5. The lookup passes over it, so "!5" is false
    // and the miss is logged like any unknown id.
    scene::ISceneNode* other = smgr->addEmptySceneNode(nullptr, 5);
    ASSERT_NE(nullptr, other);
    t->m_startExpression = "!5";
    t->buildStartExpression();
    EXPECT_FALSE(t->m_expression->evaluate());
    EXPECT_TRUE(log->contains("Could not find ID object: 5"));

    // The first trigger with an id: children before their parents.
    TriggerObject* parent = trigger(6);
    // The child is made under the parent with the same id 6. Constructing it with a parent
    // attaches it there, and drop releases only the local reference.
    TriggerObject* child = new TriggerObject(parent, smgr, 6);
    child->drop();
    child->m_condMet = true;
    t->m_startExpression = "6";
    t->buildStartExpression();
    // The child's met flag alone makes "6" true, so the lookup resolved to the child and not the
    // parent.
    EXPECT_TRUE(t->m_expression->evaluate());
    // The first node of the first group holds the resolved trigger and its negation flag.
    auto* node = static_cast<TriggerObject::TriggerActivityExpression::TriggerNode*>(
        *t->m_expression->m_groups.begin()->begin());
    EXPECT_EQ(child, node->m_trigger);
    EXPECT_FALSE(node->m_negate);
}

} // namespace
