// The kitchen played headless through its own triggers and physics: the
// bananas, cream and sugar carried to the big bowl make the dessert, the
// kettle lifted off the stove falls silent, a quiet player ticks "Quietly" and a
// careless one does not, and the door to the living room ends the level into
// the next with its cut scene.
#include "LevelPlay.h"
#include "levels/ParticleObject.h"
#include "levels/TransitionContent.h"
#include "triggers/ObjectiveManager.h"

using namespace irr;
using core::vector3df;

namespace {

const char* const Kitchen = "Content/Levels/L1Kitchen.irr";
// The challenge triggers and the ones the test watches.
enum { KettleOnHeat = 101, KettleOff = 103, CreamByBowl = 105, SugarByBowl, BananasInBowl, DessertReady = 110,
       Quietly, ExitDoor = 113, WelcomeCard = 120, CreamGold = 126 };
const vector3df BigBowl(2, 4.4f, 10.4f);

class KitchenPlay : public leveltest::LevelPlayTest {
protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        ASSERT_TRUE(play(Kitchen));
        step(75); // the welcome card waits a second
    }
    bool banana() { return game.m_objectiveManager->getMajorObjective(0)->m_complete; }
    // Into the pantry by its door, which swings open before the body.
    void enterPantry()
    {
        ASSERT_TRUE(walkTo(vector3df(11, 0, 6)));
        ASSERT_TRUE(walkTo(vector3df(20, 0, 6)));
    }
    // Off the middle shelf at `z`, below the door's lintel through the swing
    // door, to above the place on the counter where it goes down.
    static std::vector<vector3df> outOfThePantry(float z, const vector3df& to)
    {
        return {{22.2f, 4.1f, z}, {20, 5.5f, 5.5f}, {13, 5.5f, 6}, {6, 5.6f, 9}, {to.X, 5.6f, to.Z}};
    }
    const vector3df creamPlace{4, 4.4f, 10.6f}, sugarPlace{0, 4.5f, 11.3f};
    void makeTheDessert()
    {
        ASSERT_TRUE(carry(object("Bananas"), BigBowl + vector3df(0, 0.1f, 0)));
        enterPantry();
        ASSERT_TRUE(carry(object("Cream"), outOfThePantry(3, creamPlace), creamPlace));
        ASSERT_TRUE(carry(object("Sugar"), outOfThePantry(8, sugarPlace), sugarPlace));
    }
};

// The main path, played quietly: each ingredient carried to the big bowl ticks
// its challenge, the three make the dessert, and the door to the living room
// then ends the level into the next with its cut scene.
TEST_F(KitchenPlay, TheDessertMadeQuietlyOpensTheWayToTheLivingRoom)
{
    EXPECT_TRUE(trigger(WelcomeCard)->m_popupShown);
    EXPECT_FALSE(banana());
    EXPECT_FALSE(trigger(ExitDoor)->m_startMet);

    ASSERT_TRUE(carry(object("Bananas"), BigBowl + vector3df(0, 0.1f, 0)));
    EXPECT_TRUE(challengeDone(BananasInBowl));
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(0));
    EXPECT_TRUE(object("Cream")->m_isGold); // the next ingredient shines
    EXPECT_FALSE(banana());

    enterPantry();
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(1));
    ASSERT_TRUE(carry(object("Cream"), outOfThePantry(3, creamPlace), creamPlace));
    EXPECT_TRUE(challengeDone(CreamByBowl));
    EXPECT_FALSE(banana());
    ASSERT_TRUE(carry(object("Sugar"), outOfThePantry(8, sugarPlace), sugarPlace));
    EXPECT_TRUE(challengeDone(SugarByBowl));
    step(5);
    EXPECT_TRUE(banana());
    EXPECT_TRUE(challengeDone(Quietly)) << "suspicion " << suspicion();
    EXPECT_TRUE(trigger(ExitDoor)->m_startMet);

    EXPECT_FALSE(game.m_levelManager->m_fadingOut);
    ASSERT_TRUE(walkTo(vector3df(11, 0, 6))); // out of the pantry
    ASSERT_TRUE(walkTo(vector3df(10, 0, -10)));
    LevelInfo* info = game.m_levelManager->m_levelInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(game.m_levelManager->m_fadingOut);
    EXPECT_STREQ(info->m_nextLevel.c_str(), "Content/Levels/L2LivingRoom.irr");
    EXPECT_STREQ(info->m_transitionContent->m_videoFileName.c_str(), "Content/Videos/ToLivingRoom.ogg");
}

TEST_F(KitchenPlay, TheKettleLiftedOffTheStoveStopsSteamingAndWhistling)
{
    auto* steam = dynamic_cast<ParticleObject*>(SceneTreeIterator::FindByIDType(201, PARTICLE_OBJECT_ID));
    ASSERT_NE(steam, nullptr);
    EXPECT_TRUE(trigger(KettleOnHeat)->m_condMet);
    EXPECT_GT(steam->m_emitter->getMaxParticlesPerSecond(), 0u);
    const float before = suspicion();
    step(9 * 60); // a whistling kettle is heard next door
    EXPECT_GT(suspicion(), before);
    EXPECT_FALSE(challengeDone(KettleOff));

    ASSERT_TRUE(carry(object("Kettle"), vector3df(13, 4.6f, 10.6f) + vector3df(-2.5f, 0, 0)));
    EXPECT_TRUE(challengeDone(KettleOff));
    EXPECT_FALSE(trigger(KettleOnHeat)->m_condMet);
    EXPECT_EQ(steam->m_emitter->getMaxParticlesPerSecond(), 0u);
    const float after = suspicion();
    step(9 * 60);
    EXPECT_EQ(suspicion(), after); // quiet now
}

// A careless player, who lingers in front of the window while the kettle
// whistles, is seen: the dessert no longer counts as made quietly.
TEST_F(KitchenPlay, LingeringInSightRaisesSuspicionAndLosesQuietly)
{
    const float before = suspicion();
    ASSERT_TRUE(walkTo(vector3df(-8, 0, 7.5f))); // in front of the window
    step(30 * 60);
    EXPECT_GE(suspicion(), before + 35.f);
    makeTheDessert();
    step(5);
    EXPECT_TRUE(banana());
    EXPECT_FALSE(challengeDone(Quietly)) << "suspicion " << suspicion();
}

// Bumping into things gives Tidelin away: the cat's bowl glows a warning as the
// hand comes near, and kicked anyway it clatters off and costs its suspicion.
TEST_F(KitchenPlay, KickingTheCatsBowlRaisesSuspicion)
{
    PhysicsObject* bowl = object("Cat bowl");
    ASSERT_NE(bowl, nullptr);
    const NxVec3 at = bowl->m_actor->getGlobalPosition();
    walkTo(vector3df(at.x, 0, at.z - 2.5f));
    EXPECT_TRUE(bowl->m_isSuspicious); // the warning: for the next three seconds a touch is forgiven
    step(4 * 60);
    const float before = suspicion();
    walkTo(vector3df(at.x, 0, at.z + 1.f)); // straight over it
    // More than the kettle alone adds in that time.
    EXPECT_GE(suspicion() - before, bowl->m_suspiciousAmount);
    EXPECT_GT((bowl->m_actor->getGlobalPosition() - at).magnitude(), 0.3f);
}

}
