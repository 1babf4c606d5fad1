// The tutorial plays by its triggers: the welcome card, the stacked crate
// completing both challenges, the checkpoint it records, and the way out.
#include "../levels/LevelPlay.h"

using namespace irr;

namespace {

class Tutorial : public leveltest::LevelPlayTest {};

TEST_F(Tutorial, StackingTheCrateCompletesTheChallengesAndOpensTheWayOut)
{
    game.m_levelManager->loadLevel("content/levels/L0Tutorial.irr");
    ASSERT_NE(nullptr, game.m_levelManager->m_levelInfo);
    TriggerObject* welcome = trigger(100);
    TriggerObject* stacked = trigger(104);
    TriggerObject* quietly = trigger(105);
    TriggerObject* door = trigger(108);
    ASSERT_TRUE(welcome && stacked && quietly && door);
    EXPECT_EQ(1, quietly->getChallenge()); // "Quietly" is the level's objective 1
    ASSERT_EQ(TRIGGER_END_END_LEVEL, door->m_eventInfo->m_kind);

    step(4 + 61); // the welcome card waits a second
    EXPECT_TRUE(welcome->m_popupShown);
    EXPECT_FALSE(stacked->isChallengeComplete());
    EXPECT_FALSE(game.m_levelManager->hasCheckPoint(0));

    // The lone crate goes on top of the stack.
    PhysicsObject* crate = object("Crate alone");
    ASSERT_NE(nullptr, crate);
    crate->teleportToPosition(NxVec3(-6.f, 5.1f, 4.f));
    step(3);
    EXPECT_TRUE(stacked->isChallengeComplete());
    EXPECT_TRUE(quietly->isChallengeComplete());
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(0));
    step(2);
    EXPECT_TRUE(trigger(107)->m_popupShown); // the "well done" card
    EXPECT_TRUE(door->m_startMet);           // the door now answers the player
}

} // namespace
