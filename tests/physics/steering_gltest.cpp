// The hand follows the mouse however often the mouse reports. A hand moving a
// mouse slowly, or a pointer driven by a tool, reports a move every few frames
// with still frames between; a player holding the tutorial crate sent moves a
// twentieth of a second apart and saw it "hardly move" sideways.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/PhysicsObject.h"

#include <gtest/gtest.h>
#include <string>

using namespace irr;
using core::vector3df;

namespace {

TEST(Steering, AHeldCrateFollowsAMouseMovedInShortBursts)
{
    const play::TutorialRoute route;
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
    play::Moves m(d);
    PhysicsObject* crate = d.object(route.crate);
    ASSERT_NE(crate, nullptr);
    d.step(60);
    ASSERT_TRUE(m.enterArmsMode());
    ASSERT_TRUE(m.handTo(crate->getAbsolutePosition(), 1.5f));
    ASSERT_TRUE(m.grab());
    d.release(play::LEFT);
    d.step(30);
    ASSERT_EQ(m.heldObject(), crate);

    // Frames between two moves of 20 pixels: every frame, every 0.05 s, and
    // every 0.1 and 0.17 s (a slow hand, or a busy machine).
    for (const int gap : {1, 3, 6, 10}) {
        SCOPED_TRACE("a move every " + std::to_string(gap) + " frames");
        for (const int way : {1, -1}) {
            const vector3df from = m.hand();
            for (int i = 0; i < 15; ++i) {
                d.moveMouse(20 * way, 0);
                d.step(gap);
            }
            d.step(30);
            EXPECT_GT(play::flat(m.hand() - from).getLength(), 1.f) << "300 pixels carry the hand a unit or more";
            EXPECT_EQ(m.heldObject(), crate);
        }
    }
}

} // namespace
