// The tutorial (the guest bedroom) plays by its triggers: the welcome card,
// the stacked crate completing both challenges, the checkpoint it records, and
// the way out; a careless player is heard and seen.
#include "../levels/LevelPlay.h"

using namespace irr;
using irr::core::vector3df;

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

// Careless play gives Tidelin away: bumping the chair, lingering at the window
// or rattling the nightstand each raise the meter, and a crate stacked after
// that no longer counts as done quietly.
TEST_F(Tutorial, CarelessPlayIsHeardAndSeen)
{
    ASSERT_TRUE(play("content/levels/L0Tutorial.irr"));
    struct Case {
        const char* what;
        vector3df approach, into; // where the body waits out the warning, then where it walks
        float atLeast;
    };
    const Case cases[] = {
        {"bumping the chair", {6, 0, -3.5f}, {6, 0, 1.5f}, 5.f},
        {"standing at the window", {-10, 0, -7}, {-17, 0, -7}, 6.f},
        {"leaning on the nightstand", {7.3f, 0, 14.5f}, {7.3f, 0, 18.f}, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walkTo(c.approach);
        step(4 * 60); // any warning window a near object opened is over
        const float before = suspicion();
        walkTo(c.into);
        step(5 * 60);
        EXPECT_GE(suspicion() - before, c.atLeast);
    }
    ASSERT_TRUE(carry(object("Crate alone"), vector3df(-6.f, 5.1f, 4.f)));
    step(3);
    EXPECT_TRUE(challengeDone(104));
    EXPECT_FALSE(challengeDone(105)) << "suspicion " << suspicion();
}

} // namespace

