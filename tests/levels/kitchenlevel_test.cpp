// The kitchen played headless through its own triggers and physics: the
// bananas, cream and sugar carried to the big bowl make the dessert, the
// kettle lifted off the stove falls silent, a quiet player ticks "Quietly" and a
// careless one does not, and the door to the living room ends the level into
// the next with its cut scene.
#include "HouseFixture.h"
#include "HouseRoutes.h"
#include "LevelPlay.h"
#include "levels/ParticleObject.h"
#include "levels/TransitionContent.h"
#include "triggers/ObjectiveManager.h"

using namespace irr;
using core::vector3df;

namespace {

using namespace routes::kitchen;
// The challenge triggers and the ones the test watches.
enum { KettleOnHeat = 101, KettleOff = 103, CreamByBowl = 105, SugarByBowl, BananasInBowl, DessertReady = 110,
       Quietly, ExitDoor = 113, WelcomeCard = 120, CreamGold = 126, BananasOnFloor = 141 };
// Each of the checkpoints' numbers.
enum { BananasCheckpoint = 0, PantryCheckpoint, KettleCheckpoint, CreamCheckpoint, SugarCheckpoint };

class KitchenPlay : public leveltest::LevelPlayTest {
protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        ASSERT_TRUE(play(Level));
        step(75); // the welcome card waits a second
    }
    bool banana() { return game.m_objectiveManager->getMajorObjective(0)->m_complete; }
};

// The main path, played quietly: each ingredient carried to the big bowl ticks
// its challenge, the three make the dessert, and the door to the living room
// then ends the level into the next with its cut scene.
TEST_F(KitchenPlay, TheDessertMadeQuietlyOpensTheWayToTheLivingRoom)
{
    EXPECT_TRUE(trigger(WelcomeCard)->m_popupShown);
    EXPECT_FALSE(banana());
    EXPECT_FALSE(trigger(ExitDoor)->m_startMet);

    bananasInTheBowl(*this);
    EXPECT_TRUE(challengeDone(BananasInBowl));
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(0));
    EXPECT_TRUE(object("Cream")->m_isGold); // the next ingredient shines
    EXPECT_FALSE(banana());

    enterPantry(*this);
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(1));
    ASSERT_TRUE(carry(object("Cream"), outOfThePantry(3, CreamPlace), CreamPlace));
    EXPECT_TRUE(challengeDone(CreamByBowl));
    EXPECT_FALSE(banana());
    ASSERT_TRUE(carry(object("Sugar"), outOfThePantry(8, SugarPlace), SugarPlace));
    EXPECT_TRUE(challengeDone(SugarByBowl));
    step(5);
    EXPECT_TRUE(banana());
    EXPECT_TRUE(challengeDone(Quietly)) << "suspicion " << suspicion();
    EXPECT_TRUE(trigger(ExitDoor)->m_startMet);

    EXPECT_FALSE(game.m_levelManager->m_fadingOut);
    leave(*this);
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
    step(16 * 60); // a whistling kettle is heard next door
    EXPECT_GT(suspicion(), before);
    EXPECT_FALSE(challengeDone(KettleOff));

    kettleOffTheHeat(*this);
    EXPECT_TRUE(challengeDone(KettleOff));
    EXPECT_FALSE(trigger(KettleOnHeat)->m_condMet);
    EXPECT_EQ(steam->m_emitter->getMaxParticlesPerSecond(), 0u);
    const float after = suspicion();
    step(16 * 60); // as long as it took to be heard above
    EXPECT_EQ(suspicion(), after); // quiet now
}

// By hand the bananas reach the big bowl beside the stove about four minutes in,
// and the whole dessert takes six to eight. Measured over half a minute, the
// whistle must leave a careful player who lifts the kettle off then room under
// the "Quietly" bar for a few bumps, and must not give away one who leaves it
// whistling all the way.
TEST_F(KitchenPlay, TheWhistlingKettleLeavesACarefulPlayerTime)
{
    const float minutesToTheStove = 4.f, minutesForTheDessert = 8.f, roomForBumps = 10.f;
    const float quietlyBelow = trigger(Quietly)->m_suspicionAmount;
    const float before = suspicion();
    step(30 * 60);
    const float perMinute = (suspicion() - before) * 2.f;
    EXPECT_GT(perMinute, 0.f);
    EXPECT_LE(minutesToTheStove * perMinute, quietlyBelow - roomForBumps) << perMinute << " a minute";
    EXPECT_LT(minutesForTheDessert * perMinute, 100.f - roomForBumps) << perMinute << " a minute";
}

// A careless player, who lingers in front of the window while the kettle
// whistles, is seen: the dessert no longer counts as made quietly.
TEST_F(KitchenPlay, LingeringInSightRaisesSuspicionAndLosesQuietly)
{
    const float before = suspicion();
    ASSERT_TRUE(walkTo(vector3df(-8, 0, 7.5f))); // in front of the window
    step(40 * 60);
    EXPECT_GE(suspicion(), before + 35.f);
    makeTheDessert(*this);
    step(5);
    EXPECT_TRUE(banana());
    EXPECT_FALSE(challengeDone(Quietly)) << "suspicion " << suspicion();
}

// Bumping into things gives Tidelin away: the cat's bowl glows a warning as the
// hand comes near, and the first stumble over it within the warning's three
// seconds is forgiven; kicked again after that it costs its suspicion.
TEST_F(KitchenPlay, KickingTheCatsBowlRaisesSuspicion)
{
    PhysicsObject* bowl = object("Cat bowl");
    ASSERT_NE(bowl, nullptr);
    const NxVec3 at = bowl->m_actor->getGlobalPosition();
    walkTo(vector3df(at.x, 0, at.z - 2.5f));
    EXPECT_TRUE(bowl->m_isSuspicious);
    step(4 * 60);
    walkTo(vector3df(at.x, 0, at.z + 1.f)); // straight over it
    EXPECT_GT((bowl->m_actor->getGlobalPosition() - at).magnitude(), 0.3f);
    // The body sways beside the bowl and may bring the warning on again: wait
    // until its forgiving window has run out.
    step(4 * 60);
    for (int i = 0; i < 10 * 60 && game.getTotalTime() - bowl->m_lastSuspicionTime < 3.5f; ++i)
        step();
    // Through it once more, from where the body stopped.
    const NxVec3 kicked = bowl->m_actor->getGlobalPosition();
    NxVec3 through = kicked - dynamic_cast<TideBody*>(game.m_player)->m_torsoActor->getGlobalPosition();
    through.y = 0.f;
    through.normalize();
    const float before = suspicion();
    walkTo(vector3df(kicked.x + through.x, 0, kicked.z + through.z));
    // More than the kettle alone adds in that time.
    EXPECT_GE(suspicion() - before, bowl->m_suspiciousAmount);
    EXPECT_GT((bowl->m_actor->getGlobalPosition() - kicked).magnitude(), 0.3f);
}

// The bananas taken by a player's hand: the body stands at the table, the
// right button and the mouse lift the hand just over the table, the mouse
// brings it beside the bananas, and the left button held lets the hand find
// them and take them. From each side a player can reach them from, a hand
// low over the table must see them (their middle not hidden behind the dish).
struct Side {
    const char* name;
    float x, z;
};
// The kitchen loaded with its player, played a second for the welcome card.
class KitchenHouse : public leveltest::HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        lm->loadLevel(Level);
        ASSERT_NE(body(), nullptr);
        play(75);
    }
    // Arms mode from beside the table, the hand lifted or lowered with the
    // right button to `height`; the arms, or null without them.
    TideArms* handAtHeight(const Side& side, float height)
    {
        if (!carryBodyTo(side.x, side.z))
            return nullptr;
        play(60);
        armsMode();
        auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
        if (!arms)
            return nullptr;
        rightButton(true);
        playUntil(
            [&] {
                const float y = arms->getRightArmTipPosition().y;
                moveMouse(0, y < height - 0.05f ? 6 : y > height + 0.05f ? -6 : 0);
                return std::fabs(y - height) < 0.06f;
            },
            300);
        moveMouse(0, 0);
        rightButton(false);
        play(5);
        return arms;
    }
};
class KitchenByHand : public KitchenHouse, public ::testing::WithParamInterface<Side> {};

TEST_P(KitchenByHand, TheBananasAreTakenFromTheTableWithTheHandLowOverIt)
{
    const float overTheTable = 4.3f; // a hand's height over the table top (3.6)
    PhysicsObject* bananas = object("Bananas");
    ASSERT_NE(bananas, nullptr);
    ASSERT_TRUE(carryBodyTo(GetParam().x, GetParam().z));
    play(60);
    TideBody* b = body();
    armsMode();
    auto* arms = dynamic_cast<TideArms*>(b->m_arms);
    ASSERT_NE(arms, nullptr);
    rightButton(true);
    playUntil(
        [&] {
            moveMouse(0, 12);
            return arms->getRightArmTipPosition().y >= overTheTable;
        },
        200);
    moveMouse(0, 0);
    rightButton(false);
    play(5);
    // Over the table the hand keeps its height; the mouse brings it beside them.
    bringHandOver(bananas, 0.6f, 400);
    play();
    EXPECT_GT(arms->getRightArmTipPosition().y, 3.9f) << "the hand stays over the table";
    EXPECT_EQ(arms->m_target, bananas) << "the hand beside the bananas is pulled toward them";
    leftButton(true);
    playUntil(
        [&] {
            const float dy = bananas->getAbsolutePosition().Y - arms->getRightArmTipPosition().y;
            moveMouse(0, dy < -0.4f ? -3 : 0);
            return bananas->m_isGrabbed;
        },
        300);
    moveMouse(0, 0);
    leftButton(false);
    play();
    EXPECT_TRUE(bananas->m_isGrabbed);
}
INSTANTIATE_TEST_SUITE_P(TableSides, KitchenByHand,
                         ::testing::Values(Side{"WestEnd", -7.2f, -2.f}, Side{"SouthSide", -4.f, -4.9f},
                                           Side{"NorthSide", -4.f, 1.f}),
                         [](const ::testing::TestParamInfo<Side>& info) { return std::string(info.param.name); });

}

// By hand the bananas, let go beside the big bowl, fell to the floor, where the
// hand could not take them again, and the room had to be started over. Each
// ingredient let go on the floor, the kitchen's or the pantry's, goes back where
// it was found.
TEST_F(KitchenPlay, AnIngredientOnTheFloorGoesBackWhereItWasFound)
{
    const struct {
        const char* object;
        vector3df floor;
    } cases[] = {{"Bananas", {3, 0.5f, 8.5f}}, {"Cream", {4, 0.5f, 2}}, {"Sugar", {22, 0.5f, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        PhysicsObject* o = object(c.object);
        ASSERT_NE(o, nullptr);
        const vector3df found = o->getAbsolutePosition();
        o->teleportToPosition(ToNxVec3(c.floor));
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        step(20);
        EXPECT_LT(o->getAbsolutePosition().Y, 0.8f) << "lying on the floor";
        step(3 * 60);
        EXPECT_LT(o->getAbsolutePosition().getDistanceFrom(found), 0.5f) << "back where it was found";
    }
    EXPECT_FALSE(challengeDone(BananasInBowl));
}

// Held over the big bowl, well above its rim, the bananas count as in it, as
// the tutorial's crate held over the stack does: by hand, let go from high up
// they fell beside it.
TEST_F(KitchenPlay, BananasHeldHighOverTheBigBowlCount)
{
    PhysicsObject* bananas = object("Bananas");
    ASSERT_NE(bananas, nullptr);
    const NxVec3 over = ToNxVec3(BigBowl + vector3df(0, 2.f, 0));
    const NxVec3 start = bananas->m_actor->getGlobalPosition();
    float countedAt = -1.f;
    // Up from the fruit bowl, across, and kept there, as a hand does.
    for (const NxVec3& target : {NxVec3(start.x, over.y, start.z), over})
        for (int i = 0; i < 240 && countedAt < 0.f; ++i) {
            NxVec3 d = target - bananas->m_actor->getGlobalPosition();
            const float speed = std::min(6.f, d.magnitude() / Dt * 0.25f);
            d.normalize();
            bananas->m_actor->setLinearVelocity(d * speed);
            bananas->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
            step();
            if (challengeDone(BananasInBowl))
                countedAt = bananas->getAbsolutePosition().Y;
        }
    EXPECT_GT(countedAt, BigBowl.Y + 1.5f) << "counted while high over the bowl";
    EXPECT_FALSE(banana()) << "the cream and the sugar are still to come";
}

// Let go over the counter by the big bowl, or a step in front of it, where it
// would fall to the floor, an ingredient settles by the bowl and counts, and
// again once it has counted: by hand a carton that looked over the bowl fell
// short of the counter and went back to the pantry. Farther along the counter
// it falls, and goes back.
TEST_F(KitchenPlay, AnIngredientLetGoJustBeforeTheBigBowlSettlesByIt)
{
    const struct {
        const char* object;
        const char* where;
        NxVec3 at;
        int challenge;
        bool settles;
    } cases[] = {{"Cream", "a step before the counter", NxVec3(1, 4.5f, 7.5f), CreamByBowl, true},
                 {"Sugar", "a hand's width before the counter", NxVec3(4.5f, 5.5f, 8.2f), SugarByBowl, true},
                 {"Bananas", "a step before the bowl, high", NxVec3(2, 6.5f, 7.8f), BananasInBowl, true},
                 {"Cream", "two steps along the counter", NxVec3(-5, 4.5f, 7.5f), CreamByBowl, false},
                 {"Sugar", "two steps from the counter", NxVec3(3, 4.5f, 4.5f), SugarByBowl, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + ", " + c.where);
        PhysicsObject* o = letGoInTheRoomAfresh(c.object, c.at);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(challengeDone(c.challenge), c.settles);
        if (c.settles) {
            // Counted, and let go there again: by hand, bananas that had counted
            // over the bowl fell beside it and went back to the fruit bowl.
            letGoAt(o, c.at);
        }
        const vector3df at = o->getAbsolutePosition();
        if (c.settles) {
            EXPECT_LT(at.getDistanceFrom(BigBowl), 3.f) << "by the bowl";
            EXPECT_GT(at.Y, 3.6f) << "on the counter";
        } else {
            EXPECT_LT(at.Y, 1.f) << "fell to the floor";
        }
    }
}

// Caught after the kettle was lifted off, Continue loads the room from its
// start: by hand the kettle was back on the stove, whistling, and its tick
// gone. It stays off the heat, silent, on the counter beside the stove.
TEST_F(KitchenPlay, ContinuedAfterTheKettleWasLiftedItStaysOffTheHeat)
{
    kettleOffTheHeat(*this);
    ASSERT_TRUE(challengeDone(KettleOff));
    game.m_levelManager->restartLevel(false);
    step(120);
    PhysicsObject* kettle = object("Kettle");
    ASSERT_NE(kettle, nullptr);
    EXPECT_TRUE(challengeDone(KettleOff));
    EXPECT_FALSE(trigger(KettleOnHeat)->m_condMet);
    // And the room's card does not say it is whistling: by hand it did.
    EXPECT_FALSE(trigger(WelcomeCard)->m_popupShown);
    EXPECT_GT(kettle->getAbsolutePosition().Y, 3.6f) << "on the counter, not the floor";
    EXPECT_LT(kettle->getAbsolutePosition().getDistanceFrom(BesideTheStove), 2.5f);
    const float before = suspicion();
    step(16 * 60); // long enough for a whistle to be heard next door
    EXPECT_EQ(suspicion(), before);

    // Started over from the room's start, it whistles on the stove again.
    game.m_levelManager->restartLevel(true);
    step(120);
    EXPECT_TRUE(trigger(KettleOnHeat)->m_condMet);
    EXPECT_FALSE(challengeDone(KettleOff));
    EXPECT_TRUE(trigger(WelcomeCard)->m_popupShown);
}

// Caught with the cream or the sugar by the big bowl, Continue loads the room
// from its start: by hand both were back on the pantry shelves, their ticks
// gone. What was brought stays by the bowl, ticked, and does not shine as the
// next thing to fetch; what was not is still on its shelf.
TEST_F(KitchenPlay, ContinuedAfterAnIngredientWasByTheBowlItIsStillThere)
{
    const struct {
        const char* thing;
        vector3df place;
        float shelfZ;
        int challenge, checkpoint;
        const char* other;
        int otherChallenge;
    } cases[] = {{"Cream", CreamPlace, 3, CreamByBowl, CreamCheckpoint, "Sugar", SugarByBowl},
                 {"Sugar", SugarPlace, 8, SugarByBowl, SugarCheckpoint, "Cream", CreamByBowl}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thing);
        game.m_levelManager->restartLevel(true);
        step(120);
        bananasInTheBowl(*this);
        enterPantry(*this);
        ASSERT_TRUE(carry(object(c.thing), outOfThePantry(c.shelfZ, c.place), c.place));
        ASSERT_TRUE(challengeDone(c.challenge));
        EXPECT_TRUE(game.m_levelManager->hasCheckPoint(c.checkpoint));
        enterPantry(*this); // the last checkpoint is the pantry's, as by hand

        game.m_levelManager->restartLevel(false);
        step(120);
        PhysicsObject* kept = object(c.thing);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(challengeDone(c.challenge));
        EXPECT_LT(kept->getAbsolutePosition().getDistanceFrom(BigBowl), 3.f);
        EXPECT_GT(kept->getAbsolutePosition().Y, 3.6f) << "on the counter";
        EXPECT_FALSE(kept->m_isGold);
        EXPECT_TRUE(challengeDone(BananasInBowl));
        EXPECT_FALSE(challengeDone(c.otherChallenge));
        EXPECT_GT(object(c.other)->getAbsolutePosition().X, 20.f) << "still in the pantry";
        EXPECT_FALSE(banana());
    }
    // Started over from the room's start, nothing is kept.
    game.m_levelManager->restartLevel(true);
    step(120);
    EXPECT_FALSE(challengeDone(CreamByBowl));
    EXPECT_FALSE(challengeDone(SugarByBowl));
    EXPECT_GT(object("Cream")->getAbsolutePosition().X, 20.f);
}

// Caught after the bananas' checkpoint, Continue loads the room from its start
// at that checkpoint: by hand the bananas were back in the fruit bowl and their
// tick gone, so the checkpoint kept nothing. They are back in the big bowl.
TEST_F(KitchenPlay, ContinuedFromTheBananasCheckpointTheyAreStillInTheBigBowl)
{
    bananasInTheBowl(*this);
    ASSERT_TRUE(game.m_levelManager->hasCheckPoint(0));
    game.m_levelManager->restartLevel(false);
    step(120);
    PhysicsObject* bananas = object("Bananas");
    ASSERT_NE(bananas, nullptr);
    EXPECT_LT(bananas->getAbsolutePosition().getDistanceFrom(BigBowl), 1.f);
    EXPECT_TRUE(challengeDone(BananasInBowl));
    EXPECT_FALSE(banana());

    // Started over from the room's start, nothing is kept.
    game.m_levelManager->restartLevel(true);
    step(120);
    EXPECT_GT(object("Bananas")->getAbsolutePosition().getDistanceFrom(BigBowl), 5.f);
    EXPECT_FALSE(challengeDone(BananasInBowl));
}

namespace {

// Brought toward the bananas just over the table top, level with the fruit
// bowl's rim, the hand shows their glow as a player sees it first, and the
// left button held then takes them: by hand the hand pushed against the rim
// for as long as the button was held, and nothing was taken.
struct Low {
    const char* name;
    Side side;
    float height; // of the hand, over the table top at 3.6
    float within; // how near their middle the mouse brings it across
};
class KitchenLowHand : public KitchenHouse, public ::testing::WithParamInterface<Low> {};

TEST_P(KitchenLowHand, TheButtonTakesTheBananasOverTheFruitBowlsRim)
{
    const Low c = GetParam();
    PhysicsObject* bananas = object("Bananas");
    ASSERT_NE(bananas, nullptr);
    TideArms* arms = handAtHeight(c.side, c.height);
    ASSERT_NE(arms, nullptr);
    bringHandOver(bananas, c.within, 400);
    play(30);
    ASSERT_EQ(arms->m_target, bananas) << "they glow";
    leftButton(true);
    playUntil([&] { return bananas->m_isGrabbed; }, 5 * 60);
    leftButton(false);
    EXPECT_TRUE(bananas->m_isGrabbed);
}
INSTANTIATE_TEST_SUITE_P(RimHigh, KitchenLowHand,
                         ::testing::Values(Low{"WestEndAtTheRim", {"", -7.2f, -2.f}, 3.75f, 1.6f},
                                           Low{"SouthSideAtTheRim", {"", -4.f, -4.9f}, 3.75f, 1.6f},
                                           Low{"SouthSideJustOverTheRim", {"", -4.f, -4.9f}, 3.9f, 1.6f},
                                           Low{"SouthSideLevelWithThem", {"", -4.f, -4.9f}, 4.1f, 1.6f},
                                           // Come up against the rim, the hand stayed there.
                                           Low{"SouthSideCloseInAtTheRim", {"", -4.f, -4.9f}, 3.75f, 0.7f},
                                           Low{"SouthSideCloseInJustOverTheRim", {"", -4.f, -4.9f}, 3.9f, 1.1f},
                                           Low{"WestEndJustOverTheRim", {"", -7.2f, -2.f}, 3.9f, 1.6f}),
                         [](const ::testing::TestParamInfo<Low>& info) { return std::string(info.param.name); });

}
