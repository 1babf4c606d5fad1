// The game played as a player plays it: the real program in a window, its own
// frame loop, and only mouse and keyboard input (the play driver). A fixed
// clock makes every run the same, whatever the machine's speed.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/LevelManager.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/kit/NxPhysics.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "triggers/TriggerObject.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace irr;
using core::vector3df;

namespace {

using play::flat;
using play::shortOf;

// How far a box stands from lying on one of its faces, in degrees.
float tilt(NxActor* box)
{
    const NxMat33 m = box->getGlobalOrientation();
    float upright = 0.f;
    for (const NxVec3& axis : {NxVec3(1, 0, 0), NxVec3(0, 1, 0), NxVec3(0, 0, 1)})
        upright = std::max(upright, std::fabs((m * axis).y));
    return std::acos(std::min(1.f, upright)) * 57.2958f;
}

TEST(Playthrough, TheTutorialIsFinishedWithTheMouseAndKeyboardAlone)
{
    const play::TutorialRoute route;
    play::Driver d;
    ASSERT_TRUE(d.start()) << "the game starts in a window with its default settings";
    ASSERT_TRUE(d.enterLevel(route.level));
    d.shootEvery(120, "playthrough");
    play::Moves m(d);
    PhysicsObject* crate = d.object(route.crate);
    TriggerObject* stacked = d.trigger(route.stacked);
    ASSERT_TRUE(crate && d.object(route.stackTop) && stacked && d.trigger(route.door));
    d.step(60);
    EXPECT_FALSE(stacked->isChallengeComplete());

    // Walk up to the lone crate.
    const vector3df start = m.torso();
    ASSERT_TRUE(m.walkTo(shortOf(start, crate->getAbsolutePosition(), route.reachFrom), 0.6f))
        << "the body walks one foot after the other";

    // Reach for it, grab it and lift it.
    ASSERT_TRUE(m.enterArmsMode());
    EXPECT_TRUE(m.handTo(crate->getAbsolutePosition(), 1.5f)) << "the hand goes where the mouse sends it";
    ASSERT_TRUE(m.grab()) << "holding the button, the arm reaches for the crate and takes it";
    EXPECT_EQ(m.heldObject(), crate);
    const float lying = crate->getAbsolutePosition().Y;
    m.handToHeight(route.liftTo, play::LEFT);
    EXPECT_GT(crate->getAbsolutePosition().Y, lying + 1.f) << "the mouse moved up with the button held lifts it";
    d.release(play::LEFT);
    d.step(10);
    EXPECT_TRUE(m.holding()) << "letting go of the button keeps the crate";

    // Carry it to the stack.
    ASSERT_TRUE(m.enterFeetMode());
    ASSERT_TRUE(m.holding()) << "the crate goes from the long arm to the short one";
    const vector3df stack = d.nodePosition(route.stackTop);
    ASSERT_TRUE(m.walkTo(shortOf(crate->getAbsolutePosition(), stack, route.besideStack), 0.4f))
        << "the body walks with the crate in its hand";
    EXPECT_EQ(m.heldObject(), crate);

    // Put it on top.
    ASSERT_TRUE(m.enterArmsMode());
    ASSERT_EQ(m.heldObject(), crate);
    // Up first: carried in feet mode the crate hangs low, and brought toward
    // the stack along the floor it caught on the stack's foot.
    m.handToHeight(route.liftTo + 0.5f, play::RIGHT);
    d.release(play::RIGHT);
    const float stackTop = d.object(route.stackTop)->m_meshNode->getTransformedBoundingBox().MaxEdge.Y;
    EXPECT_GT(crate->m_meshNode->getTransformedBoundingBox().MinEdge.Y, stackTop - 0.5f)
        << "the right button lifts it too, up to about the stack's top";
    m.handSpeed = 6;
    // Lifted, it swings from the hand: a player lets it settle, moves it over
    // the stack, lets it settle again and looks; so does this.
    bool over = false;
    for (int tries = 0; tries < 4 && !over; ++tries) {
        m.waitForStillness();
        m.heldTo(stack, 0.3f);
        m.waitForStillness();
        over = flat(m.held() - stack).getLength() < 0.4f;
    }
    EXPECT_TRUE(over) << "the crate hangs over the stack";
    // Players saw it hang tilted and swinging here, and come off the stack once let go.
    float worstTilt = 0.f, fastest = 0.f;
    for (int i = 0; i < 60; ++i) {
        d.step();
        worstTilt = std::max(worstTilt, tilt(crate->m_actor));
        fastest = std::max(fastest, crate->m_actor->getLinearVelocity().magnitude());
    }
    EXPECT_LT(worstTilt, 12.f) << "the still hand keeps the crate about level";
    // Swinging, it went up to 7.5 units/s; a level crate touching the hand jolts it by 2 at most.
    EXPECT_LT(fastest, 3.f) << "and it does not swing from the hand";
    PhysicsObject* top = d.object(route.stackTop);
    const vector3df topBefore = top->getAbsolutePosition();
    ASSERT_TRUE(m.letGo()) << "a click lets go";
    EXPECT_TRUE(d.stepWhile([&] { return !stacked->isChallengeComplete(); }, 120) < 120)
        << "the crate on the stack completes \"Stack the crates\"";
    d.step(300);
    EXPECT_NEAR(crate->m_meshNode->getTransformedBoundingBox().MinEdge.Y, stackTop, 0.15f)
        << "five seconds later it lies on the stack";
    EXPECT_LT(flat(crate->getAbsolutePosition() - top->getAbsolutePosition()).getLength(), 0.9f);
    EXPECT_LT(tilt(crate->m_actor), 3.f);
    EXPECT_LT(topBefore.getDistanceFrom(top->getAbsolutePosition()), 0.3f) << "and the stack stands as it stood";
    EXPECT_TRUE(stacked->isChallengeComplete());

    // Out through the north door.
    ASSERT_TRUE(m.enterFeetMode());
    const vector3df door = d.nodePosition(route.door);
    LevelManager* levels = game.m_levelManager;
    int steps = 0;
    while (steps < 120 && !levels->m_fadingOut && LevelManager::sameLevelName(levels->m_currentLevel, route.level)) {
        m.walkTo(door, 0.3f, 1);
        ++steps;
    }
    ASSERT_LT(steps, 120) << "walking into the open door ends the level";
    EXPECT_TRUE(levels->m_transitionChangesLevel);
    // The cut scene on the way plays out by itself.
    const int frames = d.stepWhile(
        [&] {
            return LevelManager::sameLevelName(levels->m_currentLevel, route.level) &&
                   game.m_screenManager->m_currentState == SCREEN_GAME;
        },
        900);
    EXPECT_LT(frames, 900) << "the game goes on past the tutorial: the next level, or the end when there is none";
}

} // namespace
