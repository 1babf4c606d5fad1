// Which crate the hand takes in the tutorial, through the play driver's input
// alone: a player who came up beside the stack saw its top crate glow, took it
// for the lone crate and carried it off. The stack's crates never glow; the
// crate under the hand must be the one that glows.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/PhysicsObject.h"
#include "physics/TideArms.h"
#include "triggers/GuidanceTrigger.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace irr;
using core::vector3df;

namespace {

std::vector<std::string> candidateNames(TideArms* arms)
{
    std::vector<std::string> names;
    for (scene::ISceneNode* node : arms->m_guideTrigger->m_collidedNodes)
        names.push_back(node->getName());
    return names;
}

bool listed(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

TEST(GrabTarget, AtTheStackNothingGlowsAndTheLoneCrateUnderTheHandIsTaken)
{
    const play::TutorialRoute route;
    const char* stackLow = "Crate low";
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
    play::Moves m(d);
    PhysicsObject* crate = d.object(route.crate);
    PhysicsObject* low = d.object(stackLow);
    PhysicsObject* top = d.object(route.stackTop);
    ASSERT_TRUE(crate && low && top);
    d.step(30);
    ASSERT_TRUE(m.enterArmsMode());
    TideArms* arms = m.arms();
    ASSERT_TRUE(arms && arms->m_guideTrigger);

    // Over to the stack first, as a player standing beside it does.
    const vector3df lowAt = low->getAbsolutePosition(), topAt = top->getAbsolutePosition();
    ASSERT_TRUE(m.handTo(lowAt, 2.2f));
    d.step(5);
    std::vector<std::string> near = candidateNames(arms);
    EXPECT_FALSE(listed(near, stackLow) || listed(near, route.stackTop)) << "the stack's crates are not to be taken";
    EXPECT_FALSE(listed(near, route.crate));
    EXPECT_FALSE(low->m_isInRange || top->m_isInRange) << "nothing glows at the stack";
    d.press(play::LEFT);
    d.step(60);
    d.release(play::LEFT);
    d.step(30);
    EXPECT_EQ(m.heldObject(), nullptr) << "the button takes nothing there";
    EXPECT_LT(lowAt.getDistanceFrom(low->getAbsolutePosition()) + topAt.getDistanceFrom(top->getAbsolutePosition()),
              0.01f)
        << "and the stack stands as it stood";

    // Then to the lone crate: it glows, and only it.
    ASSERT_TRUE(m.handTo(crate->getAbsolutePosition(), 1.f));
    d.step(5);
    const std::vector<std::string> there = candidateNames(arms);
    EXPECT_TRUE(listed(there, route.crate));
    EXPECT_EQ(arms->m_target, crate);
    EXPECT_TRUE(crate->m_isInRange);
    EXPECT_FALSE(low->m_isInRange || top->m_isInRange) << "only one crate glows";

    ASSERT_TRUE(m.grab()) << "holding the left button takes the glowing crate";
    EXPECT_EQ(m.heldObject(), crate);
}

TEST(GrabTarget, ACrateBesideTheStretchedOutHandGlowsAndIsTakenFromCloser)
{
    play::TutorialRoute route;
    // Where a player stood: the hand at the arm's end a little short of the
    // crate, close enough for the hand's box to hold it.
    route.reachFrom = 5.5f;
    const float stepCloserTo = 4.f;
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
    play::Moves m(d);
    PhysicsObject* crate = d.object(route.crate);
    ASSERT_TRUE(crate);
    d.step(30);
    ASSERT_TRUE(m.enterArmsMode());
    TideArms* arms = m.arms();
    ASSERT_TRUE(arms && arms->m_guideTrigger);

    m.handTo(crate->getAbsolutePosition(), 0.3f, 200); // stops at the arm's end
    d.step(5);
    ASSERT_TRUE(listed(candidateNames(arms), route.crate)) << "the crate is beside the hand";
    EXPECT_TRUE(crate->m_isInRange) << "nothing static between: it glows, though the hand falls short of it";
    // Holding the button pulls the hand on toward it, and the arm holds together.
    d.press(play::LEFT);
    float farthest = 0.f;
    for (int i = 0; i < 60; ++i) {
        d.step();
        farthest = std::max(farthest, arms->getRightArmTipPosition().distance(arms->getRightArmStartPosition()));
    }
    EXPECT_LT(farthest, 1.15f * arms->m_reach) << "the hand stays on the arm";
    d.release(play::LEFT);
    d.step();

    // A step closer, the button takes it.
    ASSERT_TRUE(m.enterFeetMode());
    ASSERT_TRUE(m.walkTo(crate->getAbsolutePosition(), stepCloserTo));
    ASSERT_TRUE(m.enterArmsMode());
    m.handTo(crate->getAbsolutePosition(), 1.f, 200);
    d.step(5);
    EXPECT_TRUE(crate->m_isInRange);
    ASSERT_TRUE(m.grab()) << "holding the left button takes the glowing crate";
    EXPECT_EQ(m.heldObject(), crate);
}

} // namespace
