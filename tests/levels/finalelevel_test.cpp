// The front hall played through its triggers: the final mission's three last
// touches, hiding in the coat cupboard while the owners come home (controls
// still, the camera on the door, the credits), and being caught when too slow.
#include "HouseFixture.h"

#include <algorithm>
#include <cmath>

using namespace irr;
using namespace leveltest;

namespace {

const char* const Finale = "Content/Levels/L4Finale.irr";

class FrontHall : public HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        lm->loadLevel(Finale);
        ASSERT_NE(lm->m_levelInfo, nullptr);
        ASSERT_NE(body(), nullptr);
        play(4 + 10);
    }
    // The bouquet taken from the bench and carried to the hall table's east
    // side (at `z` along it), then lifted until it is `above` the vase's foot;
    // the highest it got.
    float bouquetLiftedAtTheTable(float above, float z = 2.f)
    {
        PhysicsObject* bouquet = object("Bouquet");
        float highest = 0.f;
        if (!carryBodyTo(6.f, -8.2f))
            return highest;
        raiseHand(30);
        if (!grab(bouquet) || !carryBodyTo(-10.3f, z))
            return highest;
        rightButton(true);
        for (int i = 0; i < 3 * 60 && bouquet->getAbsolutePosition().Y < where("Vase").Y + above; ++i) {
            moveMouse(0, 10);
            play();
            highest = std::max(highest, bouquet->getAbsolutePosition().Y);
        }
        moveMouse(0, 0);
        rightButton(false);
        play();
        return highest;
    }
    // The body carried to (x, z) with the view along the floor toward (faceX, faceZ).
    bool standFacing(float x, float z, float faceX, float faceZ, int settle)
    {
        if (!carryBodyTo(x, z, 0.05f))
            return false;
        // Stored with x mirrored, as the feet camera keeps it.
        camera->m_forward = core::vector3df(-faceX, 0, faceZ).normalize();
        camera->m_manualTurn = true;
        play(settle);
        return true;
    }
    // The mouse moves the held thing along the floor until it is over `aim`
    // (its height left as it is), for at most four seconds.
    bool steerHeldOver(PhysicsObject* held, const core::vector3df& aim)
    {
        auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
        if (!arms)
            return false;
        for (int i = 0; i < 240; ++i) {
            core::vector3df d = aim - held->getAbsolutePosition();
            d.Y = 0.f;
            if (d.getLength() < 0.3f)
                break;
            const float ahead = d.dotProduct(ToVector3df(arms->m_forward)), side = d.dotProduct(ToVector3df(arms->m_side));
            moveMouse(side > 0.2f ? -3 : side < -0.2f ? 3 : 0, ahead > 0.2f ? 3 : ahead < -0.2f ? -3 : 0);
            play();
        }
        moveMouse(0, 0);
        play();
        return true;
    }
    void lastTouches()
    {
        place(object("Bouquet"), where("Vase") + core::vector3df(0, 1.2f, 0), 60);
        place(object("Left slipper"), where("Doormat") + core::vector3df(-0.8f, 0.4f, 0));
        place(object("Right slipper"), where("Doormat") + core::vector3df(0.8f, 0.4f, 0));
        // The arm reaches the switch as the body comes up to it.
        ASSERT_TRUE(carryBodyTo(3.6f, 10.2f));
        play(10);
    }
};

TEST_F(FrontHall, HiddenInTheCupboardTheOwnersComeHomeAndTheCreditsRoll)
{
    play(60);
    EXPECT_TRUE(trigger("Welcome card")->m_popupShown);

    // The bouquet taken from the bench by the arm goes in the vase.
    PhysicsObject* bouquet = object("Bouquet");
    EXPECT_TRUE(bouquet->m_isGold);
    // From in front of the bench, the hand lifted above its top first: reached
    // for low, the hand meets the bench's front and the bench hides the bouquet.
    ASSERT_TRUE(carryBodyTo(6.f, -8.2f));
    raiseHand(30);
    ASSERT_TRUE(grab(bouquet));
    ASSERT_TRUE(carryBodyTo(-9.5f, 2.f));
    EXPECT_TRUE(bouquet->m_isGrabbed);
    letGo();
    lastTouches();
    EXPECT_TRUE(challengeTicked("Flowers in the vase"));
    EXPECT_TRUE(lm->hasCheckPoint(0));
    EXPECT_FALSE(bouquet->m_isGold);
    EXPECT_TRUE(challengeTicked("Slippers by the door"));
    EXPECT_TRUE(challengeTicked("Porch light on"));
    play(3);
    EXPECT_TRUE(trigger("Hide card")->m_popupShown);

    // Into the cupboard: still controls, the camera on the door, the headlights.
    PhysicsObject* headlights = object("Headlight glow");
    EXPECT_FALSE(headlights->m_isActive);
    ASSERT_TRUE(carryBodyTo(9.f, 8.3f));
    ASSERT_TRUE(carryBodyTo(12.4f, 8.3f, 0.05f)) << "the cupboard door swings in";
    play(3);
    EXPECT_TRUE(challengeTicked("Hide!"));
    EXPECT_TRUE(challengeTicked("Not a sound"));
    EXPECT_FALSE(body()->m_legs->m_canWalk);
    EXPECT_FALSE(body()->m_canSwitchIntoArmsMode);
    EXPECT_EQ(body()->getMode(), ITideBodyNode::MODE_FEET);
    EXPECT_TRUE(camera->m_isStatic);
    EXPECT_TRUE(headlights->m_isActive);
    const core::vector3df lightsFrom = headlights->getAbsolutePosition();
    play(60);
    EXPECT_LT(headlights->getAbsolutePosition().X, lightsFrom.X - 1.f) << "the car's lights sweep the window";

    // The owners come in: the finale's cut scene, then the credits.
    playUntil([&] { return lm->m_showingTransitionContent; }, 6 * 60);
    ASSERT_TRUE(lm->m_showingTransitionContent);
    EXPECT_STREQ("Content/Videos/OwnersHome.ogg", lm->m_transitionContent->m_videoFileName.c_str());
    playUntil([&] { return !lm->m_showingTransitionContent; }, 60 * 12);
    ASSERT_FALSE(screens.switches.empty());
    EXPECT_EQ(SCREEN_CREDITS, screens.switches.back());
    EXPECT_FALSE(game.m_restartRequested);
}

TEST_F(FrontHall, TheCupboardIsNoHidingPlaceUntilTheHallIsReady)
{
    ASSERT_TRUE(carryBodyTo(9.f, 8.3f));
    ASSERT_TRUE(carryBodyTo(12.4f, 8.3f, 0.05f));
    play(30);
    EXPECT_TRUE(trigger("Not ready card")->m_popupShown);
    EXPECT_FALSE(challengeTicked("Hide!"));
    EXPECT_TRUE(body()->m_legs->m_canWalk);
    EXPECT_FALSE(lm->m_fadingOut);
}

// "Not a sound" is for hiding quietly: by hand it was ticked as the hall
// opened.
class FrontHallQuiet : public FrontHall, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(FrontHallQuiet, NotASoundIsTickedOnlyOnceHiddenBelowTwentyFive)
{
    play(30);
    EXPECT_FALSE(challengeTicked("Not a sound")) << "not hidden yet";
    lastTouches();
    play(3);
    EXPECT_FALSE(challengeTicked("Not a sound")) << "ready, but not hidden yet";
    body()->m_suspicion->m_level = GetParam().suspicion;
    ASSERT_TRUE(carryBodyTo(9.f, 8.3f));
    ASSERT_TRUE(carryBodyTo(12.4f, 8.3f, 0.05f));
    play(3);
    ASSERT_TRUE(challengeTicked("Hide!"));
    EXPECT_EQ(GetParam().quiet, challengeTicked("Not a sound"));
}

INSTANTIATE_TEST_SUITE_P(Hidden, FrontHallQuiet, ::testing::Values(QuietCase{0.f, true}, QuietCase{30.f, false}));

// The slippers are taken by the arm from where they wait: by hand, lying on
// the floor by the stairs they never glowed, below the arm's reach from the
// shoulder of a body standing right beside them. Once the flowers are in, they
// are tinted as what the hall wants next until taken (untinted, a newcomer did
// not know they were to be taken).
struct SlipperCase {
    const char* name;
    float x, z; // where the body stands beside the rack
};
void PrintTo(const SlipperCase& c, std::ostream* os) { *os << c.name; }

class FrontHallSlipper : public FrontHall, public ::testing::WithParamInterface<SlipperCase> {};

TEST_P(FrontHallSlipper, IsTakenByTheArmAndCarriedToTheDoor)
{
    PhysicsObject* slipper = object(GetParam().name);
    ASSERT_NE(slipper, nullptr);
    EXPECT_FALSE(slipper->m_isGold) << "the flowers come first";
    place(object("Bouquet"), where("Vase") + core::vector3df(0, 1.2f, 0), 60);
    ASSERT_TRUE(challengeTicked("Flowers in the vase"));
    play(2);
    EXPECT_TRUE(slipper->m_isGold) << "then the slippers";
    ASSERT_TRUE(carryBodyTo(GetParam().x, GetParam().z));
    play(20);
    ASSERT_TRUE(grab(slipper));
    EXPECT_FALSE(slipper->m_isGold) << "taken, it is no longer tinted";
    ASSERT_TRUE(carryBodyTo(0.f, 7.2f, 0.05f));
    ASSERT_TRUE(slipper->m_isGrabbed) << "held all the way to the door";
    EXPECT_GT(slipper->getAbsolutePosition().Z, 4.f) << "carried to the door's end of the hall";
    letGo();
    EXPECT_FALSE(slipper->m_isGrabbed);
}

INSTANTIATE_TEST_SUITE_P(Rack, FrontHallSlipper,
                         ::testing::Values(SlipperCase{"Left slipper", 6.f, -2.6f},
                                           SlipperCase{"Right slipper", 8.8f, -0.8f}),
                         [](const ::testing::TestParamInfo<SlipperCase>& info) {
                             const std::string name = info.param.name;
                             return name.substr(0, name.find(' '));
                         });

// Carried to the door and let go a step short of the doormat, or off its
// side, a slipper settles on the mat: by hand one let go half a unit short of
// it, seen from behind as over it, fell to the floor and went back to the rack.
class FrontHallSlipperLetGo : public FrontHall, public ::testing::WithParamInterface<core::vector2df> {};

TEST_P(FrontHallSlipperLetGo, NearTheDoormatASlipperSettlesOnIt)
{
    const core::vector2df aim = GetParam();
    PhysicsObject* slipper = object("Left slipper");
    place(object("Bouquet"), where("Vase") + core::vector3df(0, 1.2f, 0), 60);
    ASSERT_TRUE(carryBodyTo(6.f, -2.6f));
    play(20);
    ASSERT_TRUE(grab(slipper));
    ASSERT_TRUE(standFacing(aim.X, aim.Y - 2.5f, 0, 1, 30));
    ASSERT_TRUE(steerHeldOver(slipper, core::vector3df(aim.X, 0, aim.Y)));
    ASSERT_TRUE(slipper->m_isGrabbed);
    const core::vector3df at = slipper->getAbsolutePosition();
    ASSERT_LT(at.Z, where("Doormat").Z - 1.5f) << "let go short of the mat";

    leftButton(true);
    play();
    leftButton(false);
    play(4 * 60);
    EXPECT_FALSE(slipper->m_isGrabbed);
    const core::vector3df on = slipper->getAbsolutePosition() - where("Doormat");
    EXPECT_LT(std::fabs(on.X), 2.5f) << "on the mat";
    EXPECT_LT(std::fabs(on.Z), 1.5f) << "on the mat";
    EXPECT_LT(on.Y, 1.f) << "not back on the rack";
}

INSTANTIATE_TEST_SUITE_P(Door, FrontHallSlipperLetGo,
                         ::testing::Values(core::vector2df(-0.5f, 7.4f), core::vector2df(1.f, 6.9f),
                                           core::vector2df(2.8f, 7.6f)));

// A slipper that falls off the rack lies below the arm's reach: by hand, the
// one left there was knocked to the floor while its pair was taken, and the
// hall could no longer be made ready. Off the floor short of the door it goes
// back on the rack; on the doormat it stays. Rows: where it is let go, and
// whether it goes back.
struct FallenCase {
    float x, z;
    bool back;
};
void PrintTo(const FallenCase& c, std::ostream* os) { *os << c.x << ", " << c.z; }

class FrontHallFallen : public FrontHall, public ::testing::WithParamInterface<FallenCase> {};

TEST_P(FrontHallFallen, ASlipperOnTheFloorGoesBackOnTheRackButNotFromTheDoormat)
{
    for (const char* name : {"Left slipper", "Right slipper"}) {
        SCOPED_TRACE(name);
        PhysicsObject* slipper = object(name);
        ASSERT_NE(slipper, nullptr);
        place(slipper, core::vector3df(GetParam().x, 0.4f, GetParam().z));
        play(4 * 60);
        EXPECT_EQ(GetParam().back, slipper->getAbsolutePosition().Y > where("Shoe rack").Y) << slipper->getAbsolutePosition().Y;
    }
}

INSTANTIATE_TEST_SUITE_P(Floor, FrontHallFallen,
                         ::testing::Values(FallenCase{6.5f, -1.f, true}, FallenCase{-6.f, -8.f, true},
                                           FallenCase{0.f, 9.6f, false}));

// The cupboard door gives way to a body leaning on it, from the hall and from
// inside: by hand, flush with both jambs, it stood shut against a body
// stepping into it for a minute while the window's watchers filled the meter.
struct LeanCase {
    const char* side;
    float push; // along x: the hall lies west of the door
};
void PrintTo(const LeanCase& c, std::ostream* os) { *os << c.side; }

class FrontHallDoor : public FrontHall, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(FrontHallDoor, GivesWayToABodyLeaning)
{
    PhysicsObject* door = object("Cupboard door");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->m_actor, nullptr);
    // Leaning at shoulder height.
    const float turned = doorTurnsUnder(door, GetParam().push, NxVec3(0, 1.5f, 0));
    EXPECT_GT(turned, 30.f) << "the door stays shut, turned " << turned << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Cupboard, FrontHallDoor,
                         ::testing::Values(LeanCase{"from the hall", 40.f}, LeanCase{"from inside", -40.f}),
                         [](const ::testing::TestParamInfo<LeanCase>& info) {
                             return info.param.push > 0 ? std::string("FromTheHall") : std::string("FromInside");
                         });

TEST_F(FrontHall, TooSlowTheOwnersFindYouAndTheGameEnds)
{
    // The same warning and arrival on a shorter clock than a player's twenty minutes.
    trigger("Headlights in the lane")->m_delaySeconds = 2.f;
    trigger("Caught")->m_delaySeconds = 4.f;
    play(2 * 60 + 5);
    EXPECT_TRUE(trigger("Headlights in the lane")->m_popupShown);
    EXPECT_FALSE(game.m_restartRequested);
    play(2 * 60 + 5);
    EXPECT_FALSE(body()->m_legs->m_canWalk);
    EXPECT_TRUE(camera->m_isStatic);
    EXPECT_TRUE(trigger("Caught card")->m_popupShown);
    playUntil([&] { return game.m_restartRequested; }, 5 * 60);
    EXPECT_TRUE(game.m_restartRequested) << "End Game: back to the title";
    game.m_restartRequested = false;
}

} // namespace

// A steady lift (the right button held, the mouse going up) carries the held
// bouquet above the vase's mouth: once the lift had to hold up the whole hand
// and the flowers, and it stalled at the body's middle. Let go there with a
// click, the flowers drop into the vase and stay: once the mouth was narrower
// than the bouquet carried on its side, and it fell off the rim to the floor.
// Let go off the middle toward any side, they drop in all the same.
class FrontHallDrop : public FrontHall, public ::testing::WithParamInterface<core::vector2df> {};

TEST_P(FrontHallDrop, TheBouquetLiftedOverTheVaseAndLetGoStaysInIt)
{
    const core::vector3df aim = where("Vase") + core::vector3df(GetParam().X, 0, GetParam().Y);
    PhysicsObject* bouquet = object("Bouquet");
    // Up to the hall table, then the hand lifted until the flowers clear the rim.
    const float rim = where("Vase").Y + 0.65f;
    const float highest = bouquetLiftedAtTheTable(0.65f + 2.f);
    ASSERT_TRUE(bouquet->m_isGrabbed);
    ASSERT_GT(highest, rim + 1.f) << "the flowers stay below the vase";
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);

    // The player aims the flowers over the mouth (they hang a little off the
    // hand), holds still until they stop swinging, lowers them to just over
    // the rim (let go from two and more above it, they struck the rim and
    // bounced out), and aims again.
    auto offMouth = [&] {
        core::vector3df d = aim - bouquet->getAbsolutePosition();
        d.Y = 0.f;
        return d;
    };
    auto aimOver = [&](int frames) {
        for (int i = 0; i < frames && offMouth().getLength() >= 0.2f; ++i) {
            const core::vector3df d = offMouth();
            const float ahead = d.dotProduct(ToVector3df(arms->m_forward)),
                        side = d.dotProduct(ToVector3df(arms->m_side));
            moveMouse(side > 0.15f ? -3 : side < -0.15f ? 3 : 0, ahead > 0.15f ? 3 : ahead < -0.15f ? -3 : 0);
            play();
        }
        moveMouse(0, 0);
        playUntil([&] { return bouquet->m_actor->getLinearVelocity().magnitude() < 0.3f; }, 3 * 60);
    };
    // Swung off the mouth while settling, they are aimed again.
    auto settleOver = [&](int frames) {
        for (int round = 0; round < 4; ++round) {
            aimOver(frames);
            if (offMouth().getLength() < 0.4f && bouquet->m_actor->getLinearVelocity().magnitude() < 0.3f)
                return;
        }
    };
    settleOver(240);
    rightButton(true);
    for (int i = 0; i < 2 * 60 && bouquet->getAbsolutePosition().Y > rim + 1.4f; ++i) {
        moveMouse(0, -10);
        play();
    }
    moveMouse(0, 0);
    rightButton(false);
    play();
    settleOver(120);
    core::vector3df over = bouquet->getAbsolutePosition() - where("Vase");
    over.Y = 0.f;
    ASSERT_LT(over.getLength(), 0.8f) << "the flowers are not over the mouth";
    ASSERT_GT(bouquet->getAbsolutePosition().Y, rim + 0.6f);

    leftButton(true);
    play();
    leftButton(false);
    play();
    EXPECT_FALSE(bouquet->m_isGrabbed);
    // and lowers the hand out from under them: the flowers lay across it,
    // and left there they slid off it past the rim.
    rightButton(true);
    for (int i = 0; i < 30; ++i) {
        moveMouse(0, -3);
        play();
    }
    moveMouse(0, 0);
    rightButton(false);
    play();
    // In the urn below the rim, and still there seconds later. Longer than the
    // urn is deep, the flowers may stand in it, on their stems or their blooms:
    // their middle is then still well below the rim, and lying across it not.
    for (int seconds : {3, 8}) {
        play(seconds == 3 ? 3 * 60 : 5 * 60);
        core::vector3df in = bouquet->getAbsolutePosition() - where("Vase");
        EXPECT_LT(bouquet->getAbsolutePosition().Y, rim - 0.3f) << "the flowers rest on the rim after " << seconds << " s";
        in.Y = 0.f;
        EXPECT_LT(in.getLength(), 0.9f) << "the flowers fell out of the vase after " << seconds << " s";
    }
    EXPECT_TRUE(challengeTicked("Flowers in the vase"));
}

INSTANTIATE_TEST_SUITE_P(Aim, FrontHallDrop,
                         ::testing::Values(core::vector2df(0, 0), core::vector2df(0.4f, 0), core::vector2df(-0.4f, 0),
                                           core::vector2df(0, 0.4f), core::vector2df(0, -0.4f)));

// The way to the cupboard runs past the lane window. A newcomer stood at the
// cupboard's doorway working its door for a minute and more, and the window's
// watchers filled the meter far past the 25 that "Not a sound" allows. The
// window sees the one who stands in front of it, not the one at the doorway.
TEST_F(FrontHall, AtTheCupboardDoorwayTheWindowDoesNotSeeYou)
{
    // Before the doorway, and a little north of it as a body coming from the
    // window stands: by hand that filled the meter in a minute.
    const core::vector2df doorway[] = {{9.2f, 8.45f}, {10.4f, 9.2f}, {11.f, 9.f}};
    for (const core::vector2df& at : doorway) {
        SCOPED_TRACE(testing::Message() << at.X << ", " << at.Y);
        lm->restartLevel(true);
        play(80);
        ASSERT_TRUE(carryBodyTo(6.f, 8.45f));
        ASSERT_TRUE(carryBodyTo(at.X, at.Y, 0.05f));
        const float before = suspicion();
        play(60 * 60);
        EXPECT_LT(suspicion() - before, 5.f) << "by the doorway for a minute";
    }
    const float before = suspicion();
    ASSERT_TRUE(carryBodyTo(7.5f, 10.8f, 0.05f));
    play(10 * 60);
    EXPECT_GT(suspicion() - before, 5.f) << "in front of the window";
}

// Newcomers let the bouquet go two or three units above the rim and one to
// three off the mouth: they cannot see how far away the hand is. It struck the
// rim and fell to the floor. Let go over the table or a step off it, it
// settles in.
// Rows: where the bouquet is let go from the urn's middle (x, z), where the
// body stands along the table.
struct LetGoSpot {
    float x, z, bodyZ;
};
void PrintTo(const LetGoSpot& c, std::ostream* os) { *os << c.x << ", " << c.z; }
class FrontHallLetGo : public FrontHall, public ::testing::WithParamInterface<LetGoSpot> {};

TEST_P(FrontHallLetGo, NearTheUrnTheBouquetSettlesInIt)
{
    const LetGoSpot c = GetParam();
    const core::vector3df aim = where("Vase") + core::vector3df(c.x, 0, c.z);
    PhysicsObject* bouquet = object("Bouquet");
    bouquetLiftedAtTheTable(1.3f + 2.f, c.bodyZ);
    ASSERT_TRUE(bouquet->m_isGrabbed);
    ASSERT_TRUE(steerHeldOver(bouquet, aim));
    ASSERT_TRUE(bouquet->m_isGrabbed);
    core::vector3df off = bouquet->getAbsolutePosition() - where("Vase");
    const float high = off.Y;
    off.Y = 0.f;
    ASSERT_GT(off.getLength(), 0.8f) << "let go off the mouth";
    ASSERT_GT(high, 1.3f + 1.f) << "let go well above the rim";

    leftButton(true);
    play();
    leftButton(false);
    play(8 * 60);
    EXPECT_FALSE(bouquet->m_isGrabbed);
    core::vector3df in = bouquet->getAbsolutePosition() - where("Vase");
    EXPECT_LT(in.Y, 1.3f) << "below the rim";
    in.Y = 0.f;
    EXPECT_LT(in.getLength(), 0.9f) << "in the urn";
    EXPECT_TRUE(challengeTicked("Flowers in the vase"));
}

INSTANTIATE_TEST_SUITE_P(Off, FrontHallLetGo,
                         ::testing::Values(LetGoSpot{1.2f, -1.5f, 2.f}, LetGoSpot{2.f, -2.f, 2.f},
                                           LetGoSpot{1.5f, 1.5f, 2.f}, LetGoSpot{0.5f, 2.2f, 2.f},
                                           // Past the table's south end and off its side: seen
                                           // from that end, over the top beside the urn.
                                           LetGoSpot{2.f, -4.9f, -2.f}, LetGoSpot{2.7f, -3.6f, -1.f}));

// The arm in the hall's tight corners. Rows: where the body stands (x, z),
// which way it looks along the floor, the hand's height, the mouse (x right,
// y up the screen), the left button held or not, for how many steps. By hand,
// the button held by the shoe rack while the right slipper glowed two units
// off, rack and stairs between, flung the hand, tore the arm apart and within
// a third of a second every body was lost; and the hand pushed ahead into the
// bench's front went down through the floor. Low against a wall it did too.
struct CornerCase {
    const char* name;
    float x, z;
    float faceX, faceZ;
    float hand; // the hand lifted first to this height
    int dx, dy;
    bool hold;
    int steps;
};
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class FrontHallArm : public FrontHall, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(FrontHallArm, StaysWholeAndAboveTheFloor)
{
    const CornerCase& c = GetParam();
    ASSERT_TRUE(standFacing(c.x, c.z, c.faceX, c.faceZ, 20));
    armsMode();
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);
    // The right button held, the mouse brings the hand up or down to its height.
    rightButton(true);
    for (int i = 0; i < 120 && c.hand > 0.f; ++i) {
        const float dy = c.hand - arms->getRightArmTipPosition().y;
        if (std::fabs(dy) < 0.1f)
            break;
        moveMouse(0, dy > 0.f ? 3 : -3);
        play();
    }
    moveMouse(0, 0);
    rightButton(false);
    play();
    if (c.hold)
        leftButton(true);
    float lowest = 1e9f, farthest = 0.f, fastest = 0.f;
    for (int step = 0; step < c.steps; ++step) {
        moveMouse(c.dx, c.dy);
        play();
        bool finite = true;
        for (NxActor* a : playerActors()) {
            const NxVec3 p = a->getGlobalPosition();
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
        ASSERT_TRUE(finite) << "step " << step;
        const NxVec3 tip = arms->getRightArmTipPosition();
        const NxVec3 v = arms->m_tipActor->getLinearVelocity();
        fastest = std::max({fastest, std::fabs(v.x), std::fabs(v.z)});
        lowest = std::min(lowest, tip.y);
        farthest = std::max(farthest, (tip - arms->getRightArmStartPosition()).magnitude());
    }
    moveMouse(0, 0);
    leftButton(false);
    play();
    EXPECT_GT(lowest, 0.f) << "the hand went under the floor";
    // The chain held together: the steering stops the tip at the arm's reach.
    EXPECT_LT(farthest, 1.2f * arms->m_reach) << "the arm came apart";
    // Pulled onto what glows, the hand goes no faster than the mouse steers it.
    if (c.hold)
        EXPECT_LT(fastest, 13.f) << "the pull flung the hand";
}

// The hand brought to the porch light's brass plate by the mouse, from where a
// player stands for it. The grabbing end of the arm is not felt by triggers,
// and by hand the hand rested on the plate for minutes from the doormat
// without the light coming on. Rows: where the body stands (x, z), which way
// it looks along the floor.
struct SwitchCase {
    const char* name;
    float x, z;
    float faceX, faceZ;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class FrontHallSwitch : public FrontHall, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FrontHallSwitch, TheHandOnThePlateTurnsOnThePorchLight)
{
    const SwitchCase& c = GetParam();
    ASSERT_TRUE(standFacing(c.x, c.z, c.faceX, c.faceZ, 30));
    ASSERT_FALSE(challengeTicked("Porch light on")) << "not before the hand is there";
    raiseHand(40, 10, 2.8f);
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);
    const NxVec3 plate(2.95f, 2.8f, 11.6f);
    float nearest = 1e9f;
    for (int i = 0; i < 6 * 60 && !challengeTicked("Porch light on"); ++i) {
        NxVec3 d = plate - arms->getRightArmTipPosition();
        nearest = std::min(nearest, d.magnitude());
        d.y = 0.f;
        const float ahead = d.dot(arms->m_forward), side = d.dot(arms->m_side);
        moveMouse(side > 0.1f ? -2 : side < -0.1f ? 2 : 0, ahead > 0.1f ? 2 : ahead < -0.1f ? -2 : 0);
        play();
    }
    moveMouse(0, 0);
    EXPECT_TRUE(challengeTicked("Porch light on")) << "the hand came within " << nearest << " of the plate";
}

INSTANTIATE_TEST_SUITE_P(Hall, FrontHallSwitch,
                         ::testing::Values(SwitchCase{"FromTheMat", 0.f, 9.8f, 1, 0},
                                           SwitchCase{"FromTheMatsNorthEdge", 0.5f, 10.2f, 1, 0.3f},
                                           SwitchCase{"FromBeforeTheDoor", -0.5f, 9.5f, 1, 0.5f},
                                           SwitchCase{"FromBeforeThePlate", 1.f, 9.f, 0.5f, 1}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Hall, FrontHallArm,
                         ::testing::Values(CornerCase{"RackStill", 7.47f, -0.6f, 0, 1, 0.f, 0, 0, true, 120},
                                           CornerCase{"RackReaching", 7.47f, -0.6f, 0, 1, 0.f, 0, 3, true, 120},
                                           CornerCase{"RackAside", 7.5f, -0.65f, 0, 1, 0.f, 3, 3, true, 120},
                                           CornerCase{"RackAsideNearer", 7.55f, -0.7f, 0, 1, 0.f, 3, 3, true, 120},
                                           CornerCase{"RackAsideFaster", 7.5f, -0.6f, 0, 1, 0.f, 4, 3, true, 120},
                                           CornerCase{"RackCloser", 7.45f, -0.55f, 0, 1, 0.f, -3, 3, true, 120},
                                           CornerCase{"BenchFront", 5.65f, -7.9f, 0, -1, 1.5f, 0, 10, false, 180},
                                           CornerCase{"BenchFrontSlow", 5.65f, -7.9f, 0, -1, 1.5f, 0, 5, false, 240},
                                           CornerCase{"BenchFrontLower", 5.65f, -7.9f, 0, -1, 1.3f, 0, 10, false, 180},
                                           CornerCase{"BenchFrontHigher", 5.6f, -7.85f, 0, -1, 1.7f, 0, 10, false, 180},
                                           CornerCase{"BenchLow", 5.65f, -7.9f, 0, -1, 0.6f, 0, 10, false, 180},
                                           CornerCase{"BenchLowest", 5.65f, -7.9f, 0, -1, 0.3f, 0, 10, false, 180},
                                           CornerCase{"WallLow", 1.5f, -9.8f, 0, -1, 0.3f, 0, 10, false, 180},
                                           CornerCase{"WallLowAside", 1.f, -9.6f, 0, -1, 0.4f, 3, 10, false, 180},
                                           CornerCase{"WallLowest", 1.5f, -9.8f, 0, -1, 0.2f, 0, 5, false, 240},
                                           CornerCase{"BenchAside", 5.7f, -7.95f, 0, -1, 1.5f, 3, 10, false, 180}),
                         [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });
