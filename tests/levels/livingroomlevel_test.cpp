// The living room played headless through its own triggers and physics: the
// suit picked up with the arm, the brush found on the bookcase (a sub-level),
// both laid on the ironing board, the suit laid on the valet stand completes
// "Suit", and the door to the stairs ends the level into the kids' room with its
// cut scene; lingering at the open curtains gives Tidelin away.
#include "HouseRoutes.h"
#include "LevelPlay.h"
#include "levels/SubLevelObject.h"
#include "levels/TransitionContent.h"
#include "levels/VideoObject.h"
#include "triggers/ObjectiveManager.h"

#include <cmath>
#include <functional>

using namespace irr;
using core::vector3df;

namespace {

using namespace routes::livingroom;
enum { SuitFound = 100, BrushFound, SuitBrushed, SuitHung, SuitReady, Quietly, ExitDoor = 107, WelcomeCard = 110,
       WindowWatch = 113, JacketOnFloor = 124, BrushOnFloor = 126 };

class LivingPlay : public leveltest::LevelPlayTest {
protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        ASSERT_TRUE(play(Level));
        step(75); // the welcome card waits a second
    }
    bool suit() { return game.m_objectiveManager->getMajorObjective(1)->m_complete; }

    // Brushed, taken off the board and carried toward the stand in the hand.
    void brushAndTakeToTheStand(PhysicsObject* jacket)
    {
        ASSERT_TRUE(carry(jacket, OnTheBoard));
        ASSERT_TRUE(carry(object("Clothes brush"), BrushOnTheBoard));
        ASSERT_TRUE(challengeDone(SuitBrushed));
        ASSERT_TRUE(walkTo(vector3df(10.5f, 0, -2.6f)));
        ASSERT_TRUE(grab(jacket));
        ASSERT_TRUE(walkTo(vector3df(-7, 0, 9.2f)));
        ASSERT_TRUE(jacket->m_isGrabbed);
    }
    // The hand brings what it holds to `to`, and holds it there.
    void bringHeldTo(PhysicsObject* held, const NxVec3& to, const std::function<bool()>& arrived)
    {
        auto* arms = dynamic_cast<TideArms*>(dynamic_cast<TideBody*>(game.m_player)->m_arms);
        ASSERT_NE(arms, nullptr);
        for (int i = 0; i < 240; ++i) {
            NxVec3 d = to - held->m_actor->getGlobalPosition();
            if (d.magnitude() < 0.1f && arrived())
                break;
            if (d.magnitude() > 0.1f)
                d *= 0.1f / d.magnitude();
            for (NxActor* a : arms->m_rightSegments)
                if (a)
                    a->setGlobalPosition(a->getGlobalPosition() + d);
            held->m_actor->setGlobalPosition(held->m_actor->getGlobalPosition() + d);
            held->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
            step();
        }
        step(10);
    }
};

TEST_F(LivingPlay, TheSuitFoundBrushedAndHungQuietlyOpensTheWayUpstairs)
{
    EXPECT_TRUE(trigger(WelcomeCard)->m_popupShown);
    EXPECT_TRUE(object("Suit jacket")->m_isGold); // where to start
    EXPECT_FALSE(trigger(ExitDoor)->m_startMet);

    ASSERT_TRUE(walkTo(ByTheSuit));
    ASSERT_TRUE(grab(object("Suit jacket")));
    EXPECT_TRUE(challengeDone(SuitFound));
    EXPECT_TRUE(object("Clothes brush")->m_isGold); // what to look for next
    drop();
    ASSERT_TRUE(carry(object("Suit jacket"), OnTheBoard));
    EXPECT_FALSE(challengeDone(SuitBrushed));

    // The brush lives in the bookcase's own scene file, loaded under the room.
    PhysicsObject* brush = object("Clothes brush");
    ASSERT_NE(brush, nullptr);
    EXPECT_NE(dynamic_cast<SubLevelObject*>(brush->getParent()), nullptr);
    ASSERT_TRUE(walkTo(ByTheBookcase));
    ASSERT_TRUE(grab(brush));
    EXPECT_TRUE(challengeDone(BrushFound));
    drop();
    ASSERT_TRUE(carry(brush, BrushOnTheBoard));
    EXPECT_TRUE(challengeDone(SuitBrushed));
    EXPECT_TRUE(game.m_levelManager->hasCheckPoint(0));
    EXPECT_FALSE(challengeDone(SuitHung));

    ASSERT_TRUE(carry(object("Suit jacket"), OnTheStand, 1.5f));
    step(5);
    EXPECT_TRUE(challengeDone(SuitHung));
    EXPECT_TRUE(suit());
    EXPECT_TRUE(challengeDone(Quietly)) << "suspicion " << suspicion();
    EXPECT_TRUE(trigger(ExitDoor)->m_startMet);

    leave(*this);
    LevelInfo* info = game.m_levelManager->m_levelInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(game.m_levelManager->m_fadingOut);
    EXPECT_STREQ(info->m_nextLevel.c_str(), "Content/Levels/L3KidsMain.irr");
    EXPECT_STREQ(info->m_transitionContent->m_videoFileName.c_str(), "Content/Videos/ToKidsRoom.ogg");
}

// The suit can only be hung once it is brushed.
TEST_F(LivingPlay, AnUnbrushedSuitOnTheStandDoesNotCount)
{
    ASSERT_TRUE(carry(object("Suit jacket"), OnTheStand, 1.5f));
    step(30);
    EXPECT_FALSE(challengeDone(SuitHung));
    EXPECT_FALSE(suit());
}

// Brushed and still in the hand, the jacket in the stand's zone is not hung:
// only let go there does it count. By hand it swung through the zone on the
// way past and the door opened with the jacket still held.
TEST_F(LivingPlay, TheJacketCountsAsHungOnlyOnceLetGoOnTheStand)
{
    PhysicsObject* jacket = object("Suit jacket");
    ASSERT_NE(jacket, nullptr);
    brushAndTakeToTheStand(jacket);

    // The hand brings it over the stand's shoulders.
    TriggerObject* hung = trigger(SuitHung);
    auto inZone = [&] {
        for (irr::scene::ISceneNode* n : hung->m_collidedNodes)
            if (n == jacket)
                return true;
        return false;
    };
    bringHeldTo(jacket, NxVec3(OnTheStand.X, OnTheStand.Y + 0.3f, OnTheStand.Z), inZone);
    ASSERT_TRUE(jacket->m_isGrabbed);
    ASSERT_TRUE(inZone()) << "the held jacket hangs over the stand";
    EXPECT_FALSE(challengeDone(SuitHung)) << "still in the hand";
    EXPECT_FALSE(suit());

    // Let go, and laid on the shoulders, it counts.
    drop();
    EXPECT_FALSE(jacket->m_isGrabbed);
    ASSERT_TRUE(carry(jacket, OnTheStand, 0.5f));
    step(5);
    EXPECT_TRUE(challengeDone(SuitHung));
    EXPECT_TRUE(suit());
}

// By hand the jacket that looked over the stand hung a step or two in front of
// it: let go, it fell to the floor, four times in a row. Let go over the stand
// or a step before it, it settles on the stand and is hung; farther off it falls.
TEST_F(LivingPlay, TheJacketLetGoJustBeforeTheStandSettlesOnIt)
{
    const struct {
        const char* where;
        NxVec3 at;
        bool hangs;
    } cases[] = {{"over the stand's front edge", NxVec3(-7, 6.2f, 10.6f), true},
                 {"a step before the stand", NxVec3(-7.5f, 5.8f, 9.4f), true},
                 {"low beside the stand, over the side table", NxVec3(-9.9f, 3.4f, 10.4f), true},
                 {"two steps beside the stand", NxVec3(-2.5f, 6.f, 10.5f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        game.m_levelManager->restartLevel(true);
        step(75);
        PhysicsObject* jacket = object("Suit jacket");
        ASSERT_NE(jacket, nullptr);
        brushAndTakeToTheStand(jacket);
        bringHeldTo(jacket, c.at, [] { return true; });
        ASSERT_TRUE(jacket->m_isGrabbed);
        EXPECT_FALSE(challengeDone(SuitHung));
        drop();
        step(90);
        EXPECT_EQ(challengeDone(SuitHung), c.hangs);
        const float off = jacket->getAbsolutePosition().getDistanceFrom(OnTheStand);
        if (c.hangs)
            EXPECT_LT(off, 1.f) << "lies on the stand";
        else
            EXPECT_GT(off, 2.f) << "fell short of it";
    }
}

// Standing at the open curtains is seen from across the lane.
TEST_F(LivingPlay, LingeringAtTheWindowRaisesSuspicionAndLosesQuietly)
{
    const float before = suspicion();
    ASSERT_TRUE(walkTo(vector3df(15.5f, 0, -1))); // past the ironing board's end
    ASSERT_TRUE(walkTo(vector3df(14, 0, 8)));
    walkTo(vector3df(6, 0, 10.5f));
    step(40 * 60);
    EXPECT_TRUE(trigger(WindowWatch)->m_condMet); // still in sight
    EXPECT_GE(suspicion(), before + 35.f);
    readyTheSuit(*this);
    EXPECT_TRUE(suit());
    EXPECT_FALSE(challengeDone(Quietly)) << "suspicion " << suspicion();
}

// Jacket and brush lie too flat for the hand to take off the floor: let go
// there, each goes back where it was found, where the hand takes it again.
// Held, neither is watched.
TEST_F(LivingPlay, TheSuitOrBrushLetGoOnTheFloorGoesBackWhereItWasFound)
{
    struct Case {
        const char* object;
        int onFloor;
        vector3df from;
        vector3df floor; // clear of the ironing board: let go a step beside it, they settle on it
    };
    for (const Case& c : {Case{"Suit jacket", JacketOnFloor, ByTheSuit, {11, 0.3f, -5}},
                          Case{"Clothes brush", BrushOnFloor, ByTheBookcase, {16, 0.3f, 1}}}) {
        SCOPED_TRACE(c.object);
        PhysicsObject* o = object(c.object);
        ASSERT_NE(o, nullptr);
        const vector3df found = o->getAbsolutePosition();
        ASSERT_TRUE(walkTo(c.from));
        ASSERT_TRUE(grab(o));
        step(120);
        ASSERT_NE(trigger(c.onFloor), nullptr);
        EXPECT_FALSE(trigger(c.onFloor)->m_startMet) << "held, it is not watched";
        drop();
        ASSERT_TRUE(carry(o, c.floor, 1.f));
        EXPECT_LT(o->getAbsolutePosition().Y, 0.6f) << "lying on the floor";
        step(3 * 60);
        EXPECT_LT(o->getAbsolutePosition().getDistanceFrom(found), 0.5f) << "back where it was found";
        ASSERT_TRUE(walkTo(c.from));
        EXPECT_TRUE(grab(o)) << "and the hand takes it again";
        drop();
        step(60);
    }
}

// Set down anywhere but the floor, they stay.
TEST_F(LivingPlay, TheSuitAndBrushLaidOnFurnitureStay)
{
    struct Case {
        const char* object;
        vector3df onCoffeeTable, onTheBoard;
    };
    for (const Case& c : {Case{"Suit jacket", vector3df(-1.2f, 2.8f, -3), OnTheBoard},
                          Case{"Clothes brush", vector3df(1.5f, 2.8f, -3), BrushOnTheBoard}}) {
        SCOPED_TRACE(c.object);
        PhysicsObject* o = object(c.object);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(carry(o, c.onCoffeeTable));
        step(4 * 60);
        EXPECT_LT(o->getAbsolutePosition().getDistanceFrom(c.onCoffeeTable), 0.8f);
        ASSERT_TRUE(carry(o, c.onTheBoard));
    }
    step(4 * 60);
    EXPECT_TRUE(challengeDone(SuitBrushed));
}

// Let go over the ironing board a little high, swinging toward an edge or
// tumbling, the jacket and the brush stay on its top: by hand the jacket slid
// off the narrow board to the floor, and each time went back to the armchair.
TEST_F(LivingPlay, TheIroningBoardHoldsWhatIsLetGoOverIt)
{
    // The board's top: its middle, half its length and half its depth inside the lip.
    const NxVec3 top(11, 3.4f, 1);
    const float halfLength = 2.5f, halfDepth = 1.4f;
    struct Case {
        const char* object;
        float along, across; // from the top's middle
        float above;         // over the top
        float turn;          // about the upright, from lying along the board
        NxVec3 velocity, spin;
    };
    const Case cases[] = {
        {"Suit jacket", 0, 0, 1.5f, 0, NxVec3(0, 0, 0), NxVec3(0, 0, 0)},
        {"Suit jacket", -1, 0.6f, 1.f, 0, NxVec3(0, 0, 1.5f), NxVec3(0, 0, 0)},
        {"Suit jacket", 0.5f, -0.5f, 1.f, 20, NxVec3(0, 0, -1.2f), NxVec3(2, 0, 0)},
        {"Suit jacket", 1.2f, 0.4f, 0.6f, -30, NxVec3(1.5f, 0, 1.5f), NxVec3(0, 3, 2)},
        {"Clothes brush", 0, 0, 1.5f, 0, NxVec3(0, 0, 0), NxVec3(0, 0, 0)},
        {"Clothes brush", 1, 0.8f, 1.f, 90, NxVec3(0, 0, 1.5f), NxVec3(0, 0, 0)},
        {"Clothes brush", -0.5f, -0.7f, 1.f, 0, NxVec3(0, 0, -1.2f), NxVec3(0, 0, 4)},
        {"Clothes brush", 1.5f, 0, 0.6f, 90, NxVec3(1.5f, 0, 0), NxVec3(3, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " let go " << c.along << ", " << c.across << " from the middle");
        PhysicsObject* o = object(c.object);
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->m_actor, nullptr);
        o->m_actor->setGlobalPosition(top + NxVec3(c.along, c.above + 0.5f, c.across));
        o->m_actor->setGlobalOrientationQuat(NxQuat(c.turn, NxVec3(0, 1, 0)));
        o->m_actor->setLinearVelocity(c.velocity);
        o->m_actor->setAngularVelocity(c.spin);
        step(4 * 60);
        const NxVec3 at = o->m_actor->getGlobalPosition();
        EXPECT_LT(std::fabs(at.x - top.x), halfLength);
        EXPECT_LT(std::fabs(at.z - top.z), halfDepth);
        EXPECT_GT(at.y, top.y);
        EXPECT_LT(at.y, top.y + 0.8f);
        // Out of the way of the next one.
        o->m_actor->setGlobalPosition(NxVec3(0, 3.5f, -3));
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        step(60);
    }
}

// Let go a step beside the board, where it would fall to the floor, the jacket
// or the brush settles on the board: by hand a jacket that looked over the
// narrow board fell beside it and went back to the armchair.
TEST_F(LivingPlay, TheSuitOrBrushLetGoJustBesideTheBoardSettlesOnIt)
{
    const struct {
        const char* object;
        const char* where;
        NxVec3 at;
        bool settles;
    } cases[] = {{"Suit jacket", "a step before the board's long side", NxVec3(10.5f, 4.5f, -1.3f), true},
                 {"Clothes brush", "past the board's end", NxVec3(14.4f, 4.f, 1.5f), true},
                 {"Suit jacket", "high over the board's far side", NxVec3(11.5f, 6.f, 3.f), true},
                 {"Suit jacket", "two steps from the board", NxVec3(10.5f, 4.5f, -4.f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + ", " + c.where);
        PhysicsObject* o = letGoInTheRoomAfresh(c.object, c.at);
        ASSERT_NE(o, nullptr);
        const vector3df at = o->getAbsolutePosition();
        if (c.settles) {
            EXPECT_LT(std::fabs(at.X - 11.f), 2.6f) << "on the board";
            EXPECT_LT(std::fabs(at.Z - 1.f), 1.4f) << "on the board";
            EXPECT_GT(at.Y, 3.4f) << "on the board";
        } else {
            EXPECT_LT(at.Y, 1.f) << "fell to the floor";
        }
    }
    // Both let go beside it brush the suit; the jacket, taken off the board
    // brushed and let go beside it, settles there again, not on the armchair.
    PhysicsObject* jacket = letGoInTheRoomAfresh("Suit jacket", NxVec3(10.5f, 4.5f, -1.3f));
    PhysicsObject* brush = object("Clothes brush");
    ASSERT_NE(jacket, nullptr);
    ASSERT_NE(brush, nullptr);
    letGoAt(brush, NxVec3(14.4f, 4.f, 1.5f));
    EXPECT_TRUE(challengeDone(SuitBrushed));
    letGoAt(jacket, NxVec3(9.f, 5.f, -1.5f));
    EXPECT_GT(jacket->getAbsolutePosition().Y, 3.4f) << "on the board";
    EXPECT_LT(std::fabs(jacket->getAbsolutePosition().Z - 1.f), 1.4f) << "on the board";
}

// The television shows its cartoon on a box in the room, not over the screen.
TEST_F(LivingPlay, TheTelevisionPlaysItsClipOnItsScreen)
{
    auto* tv = dynamic_cast<VideoObject*>(SceneTreeIterator::FindByName("Television screen", true));
    ASSERT_NE(tv, nullptr);
    EXPECT_STREQ(tv->m_videoFileName.c_str(), "Content/Videos/Cartoon.ogg");
    EXPECT_EQ(tv->m_videoType, VIDEO_IN_3D_SPACE);
    EXPECT_TRUE(tv->m_loop);
}

}

// Caught once the suit is brushed, Continue loads the room from its start at
// that checkpoint: the suit and the brush lie on the board again, brushed.
TEST_F(LivingPlay, ContinuedFromTheBrushedCheckpointTheSuitAndBrushAreOnTheBoard)
{
    // The brush found first, as a newcomer did: finding the suit after it
    // leaves the brush plain.
    ASSERT_TRUE(walkTo(ByTheBookcase));
    ASSERT_TRUE(grab(object("Clothes brush")));
    drop();
    ASSERT_TRUE(walkTo(ByTheSuit));
    ASSERT_TRUE(grab(object("Suit jacket")));
    drop();
    step(5);
    EXPECT_FALSE(object("Clothes brush")->m_isGold) << "found already";
    ASSERT_TRUE(carry(object("Suit jacket"), OnTheBoard));
    ASSERT_TRUE(carry(object("Clothes brush"), BrushOnTheBoard));
    step(5);
    ASSERT_TRUE(challengeDone(SuitBrushed));
    ASSERT_TRUE(game.m_levelManager->hasCheckPoint(0));
    game.m_levelManager->restartLevel(false);
    step(120);
    EXPECT_LT(object("Suit jacket")->getAbsolutePosition().getDistanceFrom(OnTheBoard), 1.f);
    EXPECT_LT(object("Clothes brush")->getAbsolutePosition().getDistanceFrom(BrushOnTheBoard), 1.f);
    EXPECT_TRUE(challengeDone(SuitBrushed));
    EXPECT_FALSE(challengeDone(SuitHung));
    // What was found stays found (by hand the brush's tick was gone and it
    // shone yellow on the board), also once the suit is taken off the board.
    EXPECT_TRUE(challengeTicked("Find the suit"));
    EXPECT_TRUE(challengeTicked("A clothes brush"));
    ASSERT_TRUE(walkTo(vector3df(10.5f, 0, -2.6f)));
    ASSERT_TRUE(grab(object("Suit jacket")));
    step(5);
    EXPECT_FALSE(object("Clothes brush")->m_isGold);
}
