// A trigger's step: start, condition from the fourth step on, delay, the event
// once on each rising edge, and the event's per-step work in every step.
#include "EventFixture.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"

using namespace irr;
using triggertest::EventFixture;

namespace {

class Evaluation : public EventFixture {
protected:
    // A trigger that adds 5 suspicion each time it becomes active.
    TriggerObject* adder(s32 id, std::vector<std::pair<std::string, std::string>> keys)
    {
        keys.push_back({"OnTriggerEvent", "Add Suspicion"});
        keys.push_back({"AddSuspiciousAmount", "5"});
        return make(id, keys);
    }
    float level() const { return player->meter->m_level; }
    void checkpoint(bool reached) { levels->m_checkpointMask = reached ? 1 : 0; }
};

TEST_F(Evaluation, ImmediatelyActsOnceInTheFourthStep)
{
    TriggerObject* t = adder(1, {{"TriggerCondition", "Immediately"}});
    step(3);
    EXPECT_FALSE(t->m_condMet);
    EXPECT_EQ(0.f, level());
    step();
    EXPECT_TRUE(t->m_condMet);
    EXPECT_FALSE(t->m_lastCondMet);
    EXPECT_EQ(5.f, level());
    step(30);
    EXPECT_TRUE(t->m_condMet);
    EXPECT_TRUE(t->m_lastCondMet);
    EXPECT_EQ(5.f, level());
    EXPECT_EQ(3, t->m_frameCount);
}

TEST_F(Evaluation, DelayCountsMetStepsAndOnlyResetsWhenAsked)
{
    // Met for 1 s, unmet, met again: the event comes after the rest of the 2 s
    // delay, or after the whole delay again when the timer resets.
    const struct {
        const char* reset;
        int metStepsUntilEvent;
    } cases[] = {{"false", 5}, {"true", 9}};
    for (const auto& c : cases) {
        smgr->clear();
        player->meter->m_level = 0.f;
        setDelta(0.25f);
        TriggerObject* t = adder(1, {{"TriggerCondition", "On CheckPoint Reached"},
                                     {"WhichCheckPoint", "0"},
                                     {"DelayTimerSeconds", "2"},
                                     {"ResetTimerIfUnmet", c.reset}});
        checkpoint(false);
        step(3);
        checkpoint(true);
        step(4);
        EXPECT_FLOAT_EQ(1.f, t->m_delayTimer) << c.reset;
        EXPECT_FALSE(t->m_condMet);
        checkpoint(false);
        step(3);
        checkpoint(true);
        int steps = 0;
        while (level() == 0.f && steps < 20) {
            step();
            ++steps;
        }
        EXPECT_EQ(c.metStepsUntilEvent, steps) << c.reset;
        EXPECT_TRUE(t->m_condMet);

        // Once the delay is over, a later rising edge acts at once (unless reset).
        checkpoint(false);
        step();
        checkpoint(true);
        step();
        EXPECT_EQ(std::string(c.reset) == "false" ? 10.f : 5.f, level()) << c.reset;
    }
}

TEST_F(Evaluation, StartExpressionReadsOtherTriggersAsTheyStand)
{
    TriggerObject* later = make(20, {{"TriggerCondition", "Immediately"}, {"TriggerStartExpression", "10"}});
    TriggerObject* a = make(10, {{"TriggerCondition", "Immediately"}});
    TriggerObject* follows = make(21, {{"TriggerCondition", "Immediately"}, {"TriggerStartExpression", "10"}});
    TriggerObject* blocked = adder(22, {{"TriggerCondition", "Immediately"}, {"TriggerStartExpression", "!10"}});
    TriggerObject* missing = make(23, {{"TriggerCondition", "Immediately"}, {"TriggerStartExpression", "77 || 10 && !21"}});
    step(4);
    EXPECT_TRUE(a->m_condMet);
    EXPECT_TRUE(follows->m_condMet);  // animated after trigger 10: this step's flag
    EXPECT_FALSE(later->m_condMet);   // animated before it: the previous step's flag
    EXPECT_FALSE(blocked->m_condMet);
    EXPECT_FALSE(missing->m_condMet); // 77 names nothing, 21 is active
    EXPECT_TRUE(log->contains("Could not find ID object: 77"));
    step();
    EXPECT_TRUE(later->m_condMet);
    EXPECT_FALSE(blocked->m_startMet);
    EXPECT_EQ(0.f, level());
}

TEST_F(Evaluation, SuspicionComparisonStartsTheTrigger)
{
    const struct {
        const char* comparison;
        float level;
        bool started;
    } cases[] = {
        {"Greater Than", 5.f, false}, {"Greater Than", 5.5f, true}, {"Less Than", 5.f, false},
        {"Less Than", 4.f, true},     {"No Such Comparison", 4.f, true},
    };
    for (const auto& c : cases) {
        TriggerObject* t = make(1, {{"TriggerCondition", "Immediately"},
                                    {"TriggerStartOnSuspicionLevel", "true"},
                                    {"ComparisonType", c.comparison},
                                    {"SuspicionAmount", "5"},
                                    {"TriggerStartExpression", "99"}}); // replaced by the comparison
        player->meter->m_level = c.level;
        step(4);
        EXPECT_EQ(c.started, t->m_startMet) << c.comparison << " " << c.level;
        EXPECT_EQ(c.started, t->m_condMet) << c.comparison << " " << c.level;
        t->remove();
    }
    // Without a player nothing has started.
    TriggerObject* t = make(1, {{"TriggerCondition", "Immediately"}, {"TriggerStartOnSuspicionLevel", "true"}});
    game.m_player = nullptr;
    step(4);
    EXPECT_FALSE(t->m_startMet);
    EXPECT_FALSE(t->m_condMet);
    game.m_player = player;
}

TEST_F(Evaluation, OnceMetStaysMetWhileStarted)
{
    TriggerObject* sticky = make(1, {{"TriggerCondition", "On CheckPoint Reached"}, {"OnceCondMetAlwaysMet", "true"}});
    TriggerObject* plain = make(2, {{"TriggerCondition", "On CheckPoint Reached"}});
    TriggerObject* gate = make(3, {{"TriggerCondition", "On CheckPoint Reached"},
                                   {"OnceCondMetAlwaysMet", "true"},
                                   {"TriggerStartExpression", "!4"}});
    TriggerObject* stopper = make(4, {{"TriggerCondition", "On Major Objective Complete"}, {"MajorObjectiveName", "DOLL"}});
    checkpoint(true);
    step(4);
    EXPECT_TRUE(sticky->m_condMet && plain->m_condMet && gate->m_condMet);
    checkpoint(false);
    step(2);
    EXPECT_TRUE(sticky->m_condMet);
    EXPECT_FALSE(plain->m_condMet);
    EXPECT_TRUE(gate->m_condMet);
    // Completing "Doll" starts trigger 4, which stops trigger 3 for good.
    objectives->getMajorObjective(2)->m_complete = true;
    step();
    EXPECT_TRUE(stopper->m_condMet);
    EXPECT_TRUE(stopper->m_majorObjectiveMet);
    step();
    EXPECT_FALSE(gate->m_condMet);
    objectives->getMajorObjective(2)->m_complete = false;
    step();
    EXPECT_TRUE(stopper->m_condMet); // never set back
}

TEST_F(Evaluation, EventUpdateRunsEveryStepAndVisibilityRules)
{
    TriggerObject* idle = make(1, {{"TriggerCondition", "Immediately"},
                                   {"TriggerStartExpression", "99"},
                                   {"OnTriggerEvent", "Add Suspicion"},
                                   {"SuspicionTimer", "10"}});
    auto* info = static_cast<AddSuspicionInfo*>(idle->m_eventInfo);
    EXPECT_EQ(10.f, info->m_elapsed); // reading primes the first activation
    setDelta(0.5f);
    step(4);
    EXPECT_FALSE(idle->m_condMet);
    EXPECT_FLOAT_EQ(12.f, info->m_elapsed);

    // An invisible trigger is still evaluated; one below an invisible parent is not.
    TriggerObject* hidden = make(2, {{"TriggerCondition", "Immediately"}});
    hidden->setVisible(false);
    scene::ISceneNode* parent = smgr->addEmptySceneNode();
    parent->setVisible(false);
    TriggerObject* below = make(3, {{"TriggerCondition", "Immediately"}}, parent);
    step(4);
    EXPECT_TRUE(hidden->m_condMet);
    EXPECT_EQ(0, below->m_frameCount);
    EXPECT_FALSE(below->m_condMet);
}

TEST_F(Evaluation, ModeSwitchPressKeepsTheTriggerActive)
{
    InputManager input(nullptr);
    game.m_inputManager = &input;
    u32* space = &input.m_mouseKeyboard->m_keys[KEY_SPACE];
    TriggerObject* t = make(1, {{"TriggerCondition", "On Middle Mouse Pressed"}, {"OnTriggerEvent", "Pop-up Screen"}});
    TriggerObject* delayed = adder(2, {{"TriggerCondition", "On Middle Mouse Pressed"}, {"DelayTimerSeconds", "0.5"}});
    step(3);
    *space = MouseKeyboardManager::STATE_PRESSED;
    step();
    *space = MouseKeyboardManager::STATE_UP;
    EXPECT_TRUE(t->m_condMet);
    // Its own pop-up state was dismissed before the rising edge: nothing is shown.
    EXPECT_EQ(TRIGGER_END_NOTHING, t->m_eventKind);
    EXPECT_EQ(2.f, t->m_popupTimer);
    step(60);
    EXPECT_TRUE(t->m_condMet);
    EXPECT_EQ(TRIGGER_END_REMOVE_POPUP, t->m_eventKind); // its state timed out after 1 s
    // The delay cleared the other one, and without another press it never acts.
    EXPECT_FALSE(delayed->m_condMet);
    EXPECT_EQ(0.f, level());
    game.m_inputManager = nullptr;
}

} // namespace
