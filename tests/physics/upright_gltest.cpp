// The legs' upright pull coming back after it was off, as a player meets it in
// the kids' room: Q held and let go, and the wobbly play mat walked onto and
// off again. The torso rises again without being thrown.
#include "PlayDriver.h"
#include "PlayMoves.h"

#include "levels/PhysicsObject.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "triggers/TriggerObject.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace irr;
using core::vector3df;

namespace {

// The fastest any part of the body moves, and how fast the torso goes up.
struct Speeds {
    float torsoUp = 0.f;
    float anyPart = 0.f;
    float torsoHighest = -1e9f;

    void look(TideBody* body)
    {
        std::vector<NxActor*> parts{body->m_torsoActor, body->m_legs->m_leftFoot, body->m_legs->m_rightFoot};
        parts.insert(parts.end(), body->m_legs->m_leftRopeSegments.begin(), body->m_legs->m_leftRopeSegments.end());
        parts.insert(parts.end(), body->m_legs->m_rightRopeSegments.begin(), body->m_legs->m_rightRopeSegments.end());
        if (auto* arms = dynamic_cast<TideArms*>(body->m_arms)) {
            parts.insert(parts.end(), arms->m_leftSegments.begin(), arms->m_leftSegments.end());
            parts.insert(parts.end(), arms->m_rightSegments.begin(), arms->m_rightSegments.end());
        }
        for (NxActor* a : parts)
            if (a)
                anyPart = std::max(anyPart, a->getLinearVelocity().magnitude());
        torsoUp = std::max(torsoUp, body->m_torsoActor->getLinearVelocity().y);
        torsoHighest = std::max(torsoHighest, body->m_torsoActor->getGlobalPosition().y);
    }
};

TEST(UprightPull, ComesBackWithoutThrowingTheTorsoUp)
{
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.enterLevel("Content/Levels/L3KidsMain.irr"));
    play::Moves m(d);
    // The camera shows the doll for four and a half seconds while the legs wait.
    d.step(5 * 60);
    ASSERT_TRUE(m.legs()->m_canWalk);
    Speeds standing;
    d.watch([&] { standing.look(d.player()); });
    d.step(60);

    // Slumped on Q for three seconds: the torso sinks onto the feet.
    d.keyDown(KEY_KEY_Q);
    d.watch(nullptr);
    d.step(3 * 60);
    EXPECT_LT(m.torso().Y, standing.torsoHighest - 1.5f) << "the torso slumps while Q is held";
    d.keyUp(KEY_KEY_Q);
    Speeds slump;
    d.watch([&] { slump.look(d.player()); });
    d.step(2 * 60);
    d.watch(nullptr);
    EXPECT_GT(m.torso().Y, standing.torsoHighest - 0.6f) << "and stands up again once Q is let go";

    // Onto the wobbly mat, where the legs lose their pull, and off again.
    TriggerObject* mat = d.trigger("Wobbly mat");
    ASSERT_NE(mat, nullptr);
    Speeds limp;
    d.watch([&] { limp.look(d.player()); });
    // Straight there and back, every footstep the same whichever way the camera faced.
    ASSERT_TRUE(m.walkStraightTo({-6, 0, -6}, 1.f, 40));
    EXPECT_TRUE(mat->m_condMet) << "the feet are on the mat";
    d.step(2 * 60);
    ASSERT_TRUE(m.walkStraightTo({-6, 0, 1}, 1.f, 40));
    d.step(2 * 60);
    d.watch(nullptr);

    const struct {
        const char* name;
        const Speeds& seen;
    } cases[] = {{"after Q", slump}, {"off the mat", limp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Thrown, the torso went up at about 100 units a second and the arms
        // flailed at over 130; standing, the arms sway at up to about 17.
        EXPECT_LT(c.seen.torsoUp, 30.f);
        EXPECT_LT(c.seen.anyPart, 3.f * std::max(standing.anyPart, 15.f));
        EXPECT_LT(c.seen.torsoHighest, standing.torsoHighest + 1.f) << "the torso is not thrown above its standing height";
    }
}

}
