// The kids' room played through its triggers: the doll shown and found by a
// real grab, laid in bed, the toys put away, the train started, and the door
// to the dining room; hazards and careless play.
#include "HouseFixture.h"
#include <algorithm>
#include <cmath>
#include <ostream>


using namespace irr;
using namespace leveltest;

namespace {

const char* const Kids = "Content/Levels/L3KidsMain.irr";

class KidsRoom : public HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        lm->loadLevel(Kids);
        ASSERT_NE(lm->m_levelInfo, nullptr);
        ASSERT_NE(body(), nullptr);
    }
    TideLegs* legs() const { return body()->m_legs; }
};

TEST_F(KidsRoom, TheDollFoundAndPutToBedOpensTheWayToTheDiningRoom)
{
    // Arrival: the camera shows the doll while the legs wait, then the doll glows.
    play(4 + 62);
    EXPECT_TRUE(trigger("Welcome card")->m_popupShown);
    EXPECT_TRUE(camera->m_isStatic);
    EXPECT_FALSE(legs()->m_canWalk);
    PhysicsObject* doll = object("Doll");
    ASSERT_NE(doll, nullptr);
    EXPECT_FALSE(doll->m_isGold);
    play(4 * 60);
    EXPECT_FALSE(camera->m_isStatic);
    EXPECT_TRUE(legs()->m_canWalk);
    EXPECT_TRUE(doll->m_isGold);

    // Under the window the neighbours see the body; the arm takes the doll.
    ASSERT_TRUE(carryBodyTo(-13.8f, 0.4f));
    play(30);
    EXPECT_GT(suspicion(), 0.f);
    ASSERT_TRUE(grab(doll));
    play(2);
    EXPECT_TRUE(challengeTicked("Find the doll"));
    EXPECT_TRUE(lm->hasCheckPoint(0));
    play(2);
    EXPECT_TRUE(trigger("Found card")->m_popupShown);
    const float atWindow = suspicion();
    EXPECT_LT(atWindow, 20.f) << "a quick visit to the window stays quiet";

    // Laid on her pillow: the doll's challenges, the major objective, bedtime.
    letGo();
    place(doll, where("Bed") + core::vector3df(0, 3.4f, 2.6f));
    EXPECT_TRUE(challengeTicked("Doll in her bed"));
    EXPECT_TRUE(challengeTicked("Not a peep"));
    EXPECT_TRUE(majorComplete(2)) << "\"Doll\" is major objective 2";
    EXPECT_FALSE(doll->m_isGold);
    EXPECT_TRUE(object("Star sticker")->m_isActive);
    for (const char* bubble : {"Bubble 1", "Bubble 2", "Bubble 3"})
        EXPECT_FALSE(object(bubble)->m_isActive) << bubble << " popped at bedtime";
    EXPECT_FALSE(lm->m_transitionChangesLevel);
    playUntil([&] { return !lm->m_fadingOut && !lm->m_fadingIn; }, 300);

    // The ball and the drum into the toy box.
    EXPECT_FALSE(challengeTicked("Toys in the box"));
    place(object("Ball"), where("Toy box") + core::vector3df(-1.2f, 1.5f, 0));
    place(object("Drum"), where("Toy box") + core::vector3df(1.3f, 1.5f, 0));
    EXPECT_TRUE(challengeTicked("Toys in the box"));

    // A foot on the red button sends the train round its track.
    PhysicsObject* train = object("Toy train");
    const core::vector3df trainStart = train->getAbsolutePosition();
    ASSERT_TRUE(carryBodyTo(8.f, -13.2f));
    play(60);
    EXPECT_TRUE(challengeTicked("All aboard"));
    EXPECT_TRUE(train->m_bodyDesc->m_isKinematic);
    EXPECT_GT(train->getAbsolutePosition().getDistanceFrom(trainStart), 1.f);
    const core::vector3df running = train->getAbsolutePosition();
    play(30);
    EXPECT_GT(train->getAbsolutePosition().getDistanceFrom(running), 0.5f) << "and keeps going";
    EXPECT_NEAR(train->getAbsolutePosition().getDistanceFrom(where("Train track")), 3.5f, 0.6f) << "on its track";

    // The east door ends the level into the dining room, through the cut scene.
    ASSERT_TRUE(carryBodyTo(15.5f, 2.f));
    playUntil([&] { return lm->m_fadingOut; }, 120);
    ASSERT_TRUE(lm->m_fadingOut) << "the door answers once the doll sleeps";
    EXPECT_STREQ("Content/Videos/ToDiningRoom.ogg", lm->m_levelInfo->m_transitionContent->m_videoFileName.c_str());
    playUntil([&] { return lm->m_showingTransitionContent; }, 120);
    ASSERT_TRUE(lm->m_showingTransitionContent);
    playUntil([&] { return !lm->m_showingTransitionContent; }, 60 * 10);
    EXPECT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, "Content/Levels/L4DiningGL.irr"));
}

// Caught after the doll was found, Continue starts the body at the doll's
// checkpoint: out of the neighbours' sight, or the meter climbs again at once.
TEST_F(KidsRoom, ContinuedFromTheDollsCheckpointTheNeighboursDoNotSeeTheBody)
{
    play(4 + 5 * 60);
    PhysicsObject* doll = object("Doll");
    ASSERT_NE(doll, nullptr);
    ASSERT_TRUE(carryBodyTo(-13.8f, 0.4f));
    play(30);
    ASSERT_TRUE(grab(doll));
    play(2);
    ASSERT_TRUE(lm->hasCheckPoint(0));
    lm->restartLevel(false);
    play(2 * 60);
    const float started = suspicion();
    play(15 * 60);
    EXPECT_EQ(suspicion(), started) << "the body stands at " << body()->getPosition().X << ", "
                                    << body()->getPosition().Z;
}

// Held over her pillow the doll is not yet in bed: only let go there does she
// count. By hand the challenge ticked with her still in the hand beside the bed.
TEST_F(KidsRoom, TheDollCountsAsInBedOnlyOnceLetGo)
{
    play(4 + 5 * 60);
    PhysicsObject* doll = object("Doll");
    ASSERT_TRUE(carryBodyTo(-13.8f, 0.4f));
    play(30);
    ASSERT_TRUE(grab(doll));
    // Carried in feet mode round the foot of the bed to its side; there the
    // hand is lifted over the bed and brought over the pillow.
    body()->forceFeetMode();
    playUntil([&] { return body()->getMode() == ITideBodyNode::MODE_FEET; }, 30);
    ASSERT_TRUE(carryBodyTo(-6.f, 4.f));
    ASSERT_TRUE(carryBodyTo(-7.f, 12.5f));
    play(30);
    ASSERT_TRUE(doll->m_isGrabbed);
    raiseHand(120, 5, 5.f);
    auto* arms = dynamic_cast<TideArms*>(body()->m_arms);
    ASSERT_NE(arms, nullptr);
    TriggerObject* bed = trigger("Doll in bed");
    const irr::core::vector3df pillow = bed->getAbsolutePosition();
    auto inZone = [&] {
        for (irr::scene::ISceneNode* n : bed->m_collidedNodes)
            if (n == doll)
                return true;
        return false;
    };
    // On until she is well inside, not just touching the zone's edge: from
    // there she could swing out again once the mouse rests.
    for (int i = 0; i < 400; ++i) {
        NxVec3 d = ToNxVec3(pillow) - ToNxVec3(doll->getAbsolutePosition());
        d.y = 0.f;
        if (inZone() && d.magnitude() < 1.f)
            break;
        const float ahead = d.dot(arms->m_forward), side = d.dot(arms->m_side);
        moveMouse(side > 0.2f ? -2 : side < -0.2f ? 2 : 0, ahead > 0.2f ? 2 : ahead < -0.2f ? -2 : 0);
        play();
    }
    moveMouse(0, 0);
    play(60);
    ASSERT_TRUE(doll->m_isGrabbed);
    ASSERT_TRUE(inZone()) << "the held doll hangs over the pillow";
    EXPECT_FALSE(challengeTicked("Doll in her bed")) << "still in the hand";
    EXPECT_FALSE(challengeTicked("Not a peep")) << "still in the hand";
    EXPECT_FALSE(majorComplete(2));

    // A click lets her go onto the pillow.
    leftButton(true);
    play();
    leftButton(false);
    play(90);
    EXPECT_FALSE(doll->m_isGrabbed);
    EXPECT_TRUE(challengeTicked("Doll in her bed"));
    EXPECT_TRUE(challengeTicked("Not a peep"));
    EXPECT_TRUE(majorComplete(2));
}

// By hand a doll that looked over her pillow hung beside the bed and fell to
// the floor. Let go over the bed, its foot or just beside it, she settles on
// the pillow; let go low beside the bed or away from it, she falls.
TEST_F(KidsRoom, TheDollLetGoOverOrJustBesideTheBedSettlesOnHerPillow)
{
    const irr::core::vector3df bed = where("Bed");
    const struct {
        const char* where;
        irr::core::vector3df at; // off the bed's middle
        bool inBed;
    } cases[] = {{"over the foot of the bed", {0, 2.6f, -4.f}, true},
                 {"a hand's width beside the bed", {3.1f, 2.4f, 1.5f}, true},
                 {"low beside the bed", {3.4f, -1.4f, 1.5f}, false},
                 {"two steps from the bed", {5.5f, 2.4f, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        lm->restartLevel(true);
        ASSERT_NE(body(), nullptr);
        play(4 + 62);
        PhysicsObject* doll = object("Doll");
        place(doll, bed + c.at, 90);
        EXPECT_EQ(challengeTicked("Doll in her bed"), c.inBed);
        const float fromPillow = doll->getAbsolutePosition().getDistanceFrom(trigger("Doll in bed")->getAbsolutePosition());
        if (c.inBed)
            EXPECT_LT(fromPillow, 2.f) << "lies on her pillow";
        else
            EXPECT_GT(fromPillow, 3.f) << "fell";
    }
}

TEST_F(KidsRoom, TheDoorStaysShutWhileTheDollIsLost)
{
    play(4 + 5 * 60);
    ASSERT_TRUE(carryBodyTo(15.5f, 2.f));
    play(90);
    EXPECT_FALSE(lm->m_fadingOut);
    EXPECT_FALSE(trigger("Way to the dining room")->m_startMet);
}

TEST_F(KidsRoom, LingeringAtTheWindowLosesTheLevel)
{
    play(4 + 5 * 60);
    ASSERT_TRUE(carryBodyTo(-14.f, -1.f));
    // Walking in, taking the doll and walking out took two and a half minutes
    // by hand: the meter must leave room for the rest of the room after that.
    play(150 * 60);
    EXPECT_GT(suspicion(), 40.f) << "the neighbours do see the body";
    EXPECT_LT(suspicion(), 55.f) << "time to fumble for the doll";
    const int steps = playUntil([&] { return suspicion() > 60.f; }, 60 * 60);
    EXPECT_LT(steps, 60 * 60) << "not time to stay";
    play(3);
    EXPECT_TRUE(trigger("Suspicion warning")->m_popupShown);
    // At 100 the neighbours call the owners: the level ends on the failure screen.
    // (The rest of the way up at the same rate, shortened.)
    body()->m_suspicion->m_level = 98.f;
    playUntil([&] { return lm->m_fadingOut; }, 60 * 10);
    ASSERT_TRUE(lm->m_fadingOut);
    playUntil([&] { return !screens.switches.empty(); }, 60 * 10);
    ASSERT_FALSE(screens.switches.empty());
    EXPECT_EQ(SCREEN_YOU_LOSE, screens.switches.back());
}

TEST_F(KidsRoom, MarblesThrowTheBodyOverAndTheMatWobblesIt)
{
    play(4 + 5 * 60);
    const float standing = torso().y;
    ASSERT_TRUE(carryBodyTo(-6.f, -6.f));
    play(90);
    EXPECT_TRUE(trigger("Wobbly mat")->m_condMet);
    EXPECT_LT(torso().y, standing - 0.5f) << "on the mat the legs lose their upright pull and the body sags";
    ASSERT_TRUE(carryBodyTo(10.5f, -3.f));
    playUntil([&] { return legs()->m_falling; }, 120);
    EXPECT_TRUE(legs()->m_falling);
    play(3);
    EXPECT_TRUE(trigger("Marbles card")->m_popupShown);
}

// A toy let go over the toy box well off its middle, as a hand holding it at
// its side brings it there, drops inside: the box is deep enough for the
// ball's width (by hand, a ball let go near the front side rolled out).
TEST_F(KidsRoom, ToysLetGoOverTheBoxOffItsMiddleLandInside)
{
    play(4 + 5 * 60);
    TriggerObject* zone = trigger("Toys away");
    ASSERT_NE(zone, nullptr);
    const core::vector3df middle = zone->getAbsolutePosition();
    const core::vector3df half = zone->getAbsoluteTransformation().getScale() * 0.5f;
    const struct {
        const char* toy;
        float across, deep;
    } drops[] = {{"Ball", 0, 1.6f},   {"Ball", 0, -1.6f}, {"Ball", 1.f, 1.7f},
                 {"Ball", -1.f, -1.7f}, {"Drum", 0, 1.6f},  {"Drum", 0, -1.6f}};
    for (const auto& d : drops) {
        PhysicsObject* toy = object(d.toy);
        ASSERT_NE(toy, nullptr);
        // Held well above the sides, then let go.
        place(toy, middle + core::vector3df(d.across, 4.2f, d.deep), 180);
        const core::vector3df at = toy->getAbsolutePosition();
        EXPECT_LT(std::fabs(at.X - middle.X), half.X) << d.toy << " let go at " << d.across << ", " << d.deep;
        EXPECT_LT(std::fabs(at.Z - middle.Z), half.Z) << d.toy << " let go at " << d.across << ", " << d.deep;
        EXPECT_LT(at.Y, middle.Y + half.Y) << d.toy << " rests on the rim";
        place(toy, core::vector3df(-10, 2, -12), 10);
    }
}

// Knocked on the floor, the ball tumbles a little and stops: it must not roll
// on across the room into a corner for the player to chase.
TEST_F(KidsRoom, TheBallKnockedAlongTheFloorSettlesNearby)
{
    play(4 + 5 * 60);
    PhysicsObject* ball = object("Ball");
    ASSERT_NE(ball, nullptr);
    const struct {
        float x, z;
    } knocks[] = {{1.f, 0}, {-2.f, 0}, {0, 3.f}, {2.f, 2.f}};
    for (const auto& k : knocks) {
        const core::vector3df from(-9, 1.f, -11);
        place(ball, from, 30);
        ball->m_actor->wakeUp();
        ball->m_actor->setLinearVelocity(NxVec3(k.x, 0, k.z));
        play(8 * 60);
        const core::vector3df at = ball->getAbsolutePosition();
        core::vector3df moved = at - from;
        moved.Y = 0;
        EXPECT_LT(moved.getLength(), 4.f) << "knocked at " << k.x << ", " << k.z;
        EXPECT_LT(ball->m_actor->getLinearVelocity().magnitude(), 0.05f) << "knocked at " << k.x << ", " << k.z;
    }
}

} // namespace

namespace {

// On a loaded machine the game draws a few frames a second and every logic
// step carries the whole frame's time. Taking the doll and going back to feet
// mode must stay as calm then as at full speed: the doll stays in the hand,
// the body where it stood, and only the window watchers add suspicion.
class KidsRoomSlowFrames : public KidsRoom, public ::testing::WithParamInterface<irr::u32> {};

TEST_P(KidsRoomSlowFrames, TheDollTakenAndCarriedIntoFeetModeStaysInTheHand)
{
    play(4 + 5 * 60);
    PhysicsObject* doll = object("Doll");
    ASSERT_TRUE(carryBodyTo(-13.8f, 0.4f));
    play(30);
    armsMode();
    bringHandOver(doll, 1.2f, 240);
    const NxVec3 standing = torso();
    float farthest = 0.f;
    auto watch = [&] {
        NxVec3 d = torso() - standing;
        d.y = 0.f;
        farthest = std::max(farthest, d.magnitude());
    };

    setFrameLength(GetParam());
    leftButton(true);
    for (int i = 0; i < 40; ++i) {
        play();
        watch();
    }
    leftButton(false);
    play();
    ASSERT_TRUE(doll->m_isGrabbed);

    const float before = suspicion();
    mouseButton(irr::EMIE_MMOUSE_PRESSED_DOWN, irr::EMBSM_MIDDLE);
    play();
    mouseButton(irr::EMIE_MMOUSE_LEFT_UP, 0);
    const int steps = 30;
    for (int i = 0; i < steps; ++i) {
        play();
        watch();
    }
    EXPECT_EQ(ITideBodyNode::MODE_FEET, body()->getMode());
    EXPECT_TRUE(doll->m_isGrabbed) << "the short arm keeps her";
    EXPECT_LT(farthest, 1.5f) << "the body was thrown from the window";
    EXPECT_FALSE(challengeTicked("Doll in her bed")) << "she flew onto the bed";
    const float watchers = float((steps + 1) * frameMs) / 3000.f + 1.f;
    EXPECT_LE(suspicion() - before, watchers) << "only the neighbours at the window add to it";
}

INSTANTIATE_TEST_SUITE_P(FrameLengthMs, KidsRoomSlowFrames, ::testing::Values(17u, 300u));

} // namespace

namespace {

// The marbles walked onto through the mouse, on frames of several lengths:
// the fall throws the body over the same way whatever the frame rate. Pushed
// by a fixed amount every frame, the feet of a game drawn at 30 frames a
// second were swept at a third of the speed they were at 60, at 10 frames
// hardly at all.
class KidsRoomMarbles : public KidsRoom, public ::testing::WithParamInterface<irr::u32> {
protected:
    // Feet mode: a footstep of `frames` steps with the mouse pushing the foot
    // along the floor toward +x (the way the marbles lie from the body).
    void footstepTowardPlusX(bool left, int frames)
    {
        const irr::core::vector3df f = camera->getCameraForward();
        const float flat = std::sqrt(f.X * f.X + f.Z * f.Z);
        const int dx = int(std::lround(-8.f * f.Z / flat)), dz = int(std::lround(-8.f * f.X / flat));
        if (left)
            leftButton(true);
        else
            rightButton(true);
        for (int i = 0; i < frames && !legs()->m_falling; ++i) {
            moveMouse(dx, dz);
            play();
        }
        moveMouse(0, 0);
        if (left)
            leftButton(false);
        else
            rightButton(false);
    }
};

TEST_P(KidsRoomMarbles, ThrowTheBodyOverTheSameWhateverTheFrameRate)
{
    play(4 + 5 * 60);
    // Beside the marbles, still on the clear floor; then steps onto them.
    ASSERT_TRUE(carryBodyTo(9.3f, -2.f));
    play(60);
    ASSERT_FALSE(legs()->m_falling);
    const float standing = torso().y;
    setFrameLength(GetParam());
    const int perSecond = int(1000 / GetParam());
    for (int i = 0; i < 12 && !legs()->m_falling; ++i) {
        footstepTowardPlusX(i % 2 == 0, std::max(2, perSecond / 5));
        if (!legs()->m_falling)
            play();
    }
    ASSERT_TRUE(legs()->m_falling) << "a foot on the marbles throws the body";

    float torsoHighest = -1e9f, feetSwept = 0.f, feetHighest = -1e9f;
    for (int i = 0; i < 10 * perSecond && legs()->m_falling; ++i) {
        play();
        torsoHighest = std::max(torsoHighest, torso().y);
        // Both feet together along the fall: one may drag while the other flies.
        float along = 0.f;
        for (NxActor* foot : {legs()->m_leftFoot, legs()->m_rightFoot}) {
            along += foot->getLinearVelocity().dot(legs()->m_fallDirection);
            feetHighest = std::max(feetHighest, foot->getGlobalPosition().y);
        }
        feetSwept = std::max(feetSwept, along);
    }
    EXPECT_FALSE(legs()->m_falling) << "the fall ends";
    EXPECT_LT(torsoHighest, standing + 4.f) << "the torso is not thrown up to the ceiling, at 10";
    EXPECT_LT(feetHighest, standing + 6.f) << "nor the feet";
    // Pushed by 2.5 every world step for 0.15 s, less what the floor's grip takes.
    EXPECT_GT(feetSwept, 12.f) << "the feet are swept away";
    EXPECT_LT(feetSwept, 40.f) << "the feet are swept away no harder than at full speed";
}

INSTANTIATE_TEST_SUITE_P(FrameLengthMs, KidsRoomMarbles, ::testing::Values(17u, 25u, 33u, 50u, 100u));

} // namespace

namespace {

// Taken from the floor, a toy hangs from a hand brought low; the right button
// and the mouse moved up must lift it, a few pixels at a time as a hand moves
// a mouse, with the pointer still for a few frames between the moves. By
// hand, 120 moves up from a hand at 0.7 lifted the held thing by nothing.
struct LowLift {
    const char* toy;
    int pixels; // a move's length
    int still;  // frames between moves
};
void PrintTo(const LowLift& c, std::ostream* os) { *os << c.toy << " by " << c.pixels << " px, " << c.still << " still"; }

class KidsRoomLowLift : public KidsRoom, public ::testing::WithParamInterface<LowLift> {};

TEST_P(KidsRoomLowLift, AToyTakenFromTheFloorRisesWithTheHand)
{
    const LowLift c = GetParam();
    play(4 + 5 * 60);
    PhysicsObject* toy = object(c.toy);
    ASSERT_NE(toy, nullptr);
    const irr::core::vector3df at = toy->getAbsolutePosition();
    ASSERT_TRUE(carryBodyTo(at.X, at.Z - 1.8f));
    play(30);
    ASSERT_TRUE(grab(toy));
    // The hand brought down as low as it goes, toward knee height.
    armsMode();
    rightButton(true);
    for (int i = 0; i < 200 && body()->m_arms->getRightArmTipPosition().y > 0.7f; ++i) {
        moveMouse(0, -3);
        play();
    }
    moveMouse(0, 0);
    rightButton(false);
    play(60);
    ASSERT_TRUE(toy->m_isGrabbed);
    const float low = toy->getAbsolutePosition().Y;
    rightButton(true);
    for (int i = 0; i < 120; ++i) {
        moveMouse(0, c.pixels);
        play();
        moveMouse(0, 0);
        play(c.still);
    }
    // The mouse stops: the hand stops with it, and holds.
    const NxVec3 stopped = body()->m_arms->getRightArmTipPosition();
    play(30);
    const float drift = (body()->m_arms->getRightArmTipPosition() - stopped).magnitude();
    rightButton(false);
    play();
    EXPECT_TRUE(toy->m_isGrabbed);
    const float risen = toy->getAbsolutePosition().Y - low;
    EXPECT_LT(drift, 0.3f) << "the hand goes on after the mouse stopped";
    EXPECT_GT(risen, 2.f) << "the toy rises well off the floor";
}

INSTANTIATE_TEST_SUITE_P(Moves, KidsRoomLowLift,
                         ::testing::Values(LowLift{"Ball", 5, 0}, LowLift{"Ball", 5, 2}, LowLift{"Ball", 3, 3},
                                           LowLift{"Ball", 2, 2}, LowLift{"Drum", 5, 0}, LowLift{"Drum", 5, 2},
                                           LowLift{"Doll", 5, 0}, LowLift{"Doll", 5, 2},
                                           // Moves sent a twentieth of a second apart, plus the time the
                                           // sending takes on a busy machine: still for 0.1 and 0.17 s.
                                           LowLift{"Ball", 5, 6}, LowLift{"Drum", 5, 10}));

} // namespace
