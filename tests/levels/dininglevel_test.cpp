// The dining room played through its triggers: entering saves the game, a
// glass carried by a real grab and the other things set on their places settle
// on their marks, the newspaper goes, the table is set, and the swing door
// leads on; continuing from the save brings the room back as it was saved.
#include "HouseFixture.h"

#include <algorithm>
#include <cmath>

#include "levels/ParticleObject.h"
#include "levels/VideoObject.h"
#include "render/ShaderManager.h"
#include "shell/video/CVideoMaster.h"

using namespace irr;
using namespace leveltest;

namespace {

const char* const Dining = "Content/Levels/L4DiningGL.irr";

class DiningRoom : public HouseTest {
protected:
    void enter(const char* level = Dining)
    {
        lm->loadLevel(level);
        ASSERT_NE(lm->m_levelInfo, nullptr);
        ASSERT_NE(body(), nullptr);
    }
    // From the start round the west end of the table into the walk between the
    // table's north side and the trolley.
    bool walkToTrolley(float x, float z)
    {
        return carryBodyTo(WestEnd.X, WestEnd.Y) && carryBodyTo(x, z);
    }
    const core::vector2df WestEnd{-12.f, 7.5f};
    // Where a thing settles on the table: its marker node.
    core::vector3df mark(const char* thing) { return where((std::string(thing) + " place").c_str()); }
    bool settled(const char* thing)
    {
        return object(thing)->getAbsolutePosition().getDistanceFrom(mark(thing)) < 0.4f;
    }
    // Sets a thing down on its place through the physics scene, standing as it
    // stood at the start: one knocked over on the way is stood up by the hand
    // that sets it down.
    void setDown(const char* thing) { standAt(object(thing), mark(thing) + core::vector3df(0, 0.15f, 0)); }
    void standAt(PhysicsObject* thing, const core::vector3df& at)
    {
        ASSERT_NE(thing, nullptr);
        thing->m_actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(thing->m_spawnRotation)));
        place(thing, at, 60);
    }
    // Taken up high out of every zone, then let go at rest at `at`, standing as
    // it stood at the start, and a second to fall or settle.
    void letGoFromAbove(PhysicsObject* thing, const core::vector3df& at)
    {
        ASSERT_NE(thing, nullptr);
        for (int i = 0; i < 10; ++i) {
            thing->teleportToPosition(NxVec3(at.X, 30.f, at.Z));
            thing->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
            play();
        }
        thing->m_actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(thing->m_spawnRotation)));
        place(thing, at, 60);
    }
    // The held thing lowered gently onto its place: the arm lets go of it there.
    bool setDownHeld(PhysicsObject* thing, const core::vector3df& at)
    {
        for (int i = 0; i < 30 && thing->m_isGrabbed; ++i) {
            thing->teleportToPosition(ToNxVec3(at));
            thing->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
            thing->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
            play();
        }
        if (thing->m_isGrabbed)
            return false;
        standAt(thing, at);
        return true;
    }
};

TEST_F(DiningRoom, EnteringSavesTheGameWithTheFourObjectives)
{
    game.m_objectiveManager->getMajorObjective(0)->m_complete = true;
    game.m_objectiveManager->getMajorObjective(2)->m_complete = true;
    enter();
    ASSERT_TRUE(work.exists("TidelinSave.irr"));
    const std::string saved = savedText(work);
    for (const char* key : {"MajorObjective0\" value=\"1", "MajorObjective1\" value=\"0",
                            "MajorObjective2\" value=\"1", "MajorObjective3\" value=\"0"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    EXPECT_FALSE(game.m_config->m_attributes->getAttributeAsBool("NewGame"));
    play(4 + 62);
    EXPECT_TRUE(trigger("Welcome card")->m_popupShown);
}

TEST_F(DiningRoom, SettingTheTableForTwoCompletesTheMasterPlan)
{
    enter();
    play(4 + 30);
    for (const char* thing : {"Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"})
        EXPECT_TRUE(object(thing)->m_isGold) << thing << " glows on the sideboard";

    // A glass taken from the trolley by the arm, carried across the walk to its
    // coaster and set down: nothing goes round the table.
    PhysicsObject* glass = object("Glass west");
    ASSERT_TRUE(walkToTrolley(-1.3f, 7.f));
    play(20);
    // Up over the trolley's top first: brought at it low, the hand meets its side.
    raiseHand(60, 3, glass->getAbsolutePosition().Y + 0.8f);
    bringHandOver(glass, 0.4f, 240);
    ASSERT_TRUE(grab(glass));
    play(2);
    EXPECT_TRUE(trigger("Glass card")->m_popupShown);
    EXPECT_FALSE(trigger("Plate card")->m_popupShown) << "that card is for the plates";
    // Lifted over the table's top and carried across the walk.
    raiseHand(20);
    ASSERT_TRUE(carryBodyTo(-0.95f, 7.2f, 0.05f));
    ASSERT_TRUE(glass->m_isGrabbed) << "held across the walk";
    EXPECT_TRUE(object("Glass east")->getAbsolutePosition().getDistanceFrom(object("Glass east")->m_spawnPosition) < 0.3f)
        << "the other glass still stands on the trolley";
    EXPECT_TRUE(setDownHeld(glass, mark("Glass west") + core::vector3df(0, 0.15f, 0)))
        << "set down on its coaster, the arm lets go";
    EXPECT_TRUE(settled("Glass west"));
    EXPECT_FALSE(glass->m_isGold);
    letGo();

    // The rest set down on their places.
    setDown("Plate west");
    EXPECT_FALSE(challengeTicked("Plates in their places"));
    setDown("Plate east");
    EXPECT_TRUE(challengeTicked("Plates in their places"));
    EXPECT_TRUE(lm->hasCheckPoint(0));
    setDown("Glass east");
    EXPECT_TRUE(challengeTicked("Glasses by the plates"));
    setDown("Candlestick");
    EXPECT_TRUE(challengeTicked("Light the candle"));
    for (const char* thing : {"Plate west", "Plate east", "Glass east", "Candlestick"}) {
        EXPECT_TRUE(settled(thing)) << thing;
        EXPECT_FALSE(object(thing)->m_isGold) << thing;
    }
    EXPECT_FALSE(majorComplete(3));

    // Off with the newspaper: the plan is done.
    place(object("Newspaper"), core::vector3df(-12.f, 1.f, 8.f));
    EXPECT_TRUE(challengeTicked("Clear the table"));
    EXPECT_TRUE(challengeTicked("Quietly"));
    EXPECT_TRUE(majorComplete(3)) << "\"Dining\" is major objective 3";
    play(3);
    EXPECT_TRUE(trigger("Table set card")->m_popupShown);

    // Through the swing door to the front hall.
    ASSERT_TRUE(carryBodyTo(17.f, 0.f));
    ASSERT_TRUE(carryBodyTo(24.f, 0.f, 0.05f)) << "the door swings out of the way";
    EXPECT_FALSE(trigger("Not yet card")->m_popupShown);
    playUntil([&] { return lm->m_showingTransitionContent; }, 200);
    ASSERT_TRUE(lm->m_showingTransitionContent);
    EXPECT_STREQ("Content/Videos/ToFrontHall.ogg", lm->m_transitionContent->m_videoFileName.c_str());
    playUntil([&] { return !lm->m_showingTransitionContent; }, 60 * 10);
    EXPECT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, "Content/Levels/L4Finale.irr"));
}

// By hand a newcomer pushed through the swing door before the table was set
// and stood in the dark passage, with nothing to say it leads on later.
TEST_F(DiningRoom, ThePassageBeyondTheDoorSaysNotYetUntilTheTableIsSet)
{
    enter();
    play(4 + 30);
    ASSERT_TRUE(carryBodyTo(17.f, 0.f));
    ASSERT_TRUE(carryBodyTo(24.f, 0.f, 0.05f)) << "the door swings out of the way";
    play(60);
    EXPECT_TRUE(trigger("Not yet card")->m_popupShown);
    EXPECT_FALSE(lm->m_showingTransitionContent);
    EXPECT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, Dining));
}

// By hand the flame hung in the air once the lit candle was nudged along the
// table: it burns on the wick wherever the candle stands on its place.
TEST_F(DiningRoom, TheCandlesFlameBurnsOnItsWick)
{
    enter();
    play(4 + 30);
    setDown("Candlestick");
    ASSERT_TRUE(challengeTicked("Light the candle"));
    PhysicsObject* candle = object("Candlestick");
    auto* flame = dynamic_cast<ParticleObject*>(SceneTreeIterator::FindByName("Candle flame", true));
    ASSERT_NE(flame, nullptr);
    for (const core::vector3df nudge : {core::vector3df(0, 0, 0), core::vector3df(0.4f, 0, 0.6f)}) {
        place(candle, mark("Candlestick") + nudge + core::vector3df(0, 0.15f, 0));
        const core::vector3df wick = candle->getAbsolutePosition(), at = flame->getAbsolutePosition();
        EXPECT_LT(core::vector2df(at.X - wick.X, at.Z - wick.Z).getLength(), 0.1f) << "nudged by " << nudge.Z;
        EXPECT_GT(at.Y, wick.Y);
        ASSERT_NE(flame->m_emitter, nullptr);
        EXPECT_GT(flame->m_emitter->getMaxParticlesPerSecond(), 0u) << "still lit";
    }
}

// The two plates look alike, and so do the two glasses: by hand a newcomer
// brought the east glass to the west coaster and, let go there, it fell to the
// floor. Either one on either place of its kind counts; a place the other
// already holds takes nothing more.
TEST_F(DiningRoom, EitherGlassOnEitherCoasterAndEitherPlateOnEitherMatSetTheTable)
{
    enter();
    play(4 + 30);
    auto letGoOver = [&](const char* thing, const char* place) {
        letGoFromAbove(object(thing), mark(place) + core::vector3df(0, 0.5f, 0));
        return object(thing)->getAbsolutePosition().getDistanceFrom(mark(place)) < 0.4f;
    };
    EXPECT_TRUE(letGoOver("Glass east", "Glass west")) << "the east glass settles on the west coaster";
    EXPECT_FALSE(object("Glass east")->m_isGold);
    EXPECT_FALSE(letGoOver("Glass west", "Glass west")) << "that coaster is taken";
    EXPECT_FALSE(challengeTicked("Glasses by the plates"));
    EXPECT_TRUE(letGoOver("Glass west", "Glass east")) << "the west glass settles on the east coaster";
    EXPECT_TRUE(challengeTicked("Glasses by the plates"));
    EXPECT_TRUE(letGoOver("Plate west", "Plate east"));
    EXPECT_FALSE(challengeTicked("Plates in their places"));
    EXPECT_TRUE(letGoOver("Plate east", "Plate west"));
    EXPECT_TRUE(challengeTicked("Plates in their places"));
    EXPECT_TRUE(lm->hasCheckPoint(0));
    for (const char* thing : {"Plate west", "Plate east", "Glass west", "Glass east"})
        EXPECT_FALSE(object(thing)->m_isGold) << thing;
}

// By hand a plate wedged behind the trolley's rail and lifted hard tore the
// body apart: every part of it went NaN and the picture stayed black. The
// room starts again from its last checkpoint instead.
TEST_F(DiningRoom, ABodyTornApartStartsTheRoomAgainFromItsCheckpoint)
{
    enter();
    play(4 + 30);
    const core::vector3df checkpoint(-10.f, 1.f, 7.5f);
    lm->saveCheckPointLevel(0, checkpoint);
    // The kit takes no NaN from outside: a push no joint holds flings it apart.
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);
    for (int i = 0; i < 10; ++i)
        arms->m_tipActor->addForce(NxVec3(1e19f, 0, 0), NX_VELOCITY_CHANGE, true);
    play(3);
    ASSERT_NE(body(), nullptr);
    const NxVec3 at = torso();
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_LT(core::vector2df(at.x - checkpoint.X, at.z - checkpoint.Z).getLength(), 1.5f) << "at the checkpoint";
    EXPECT_TRUE(lm->hasCheckPoint(0));
    EXPECT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, Dining));
    play(60);
    EXPECT_TRUE(std::isfinite(torso().y));
}

TEST_F(DiningRoom, APlateHeldStillRaisesNoSuspicion)
{
    // By hand the meter went from 5 to 45 while a plate was carried round the
    // table; held still in the open, it rose by 3 every few seconds.
    enter();
    play(4 + 30);
    PhysicsObject* plate = object("Plate west");
    ASSERT_TRUE(walkToTrolley(-2.9f, 7.5f));
    play(20);
    raiseHand(60, 3, plate->getAbsolutePosition().Y + 0.8f);
    bringHandOver(plate, 0.4f, 240);
    ASSERT_TRUE(grab(plate));
    play(2);
    EXPECT_TRUE(trigger("Plate card")->m_popupShown);
    // Out in the open west of the table, clear of its corner.
    ASSERT_TRUE(carryBodyTo(-11.f, 8.f, 0.05f));
    const float before = suspicion();
    play(10 * 60);
    mouseButton(irr::EMIE_MMOUSE_PRESSED_DOWN, irr::EMBSM_MIDDLE);
    play();
    mouseButton(irr::EMIE_MMOUSE_LEFT_UP, 0);
    play(10 * 60);
    EXPECT_EQ(ITideBodyNode::MODE_FEET, body()->getMode());
    ASSERT_TRUE(plate->m_isGrabbed) << "held all the while";
    EXPECT_EQ(suspicion(), before) << "in arms mode and then in feet mode";
}

// By hand a glass hangs on its side from the hand: let go over its coaster it
// rolled off its place, and over the table's north edge onto the floor, before
// it settled. Let go on its side and rolling toward that edge, each thing
// still settles on its mark.
class DiningLetGo : public DiningRoom, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiningLetGo, OnItsSideRollingTowardTheEdgeItSettles)
{
    enter();
    play(4 + 30);
    PhysicsObject* thing = object(GetParam());
    ASSERT_NE(thing, nullptr);
    const core::vector3df at = mark(GetParam()) + core::vector3df(0, 0.9f, 0);
    thing->m_actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(core::vector3df(90, 0, 0))));
    thing->teleportToPosition(ToNxVec3(at));
    thing->m_actor->setLinearVelocity(NxVec3(0, 0, 2.5f));
    thing->m_actor->setAngularVelocity(NxVec3(4.f, 0, 0));
    play(90);
    EXPECT_TRUE(settled(GetParam())) << "at " << thing->getAbsolutePosition().X << ", "
                                     << thing->getAbsolutePosition().Y << ", " << thing->getAbsolutePosition().Z;
    EXPECT_FALSE(thing->m_isGold);
}

INSTANTIATE_TEST_SUITE_P(SetTable, DiningLetGo,
                         ::testing::Values("Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// By hand, seen from the walk, a thing held a step short of the table's north
// edge looks to be over its place: let go there, it fell to the floor and went
// back on the trolley, five times in two sittings. Let go up to a step in front
// of the edge, before its place, it settles on its place; from the walk's far
// side, by the trolley, it falls.
struct ShortOfTheEdge {
    const char* thing;
    float north; // past the table's north edge
    bool settles;
};
void PrintTo(const ShortOfTheEdge& c, std::ostream* os) { *os << c.thing << " " << c.north << " past the edge"; }

class DiningShortOfTheEdge : public DiningRoom, public ::testing::WithParamInterface<ShortOfTheEdge> {};

TEST_P(DiningShortOfTheEdge, ALetGoBeforeItsPlaceSettlesOnIt)
{
    const ShortOfTheEdge& c = GetParam();
    enter();
    play(4 + 30);
    PhysicsObject* thing = object(c.thing);
    PhysicsObject* table = object("Table");
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(table, nullptr);
    const float edge = table->getTransformedBoundingBox().MaxEdge.Z;
    const core::vector3df over = mark(c.thing) + core::vector3df(0, 0.8f, 0);
    letGoFromAbove(thing, core::vector3df(over.X, over.Y, edge + c.north));
    EXPECT_EQ(settled(c.thing), c.settles) << "at " << thing->getAbsolutePosition().X << ", "
                                           << thing->getAbsolutePosition().Y << ", " << thing->getAbsolutePosition().Z;
}

INSTANTIATE_TEST_SUITE_P(Walk, DiningShortOfTheEdge,
                         ::testing::Values(ShortOfTheEdge{"Plate west", 0.4f, true}, ShortOfTheEdge{"Plate east", 1.f, true},
                                           ShortOfTheEdge{"Glass west", 1.f, true}, ShortOfTheEdge{"Glass east", 1.f, true},
                                           ShortOfTheEdge{"Candlestick", 0.6f, true}, ShortOfTheEdge{"Plate east", 2.6f, false},
                                           ShortOfTheEdge{"Glass west", 2.6f, false}));

// By hand the arm knocked the candlestick over and off the trolley's back,
// into the gap before the sideboard where no hand could reach it. Knocked
// over toward the back or an end, a thing stays on the trolley.
struct Knock {
    const char* thing;
    float vx, vz;
};
void PrintTo(const Knock& k, std::ostream* os) { *os << k.thing << " pushed " << k.vx << ", " << k.vz; }

class DiningKnock : public DiningRoom, public ::testing::WithParamInterface<Knock> {};

TEST_P(DiningKnock, AThingKnockedOverStaysOnTheTrolley)
{
    const Knock& k = GetParam();
    enter();
    play(4 + 30);
    PhysicsObject* thing = object(k.thing);
    PhysicsObject* trolley = object("Serving trolley");
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(trolley, nullptr);
    const core::aabbox3df top = trolley->getTransformedBoundingBox();
    thing->m_actor->setLinearVelocity(NxVec3(k.vx, 1.f, k.vz));
    thing->m_actor->setAngularVelocity(NxVec3(k.vz * 3.f, 0, -k.vx * 3.f));
    play(120);
    const core::vector3df at = thing->getAbsolutePosition();
    EXPECT_GT(at.Y, top.MaxEdge.Y) << "still up on it";
    EXPECT_LT(at.Z, top.MaxEdge.Z) << "not behind it";
    EXPECT_GT(at.X, top.MinEdge.X);
    EXPECT_LT(at.X, top.MaxEdge.X);
}

INSTANTIATE_TEST_SUITE_P(Trolley, DiningKnock,
                         ::testing::Values(Knock{"Candlestick", 0.f, 3.f}, Knock{"Glass west", 0.f, 3.f},
                                           Knock{"Glass east", 1.f, 3.f}, Knock{"Plate west", -3.f, 1.f},
                                           Knock{"Plate east", 3.f, 1.f}));

// Carried in over the table at the height of its place, a thing is let go only
// over the place, not where it first touches it: by hand, let go at the edge of
// its place with the hand still moving, it was thrown on past the place and did
// not settle, and had to be taken again from the table.
struct CarryIn {
    const char* thing;
    float walkX; // where the body stands in the walk to take it
    float letGoWithin; // how far from its mark, north to south, at the most
};
void PrintTo(const CarryIn& c, std::ostream* os) { *os << c.thing; }

class DiningCarryIn : public DiningRoom, public ::testing::WithParamInterface<CarryIn> {};

TEST_P(DiningCarryIn, IsLetGoOverItsPlaceAndSettlesThere)
{
    const CarryIn& c = GetParam();
    enter();
    play(4 + 30);
    PhysicsObject* thing = object(c.thing);
    ASSERT_NE(thing, nullptr);
    ASSERT_TRUE(walkToTrolley(c.walkX, 7.f));
    play(20);
    raiseHand(60, 3, thing->getAbsolutePosition().Y + 0.8f);
    ASSERT_TRUE(grab(thing));
    raiseHand(20);
    // From the north, as a hand brings it: a twentieth a step, held level.
    const core::vector3df to = mark(c.thing) + core::vector3df(0, 0.6f, 0);
    float z = to.Z + 2.5f;
    for (; z > to.Z - 1.f && thing->m_isGrabbed; z -= 0.05f) {
        thing->teleportToPosition(ToNxVec3(core::vector3df(to.X, to.Y, z)));
        thing->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        thing->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
        play();
    }
    ASSERT_FALSE(thing->m_isGrabbed) << "carried across its place and never let go";
    EXPECT_LT(z - to.Z, c.letGoWithin) << "let go at the edge of its place";
    // Still moving on as the hand moved.
    thing->m_actor->setLinearVelocity(NxVec3(0, 0, -3.f));
    play(60);
    EXPECT_TRUE(settled(c.thing));
    EXPECT_FALSE(thing->m_isGold);
}

INSTANTIATE_TEST_SUITE_P(Table, DiningCarryIn,
                         ::testing::Values(CarryIn{"Glass west", -1.3f, 0.95f}, CarryIn{"Plate east", 2.9f, 1.15f},
                                           CarryIn{"Candlestick", 0.f, 0.85f}),
                         [](const ::testing::TestParamInfo<CarryIn>& info) {
                             std::string n = info.param.thing;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

// The swing door to the hall gives way to a body leaning on it, from either
// side and near either edge: by hand, as wide as its doorway, it stood shut
// against a body walking into it at the east wall, and the set table led nowhere.
struct Lean {
    const char* name;
    float push; // along x: the dining room lies west of the door
    float along; // north of the door's middle, at the body's shoulder
};
void PrintTo(const Lean& c, std::ostream* os) { *os << c.name; }

class DiningDoor : public DiningRoom, public ::testing::WithParamInterface<Lean> {};

TEST_P(DiningDoor, GivesWayToABodyLeaning)
{
    enter();
    play(4 + 10);
    PhysicsObject* door = object("Swing door");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->m_actor, nullptr);
    // At the shoulder of a body walking into it, for a second and a half.
    const float turned = doorTurnsUnder(door, GetParam().push, NxVec3(0, -1.2f, GetParam().along), 90);
    EXPECT_GT(turned, 30.f) << "the door stays shut, turned " << turned << " degrees";
}

INSTANTIATE_TEST_SUITE_P(ToTheHall, DiningDoor,
                         ::testing::Values(Lean{"FromTheRoomNorth", 40.f, 1.2f}, Lean{"FromTheRoomSouth", 40.f, -1.2f},
                                           Lean{"FromTheHallNorth", -40.f, 1.2f}, Lean{"FromTheHallSouth", -40.f, -1.2f}),
                         [](const ::testing::TestParamInfo<Lean>& info) { return std::string(info.param.name); });

// By hand the newspaper, let go over the floor, sank through it and stayed
// under the room: from there it comes back in the magazine rack.
TEST_F(DiningRoom, TheNewspaperUnderTheFloorComesBackInTheRack)
{
    enter();
    play(4 + 30);
    PhysicsObject* paper = object("Newspaper");
    const core::vector3df rack = paper->m_respawnOverridePosition;
    ASSERT_LT(rack.X, -15.f) << "the rack is by the west wall";
    paper->teleportToPosition(NxVec3(-10.5f, -0.9f, 10.f));
    play(30);
    EXPECT_LT(paper->getAbsolutePosition().getDistanceFrom(rack), 1.5f);
    EXPECT_TRUE(challengeTicked("Clear the table"));
}

// By hand a glass carried low sank through the floor and stayed under it: let
// go there, each thing to set out comes back on the trolley.
TEST_F(DiningRoom, AThingUnderTheFloorGoesBackOnTheTrolley)
{
    enter();
    play(4 + 30);
    for (const char* name : {"Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"}) {
        SCOPED_TRACE(name);
        PhysicsObject* thing = object(name);
        ASSERT_NE(thing, nullptr);
        const core::vector3df found = thing->getAbsolutePosition();
        thing->teleportToPosition(NxVec3(0.6f, -0.7f, 7.7f));
        play(30);
        EXPECT_LT(thing->getAbsolutePosition().getDistanceFrom(found), 0.5f) << "back on the trolley";
    }
}

// By hand both plates fell to the floor, where no hand could take them again:
// lying still there a moment, each thing to set out goes back on the trolley,
// where it glows for the hand again. On a chair it stays.
TEST_F(DiningRoom, AThingLetGoOnTheFloorGoesBackOnTheTrolley)
{
    enter();
    play(4 + 30);
    struct Case {
        const char* thing;
        core::vector3df floor;
    };
    for (const Case& c : {Case{"Plate west", {-10, 0.3f, -8}}, Case{"Plate east", {6, 0.3f, 8}},
                          Case{"Glass west", {-2, 0.5f, -9}}, Case{"Glass east", {12, 0.5f, 7.5f}},
                          Case{"Candlestick", {-6, 0.6f, 7.5f}}}) {
        SCOPED_TRACE(c.thing);
        PhysicsObject* thing = object(c.thing);
        ASSERT_NE(thing, nullptr);
        const core::vector3df found = thing->getAbsolutePosition();
        place(thing, c.floor, 20);
        EXPECT_LT(thing->getAbsolutePosition().Y, 1.f) << "down on the floor";
        play(3 * 60);
        EXPECT_LT(thing->getAbsolutePosition().getDistanceFrom(found), 0.5f) << "back on the trolley";
    }
    PhysicsObject* plate = object("Plate west");
    const core::vector3df seat = object("West chair")->getTransformedBoundingBox().getCenter();
    place(plate, core::vector3df(seat.X, 2.6f, seat.Z), 3 * 60);
    EXPECT_GT(plate->getAbsolutePosition().Y, 1.f) << "left on the chair";
}

// "Quietly" goes with a set table: by hand it was ticked as the room opened,
// before anything was set.

class DiningQuietly : public DiningRoom, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(DiningQuietly, IsTickedOnlyForATableSetBelowThirty)
{
    enter();
    play(4 + 30);
    EXPECT_FALSE(challengeTicked("Quietly")) << "nothing is set yet";
    body()->m_suspicion->m_level = GetParam().suspicion;
    for (const char* thing : {"Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"})
        setDown(thing);
    play(10);
    EXPECT_FALSE(challengeTicked("Quietly")) << "the newspaper is still on the table";
    place(object("Newspaper"), core::vector3df(-12.f, 1.f, 8.f));
    play(10);
    ASSERT_TRUE(majorComplete(3));
    EXPECT_EQ(GetParam().quiet, challengeTicked("Quietly"));
}

INSTANTIATE_TEST_SUITE_P(SetTable, DiningQuietly, ::testing::Values(QuietCase{0.f, true}, QuietCase{40.f, false}));

// By hand every thing on the trolley turned red for good once the body came
// near (a thing with a suspicion amount never shows the green glow), so
// nothing told which one the left button would take.
struct TrolleyThing {
    const char* thing;
    float x, z; // where the body stands for it
};
void PrintTo(const TrolleyThing& t, std::ostream* os) { *os << t.thing; }

class DiningTrolleyGlow : public DiningRoom, public ::testing::WithParamInterface<TrolleyThing> {};

TEST_P(DiningTrolleyGlow, WhatTheHandComesForGlowsGreen)
{
    const TrolleyThing& c = GetParam();
    enter();
    play(4 + 30);
    PhysicsObject* thing = object(c.thing);
    ASSERT_NE(thing, nullptr);
    ASSERT_TRUE(walkToTrolley(c.x, c.z));
    play(20);
    armsMode();
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);
    // Up level with it first: below the trolley's top the hand cannot see it.
    raiseHand(60, 3, thing->getAbsolutePosition().Y + 0.3f);
    bringHandOver(thing, 1.2f, 240);
    leftButton(true);
    // Whichever thing the button would take is the one that glows.
    PhysicsObject* aimed = nullptr;
    for (int i = 0; i < 240 && !aimed; ++i) {
        const float dy = thing->getAbsolutePosition().Y - body()->m_arms->getRightArmTipPosition().y;
        moveMouse(0, dy > 0.4f ? 3 : dy < -0.4f ? -3 : 0);
        play();
        if (arms->m_target && !arms->m_target->m_isGrabbed)
            aimed = arms->m_target;
    }
    moveMouse(0, 0);
    ASSERT_NE(aimed, nullptr) << "the hand came for something";
    play();
    if (!aimed->m_isGrabbed)
        EXPECT_EQ(COLOR_IN_RANGE, aimed->m_highlightColor) << aimed->getName();
    leftButton(false);
    play();
}

INSTANTIATE_TEST_SUITE_P(Trolley, DiningTrolleyGlow,
                         ::testing::Values(TrolleyThing{"Plate east", 2.9f, 7.5f},
                                           TrolleyThing{"Glass west", -1.3f, 7.f},
                                           TrolleyThing{"Candlestick", 0.f, 7.5f}),
                         [](const ::testing::TestParamInfo<TrolleyThing>& info) {
                             std::string name = info.param.thing;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(DiningRoom, ContinuingLoadsTheSavedRoomAndSavesItAgain)
{
    game.m_objectiveManager->getMajorObjective(0)->m_complete = true;
    game.m_objectiveManager->getMajorObjective(1)->m_complete = true;
    enter();
    const core::vector3df rack = object("Newspaper")->m_spawnPosition;
    lm->unloadLevel(true);
    // A marker the rewrite will not keep.
    work.write("TidelinSave.irr", work.read("TidelinSave.irr") + "<!-- before continuing -->");

    // A new run that continues: fresh objectives, the level manager's choice.
    delete game.m_objectiveManager;
    game.m_objectiveManager = new ObjectiveManager();
    game.m_config->m_attributes->setAttribute("NewGame", false);
    delete lm;
    lm = game.m_levelManager = new LevelManager();
    ASSERT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, LevelManager::SavedGameLevel));
    lm->restartLevel(true);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_TRUE(majorComplete(0));
    EXPECT_TRUE(majorComplete(1));
    EXPECT_FALSE(majorComplete(2));
    EXPECT_EQ(work.read("TidelinSave.irr").find("before continuing"), std::string::npos) << "saved again on entering";

    // The room as it was: the chairs of its sub-level, the photo frame's clip,
    // the newspaper's place in the rack.
    EXPECT_NE(SceneTreeIterator::FindByName("West chair", true), nullptr);
    EXPECT_NE(SceneTreeIterator::FindByName("East chair", true), nullptr);
    EXPECT_NE(videos->getTheoClipByName("photo frame"), nullptr);
    EXPECT_EQ(object("Newspaper")->m_spawnPosition, rack);

    // And it plays: the table set from the saved room completes the plan.
    play(4 + 10);
    for (const char* thing : {"Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"})
        setDown(thing);
    place(object("Newspaper"), core::vector3df(-12.f, 1.f, 8.f));
    EXPECT_TRUE(majorComplete(3));
}

} // namespace


// Caught once the plates are set, Continue loads the room from its start at
// that checkpoint: the plates are on their places again.
TEST_F(DiningRoom, ContinuedFromThePlatesCheckpointThePlatesAreSet)
{
    enter();
    setDown("Plate west");
    setDown("Plate east");
    ASSERT_TRUE(challengeTicked("Plates in their places"));
    ASSERT_TRUE(lm->hasCheckPoint(0));
    lm->restartLevel(false);
    ASSERT_NE(body(), nullptr);
    play(120);
    for (const char* plate : {"Plate west", "Plate east"})
        EXPECT_TRUE(settled(plate)) << plate;
    EXPECT_TRUE(challengeTicked("Plates in their places"));
    EXPECT_FALSE(settled("Glass west")) << "the glasses were not set";
}
