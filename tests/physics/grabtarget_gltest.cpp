// Which crate the hand takes in the tutorial, through the play driver's input
// alone: players who came up beside the stack saw a stack crate glow and feared
// the hand would never take the lone crate. The hand's box must let go of what
// the hand has left, and the crate under the hand must be the one that glows.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/PhysicsObject.h"
#include "physics/TideArms.h"
#include "triggers/GuidanceTrigger.h"

#include <gtest/gtest.h>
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

TEST(GrabTarget, TheHandLeavesTheStackAndTakesTheLoneCrateUnderIt)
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
    ASSERT_TRUE(m.handTo(low->getAbsolutePosition(), 2.2f));
    d.step(5);
    std::vector<std::string> near = candidateNames(arms);
    EXPECT_TRUE(listed(near, stackLow)) << "the hand at the stack has the stack's crates in reach";
    EXPECT_FALSE(listed(near, route.crate));
    ASSERT_TRUE(arms->m_target == low || arms->m_target == top);
    EXPECT_TRUE(arms->m_target->m_isInRange) << "the crate the hand would take glows";

    // Then to the lone crate: the stack's crates drop out of the hand's box.
    ASSERT_TRUE(m.handTo(crate->getAbsolutePosition(), 1.f));
    d.step(5);
    const std::vector<std::string> there = candidateNames(arms);
    EXPECT_TRUE(listed(there, route.crate));
    EXPECT_FALSE(listed(there, stackLow)) << "a crate the hand has left is no longer in reach";
    EXPECT_FALSE(listed(there, route.stackTop));
    EXPECT_EQ(arms->m_target, crate);
    EXPECT_TRUE(crate->m_isInRange);
    EXPECT_FALSE(low->m_isInRange || top->m_isInRange) << "only one crate glows";

    ASSERT_TRUE(m.grab()) << "holding the left button takes the glowing crate";
    EXPECT_EQ(m.heldObject(), crate);
}

} // namespace
