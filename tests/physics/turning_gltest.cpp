// Turning the body as the README tells a player to: pairs of footsteps, E to
// bring the view behind, and a foot stepped across the other. Through the play
// driver's input on the real tutorial.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "shell/Game.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace irr;
using core::vector3df;

namespace {

// The body's heading on the ground, in world terms (the feet keep x mirrored).
vector3df heading()
{
    vector3df f = game.m_player->getForward();
    f.set(-f.X, 0, f.Z);
    return f.normalize();
}

// Where the camera looks, on the ground.
vector3df view() { return -game.m_player->getCameraManager()->getCameraForward(); }

// Degrees turned from `from` to the body's heading now.
float turnedFrom(const vector3df& from) { return std::acos(core::clamp(from.dotProduct(heading()), -1.f, 1.f)) * 57.29578f; }

// One footstep: the foot lifted, pushed 240 pixels along the mouse direction, put down.
void footstep(play::Driver& d, play::Button foot, int dx, int dy)
{
    d.press(foot);
    for (int f = 0; f < 12; ++f) {
        d.moveMouse(dx, dy);
        d.step();
    }
    d.release(foot);
    d.step(8);
}

void pair(play::Driver& d)
{
    footstep(d, play::LEFT, 0, -20);
    footstep(d, play::RIGHT, 0, 20);
}

void pressE(play::Driver& d)
{
    d.tapKey(KEY_KEY_E);
    d.step(90);
}

class Turning : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d.start());
        ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
        d.step(30);
        ASSERT_NE(game.m_player, nullptr);
    }
    const play::TutorialRoute route{};
    play::Driver d;
};

// A player saw nine pairs do nothing: the steps go along the view, so the body
// turns until it faces about a quarter turn from it and no further; after E the
// next pairs turn it on.
TEST_F(Turning, PairsTurnTheBodyOnlyUntilESwingsTheViewBehindIt)
{
    const vector3df start = heading();
    EXPECT_GT(view().dotProduct(start), 0.95f) << "the room starts with the view behind the body";
    pair(d);
    pair(d);
    const float twoPairs = turnedFrom(start);
    EXPECT_GT(twoPairs, 30.f) << "two pairs turn the body";
    pair(d);
    pair(d);
    EXPECT_LT(turnedFrom(start), 90.f) << "it faces no more than a quarter turn from the view";
    EXPECT_LT(std::fabs(turnedFrom(start) - twoPairs), 10.f) << "two more pairs turn it no further";

    pressE(d);
    EXPECT_GT(view().dotProduct(heading()), 0.95f) << "E brings the view behind the body";
    const float before = turnedFrom(start);
    pair(d);
    EXPECT_GT(turnedFrom(start), before + 20.f) << "with the view behind, the next pair turns it on";
}

// The left foot stepped sideways across the right turns the body half round to
// face the camera; E brings the view behind it, and arms mode keeps that view
// (the hand is in front of the body, where the view looks).
TEST_F(Turning, AFootSteppedAcrossTheOtherTurnsTheBodyHalfRound)
{
    const vector3df start = heading();
    footstep(d, play::LEFT, 20, 0);
    EXPECT_GT(turnedFrom(start), 120.f) << "the body faces the camera";
    EXPECT_LT(view().dotProduct(heading()), 0.f);

    pressE(d);
    EXPECT_GT(view().dotProduct(heading()), 0.95f) << "E brings the view behind the body";
    const vector3df behind = view();
    play::Moves m(d);
    ASSERT_TRUE(m.enterArmsMode());
    d.step(60);
    EXPECT_GT(view().dotProduct(behind), 0.9f) << "Space keeps the view E gave";
    vector3df reach = m.hand() - m.torso();
    reach.Y = 0;
    EXPECT_GT(reach.normalize().dotProduct(behind), 0.f) << "the hand is on the side the view looks to";
}

// Turned half round, the body needs E's swing to end before Space: pressed a
// second after E, Space takes the halfway view as the hand's forward, and mouse
// up sends the hand across the body instead of ahead of it.
TEST_F(Turning, SpaceTakesTheViewWhereEsSwingHasGot)
{
    const struct {
        const char* name;
        int afterE;      // steps between E and Space
        bool viewBehind; // the view behind the body when arms mode begins
    } cases[] = {{"a second after E", 60, false}, {"once the view is round", 150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
        d.step(30);
        const vector3df start = heading();
        for (int i = 0; i < 3; ++i)
            footstep(d, play::RIGHT, -20, 0);
        ASSERT_GT(turnedFrom(start), 150.f) << "the right foot stepped across turns the body half round";
        d.tapKey(KEY_KEY_E);
        d.step(c.afterE);
        play::Moves m(d);
        ASSERT_TRUE(m.enterArmsMode());
        d.step(60);
        EXPECT_EQ(view().dotProduct(heading()) > 0.9f, c.viewBehind);
        const vector3df before = m.hand();
        for (int i = 0; i < 20; ++i) {
            d.moveMouse(0, -12);
            d.step();
        }
        d.step(20);
        vector3df moved = m.hand() - before;
        moved.Y = 0;
        const float ahead = moved.normalize().dotProduct(heading());
        if (c.viewBehind)
            EXPECT_GT(ahead, 0.8f) << "mouse up moves the hand ahead of the body";
        else
            EXPECT_LT(ahead, 0.5f) << "mouse up moves the hand across the body";
    }
}

} // namespace
