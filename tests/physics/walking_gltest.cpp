// Walking as a player walks: footsteps through the play driver's input on the
// real tutorial, the body watched at every step of the way.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace irr;
using core::vector3df;

namespace {

using play::flat;

// The torso over the feet, seen at every step.
struct Posture {
    float maxTilt = 0.f; // degrees between the torso's up and the world's
    float lowest = 1e9f; // torso height over the feet's mean height
    float highest = -1e9f;

    void look(TideLegs* legs)
    {
        NxActor* torso = legs && legs->m_body ? static_cast<TideBody*>(legs->m_body)->m_torsoActor : nullptr;
        if (!torso)
            return;
        const NxVec3 up = torso->getGlobalOrientation().getColumn(1);
        maxTilt = std::max(maxTilt, std::acos(std::min(1.f, std::fabs(up.y))) * 57.29578f);
        const float feet = (legs->m_leftFoot->getGlobalPosition().y + legs->m_rightFoot->getGlobalPosition().y) / 2.f;
        const float above = torso->getGlobalPosition().y - feet;
        lowest = std::min(lowest, above);
        highest = std::max(highest, above);
    }
};

// Footsteps the way a player makes them: a button held while the mouse moves,
// one foot after the other.
struct Steps {
    const char* name;
    int dx, dy;     // window pixels per step while a foot is up
    int upFrames;   // steps a foot stays lifted
    int downFrames; // steps between footsteps
    int count;
};

void walk(play::Driver& d, const Steps& s)
{
    for (int i = 0; i < s.count; ++i) {
        const play::Button foot = i % 2 ? play::RIGHT : play::LEFT;
        d.press(foot);
        for (int f = 0; f < s.upFrames; ++f) {
            d.moveMouse(s.dx, s.dy);
            d.step();
        }
        d.release(foot);
        d.step(s.downFrames);
    }
}

TEST(Walking, QuickStepsKeepTheTorsoUprightOverTheFeet)
{
    const play::TutorialRoute route;
    // Each pair goes out and back, so the body stays inside the room; the
    // slower clock stands for a game drawn at four frames a second, slower
    // than the world can follow.
    const Steps table[] = {
        {"brisk forward", 0, -20, 12, 8, 4},  {"brisk back", 0, 20, 12, 8, 4},
        {"flicks forward", 0, -300, 1, 1, 6}, {"flicks back", 0, 300, 1, 1, 6},
        {"fast right", 60, 0, 6, 2, 4},       {"fast left", -60, 0, 6, 2, 4},
        {"held long forward", 0, -40, 30, 2, 2}, {"held long back", 0, 40, 30, 2, 2},
        {"running forward", 0, -100, 4, 0, 6}, {"running back", 0, 100, 4, 0, 6},
    };
    for (std::uint64_t micros : {std::uint64_t(17000), std::uint64_t(250000)}) {
        SCOPED_TRACE(micros == 17000 ? "sixty frames a second" : "four frames a second");
        play::Driver d;
        play::Settings settings;
        settings.stepMicros = micros;
        ASSERT_TRUE(d.start(settings));
        ASSERT_TRUE(d.enterLevel(route.level));
        play::Moves m(d);
        d.step(30);
        Posture standing;
        standing.look(m.legs());
        for (const Steps& s : table) {
            SCOPED_TRACE(s.name);
            Posture p;
            d.watch([&] { p.look(m.legs()); });
            walk(d, s);
            d.step(10);
            d.watch(nullptr);
            // The steps go the way the camera looks, so a row's lean shifts with
            // the view: at four frames a second, running back leans about 45
            // degrees. What counts is that the torso comes back up.
            EXPECT_LT(p.maxTilt, 50.f) << "the torso leans but does not tip over";
            Posture after;
            after.look(m.legs());
            EXPECT_LT(after.maxTilt, 20.f) << "and stands up again";
            EXPECT_LT(p.highest, standing.highest + 0.6f) << "nor is it thrown up off the legs";
            EXPECT_GT(p.lowest, standing.lowest - 1.2f) << "nor does it sink onto the feet";
        }
    }
}

// How far the torso goes on the ground for some footsteps.
float stride(play::Driver& d, play::Moves& m, const Steps& s)
{
    const vector3df before = m.torso();
    walk(d, s);
    d.step(10);
    return flat(m.torso() - before).getLength();
}

TEST(Walking, ACarriedCrateSlowsTheStepsOnlyALittle)
{
    const play::TutorialRoute route;
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
    play::Moves m(d);
    d.step(30);
    // Away from the crate and back again, then to the side and back: each way
    // empty-handed first, then with the crate.
    const Steps ways[] = {
        {"back", 0, 20, 12, 8, 4}, {"forward", 0, -20, 12, 8, 4}, {"right", 20, 0, 12, 8, 4}, {"left", -20, 0, 12, 8, 4}};
    float empty[4];
    for (int i = 0; i < 4; ++i)
        empty[i] = stride(d, m, ways[i]);
    // A player found sideways steps hardly moved the body: they go about as
    // far as steps forward and back.
    EXPECT_GT(std::min(empty[2], empty[3]), 0.8f * std::max(empty[0], empty[1])) << "sideways steps carry the body";

    PhysicsObject* crate = d.object(route.crate);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(m.walkTo(play::shortOf(m.torso(), crate->getAbsolutePosition(), route.reachFrom), 0.6f));
    ASSERT_TRUE(m.enterArmsMode());
    m.handTo(crate->getAbsolutePosition(), 1.5f);
    ASSERT_TRUE(m.grab());
    m.handToHeight(m.hand().Y + 1.f, play::LEFT);
    d.release(play::LEFT);
    ASSERT_TRUE(m.enterFeetMode());
    ASSERT_EQ(m.heldObject(), crate);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(ways[i].name);
        EXPECT_GT(empty[i], 1.f) << "four footsteps carry the body along";
        const float carrying = stride(d, m, ways[i]);
        EXPECT_EQ(m.heldObject(), crate) << "the crate stays in the hand";
        EXPECT_GT(carrying, 0.6f * empty[i]) << "the same footsteps with the crate go most of the way";
    }
}

} // namespace
