// The five joint functions: each settles within the limits it sets.
#include "PhysicsTestUtil.h"

#include "physics/CollisionReport.h"
#include "physics/Joints.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace phystest;

namespace {

const float kDeg = 180.f / 3.14159265f;

class JointTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        scene()->setGravity(NxVec3(0, 0, 0));
        // Parent fixed at the origin, child beside it along the joint axis x.
        parent = pm->CreateBox(NxVec3(0, -0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 0.f);
        child = pm->CreateBox(NxVec3(1.5f, -0.5f, 0), NxVec3(1.f, 0.5f, 0.5f), 1.f);
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(child, nullptr);
    }

    // Twist about the joint axis x and swing away from it, in degrees.
    void angles(float& twist, float& swing) const
    {
        NxQuat q = child->getGlobalOrientationQuat();
        twist = std::fabs(2.f * std::atan2(q.x, q.w)) * kDeg;
        if (twist > 180.f)
            twist = 360.f - twist;
        NxVec3 x = q.rot(NxVec3(1, 0, 0));
        swing = std::acos(std::clamp(x.x, -1.f, 1.f)) * kDeg;
    }

    struct Drive {
        float peakTwist = 0, peakSwing = 0;       // while pushed
        float settledTwist = 0, settledSwing = 0; // mean of the last pushed frames
        float leastTwist = 180, leastSwing = 180; // after letting go
    };
    // Pushes for a second, then lets go for one.
    Drive drive(const NxVec3& torque)
    {
        Drive d;
        const int frames = 60, settle = 15;
        for (int i = 0; i < frames; ++i) {
            child->addTorque(torque);
            frame(17);
            float t, s;
            angles(t, s);
            d.peakTwist = std::max(d.peakTwist, t);
            d.peakSwing = std::max(d.peakSwing, s);
            if (i >= frames - settle) {
                d.settledTwist += t / settle;
                d.settledSwing += s / settle;
            }
        }
        for (int i = 0; i < 60; ++i) {
            frame(17);
            float t, s;
            angles(t, s);
            d.leastTwist = std::min(d.leastTwist, t);
            d.leastSwing = std::min(d.leastSwing, s);
        }
        return d;
    }

    NxActor* parent = nullptr;
    NxActor* child = nullptr;
};

struct SphericalCase {
    const char* name;
    NxJoint* (*make)(NxActor*, NxActor*, const NxVec3&, const NxVec3&);
    float twistLimit; // degrees, 0: the twist is not tested
    float swingLimit; // degrees, 0: swing is free
    float tolerance;  // degrees beyond the limit
    float twistTorque; // enough to reach the twist limit against the joint's spring
};

TEST_F(JointTest, SphericalJointsHoldTheirLimits)
{
    const SphericalCase cases[] = {
        {"cloth", &CreateClothSphericalJoint, 4.5f, 45.f, 4.f, 20.f}, // soft limits
        {"rope", &CreateRopeSphericalJoint, 18.f, 0.f, 3.f, 20.f},
        {"grab", &CreateGrabSphericalJoint, 18.f, 54.f, 4.5f, 170.f}, // held firmly at its anchor, a touch softer in twist
    };
    for (const SphericalCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {
            child->setGlobalPose(NxMat34(NxMat33(), NxVec3(1.5f, -0.5f, 0)));
            child->setLinearVelocity(NxVec3(0, 0, 0));
            child->setAngularVelocity(NxVec3(0, 0, 0));
            NxJoint* j = c.make(parent, child, NxVec3(0.5f, -0.5f, 0), NxVec3(1, 0, 0));
            ASSERT_NE(j, nullptr);
            if (pass == 0) {
                Drive d = drive(NxVec3(c.twistTorque, 0, 0));
                EXPECT_GT(d.settledTwist, c.twistLimit * 0.5f);
                EXPECT_LT(d.settledTwist, c.twistLimit + c.tolerance);
                // Limits act once passed: the first arrival may overshoot a little.
                EXPECT_LT(d.peakTwist, c.twistLimit + 8.f);
                if (std::string(c.name) == "grab")
                    EXPECT_LT(d.leastTwist, 3.f); // the twist spring pulls it back through the middle
            } else {
                Drive d = drive(NxVec3(0, 0, 30));
                if (c.swingLimit > 0) {
                    EXPECT_GT(d.settledSwing, c.swingLimit * 0.5f);
                    EXPECT_LT(d.settledSwing, c.swingLimit + c.tolerance);
                    EXPECT_LT(d.peakSwing, c.swingLimit + 8.f);
                } else {
                    EXPECT_GT(d.peakSwing, 60.f); // free
                }
            }
            // The ball stays on its anchor.
            EXPECT_NEAR(j->getGlobalAnchor().distance(NxVec3(0.5f, -0.5f, 0)), 0.f, 0.05f);
            scene()->releaseJoint(*j);
        }
    }
}

TEST_F(JointTest, HingeTurnsOnlyAboutItsAxis)
{
    NxJoint* j = CreateRevoluteJoint(parent, child, NxVec3(0.5f, -0.5f, 0), NxVec3(0, 1, 0), false);
    ASSERT_NE(j, nullptr);
    for (int i = 0; i < 60; ++i) {
        child->addForceAtLocalPos(NxVec3(0, 5, 10), NxVec3(2.5f, 0, 0));
        frame(17);
    }
    NxQuat q = child->getGlobalOrientationQuat();
    NxVec3 up = q.rot(NxVec3(0, 1, 0));
    EXPECT_GT(std::fabs(2 * std::atan2(q.y, q.w)) * kDeg, 30.f); // it turned about y
    EXPECT_LT(std::acos(std::clamp(up.y, -1.f, 1.f)) * kDeg, 2.f);  // and only about y
    EXPECT_NEAR(j->getGlobalAnchor().distance(NxVec3(0.5f, -0.5f, 0)), 0.f, 0.05f);
}

TEST_F(JointTest, FixedJointHoldsUnderLoad)
{
    scene()->setGravity(NxVec3(0, -18.8f, 0));
    NxJoint* j = CreateFixedJoint(parent, child, NxVec3(0.5f, -0.5f, 0), NxVec3(1, 0, 0));
    ASSERT_NE(j, nullptr);
    for (int i = 0; i < 120; ++i)
        frame(17);
    EXPECT_NEAR(child->getGlobalPosition().distance(NxVec3(1.5f, -0.5f, 0)), 0.f, 0.05f);
    float twist, swing;
    angles(twist, swing);
    EXPECT_LT(swing, 2.f);
}

// Counts the starts of touch the kit reports.
class TouchCounter : public NxUserContactReport {
public:
    void onContactNotify(NxContactPair&, NxU32) override { ++touches; }
    int touches = 0;
};

TEST_F(JointTest, JointCollisionFollowsItsFlags)
{
    // Two overlapping boxes whose touches are reported.
    NxActor* a = pm->CreateBox(NxVec3(5, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    NxActor* b = pm->CreateBox(NxVec3(5.5f, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    a->setGroup(ACTOR_GROUP_DYNAMIC);
    b->setGroup(ACTOR_GROUP_DYNAMIC);
    TouchCounter counter;
    scene()->setUserContactReport(&counter);

    // A hinge made with collide false keeps them from touching at all.
    NxJoint* hinge = CreateRevoluteJoint(a, b, NxVec3(5.25f, 0, 0), NxVec3(0, 1, 0), false);
    ASSERT_NE(hinge, nullptr);
    frame(17);
    EXPECT_EQ(counter.touches, 0);
    EXPECT_LT(a->getLinearVelocity().magnitude() + b->getLinearVelocity().magnitude(), 0.05f);
    scene()->releaseJoint(*hinge);

    // A fixed joint always lets them collide.
    NxJoint* fixed = CreateFixedJoint(a, b, NxVec3(5.25f, 0, 0), NxVec3(1, 0, 0));
    ASSERT_NE(fixed, nullptr);
    frame(17);
    EXPECT_EQ(counter.touches, 1);
    scene()->setUserContactReport(pm->m_pCollisionReport);
}

TEST_F(JointTest, BodiesJoinedWhileTouchingStopTouching)
{
    // Two boxes side by side, face to face, at rest: the step finds their touch.
    NxActor* a = pm->CreateBox(NxVec3(5, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    NxActor* b = pm->CreateBox(NxVec3(6, 0, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    frame(17);
    // Joined at the top of the faces, as the hand takes what it touches: the
    // lower box turns into the other, as a joint without collision lets it.
    // Bullet kept the touch as it was found and it held the box off.
    ASSERT_NE(CreateGrabSphericalJoint(a, b, NxVec3(5.5f, 0.5f, 0), NxVec3(0, 1, 0)), nullptr);
    b->setAngularVelocity(NxVec3(0, 0, -2));
    for (int i = 0; i < 10; ++i)
        frame(17);
    const float turned = std::acos(std::clamp(b->getGlobalOrientationQuat().rot(NxVec3(0, 1, 0)).y, -1.f, 1.f)) * kDeg;
    EXPECT_GT(turned, 10.f);
    EXPECT_LT(b->getGlobalPosition().x, 6.f) << "its lower half went into the other box";
}

TEST_F(JointTest, ReleasingABodyTakesItsJointsAlong)
{
    NxActor* other = pm->CreateBox(NxVec3(4, -0.5f, 0), NxVec3(0.5f, 0.5f, 0.5f), 1.f);
    NxJoint* j1 = CreateClothSphericalJoint(parent, child, NxVec3(0.5f, -0.5f, 0), NxVec3(1, 0, 0));
    NxJoint* j2 = CreateGrabSphericalJoint(child, other, NxVec3(3.f, -0.5f, 0), NxVec3(1, 0, 0));
    ASSERT_NE(j1, nullptr);
    ASSERT_NE(j2, nullptr);
    EXPECT_EQ(scene()->getNbJoints(), 2u);
    scene()->releaseActor(*child);
    EXPECT_EQ(scene()->getNbJoints(), 0u);
    EXPECT_FALSE(j1->isAlive());
    EXPECT_FALSE(j2->isAlive());
    scene()->releaseJoint(*j1); // the owner's own release afterwards does nothing
    other->addForce(NxVec3(10, 0, 0));
    frame(17);
    EXPECT_GT(other->getLinearVelocity().x, 0.f);
    // Joining to a released body is refused.
    EXPECT_EQ(CreateFixedJoint(parent, child, NxVec3(0, 0, 0), NxVec3(1, 0, 0)), nullptr);
}

} // namespace

// Chains of very light links loaded as the player's limbs are in play. Joints
// that ask to be projected (held joints) keep a chain together; the same chain
// on plain ball joints gives way.
TEST_F(JointTest, HeldChainsOfLightLinksKeepTogetherUnderLoad)
{
    scene()->setGravity(THE_GRAVITY);
    // A rope leg: sixteen links of 0.01 all anchored at one point, between a
    // fixed foot and a torso-like box pulled up by the upright pull (200 / 2.2).
    auto ropeStretch = [&](bool held, float x) {
        const NxVec3 at(x, 0, 0);
        NxActor* base = pm->CreateBox(at - NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 0.f);
        NxActor* previous = base;
        for (int i = 0; i < 16; ++i) {
            NxActor* link = CreateCapsule(at, 0.055f, 0.11f, 10.f);
            link->setMass(0.01f);
            if (held) {
                CreateRopeSphericalJoint(previous, link, at, NxVec3(0, 1, 0));
            } else {
                NxSphericalJointDesc d;
                d.actor[0] = previous;
                d.actor[1] = link;
                d.setGlobalAnchor(at);
                d.setGlobalAxis(NxVec3(0, 1, 0));
                scene()->createJoint(d);
            }
            previous = link;
        }
        NxActor* box = pm->CreateBox(at + NxVec3(0, 1, 0), NxVec3(0.5f, 0.5f, 0.5f), 0.1f);
        box->setLinearDamping(3.f); // as the torso
        CreateClothSphericalJoint(box, previous, at, NxVec3(0, 1, 0));
        float most = 0.f;
        for (int i = 0; i < 180; ++i) {
            box->addForce(NxVec3(0, 200.f / 2.2f, 0));
            frame();
            if (i >= 60)
                most = std::max(most, box->getGlobalPosition().y - 1.f);
        }
        return most;
    };
    // An arm: ten links of 0.028 a quarter apart hanging from a fixed shoulder,
    // then four of 0.54 (the long arm's hand) and a held object of 0.5.
    auto armGap = [&](float x) {
        const NxVec3 shoulder(x, 10, 0);
        NxActor* previous = pm->CreateBox(shoulder, NxVec3(0.1f, 0.1f, 0.1f), 0.f);
        std::vector<NxActor*> links;
        for (int i = 0; i < 15; ++i) {
            const NxVec3 at = shoulder - NxVec3(0, 0.25f * float(i + 1), 0);
            NxActor* link = CreateCapsule(at, 0.07f, 0.094f, 100.f);
            link->setMass(i < 10 ? 0.028f : (i < 14 ? 0.54f : 0.5f));
            link->setLinearDamping(1.f);
            CreateClothSphericalJoint(previous, link, at, NxVec3(0, 1, 0));
            links.push_back(link);
            previous = link;
        }
        float worst = 0.f;
        for (int i = 0; i < 120; ++i) {
            frame();
            for (size_t k = 1; k < links.size(); ++k)
                worst = std::max(worst, std::fabs(links[k]->getGlobalPosition().distance(
                                                      links[k - 1]->getGlobalPosition()) - 0.25f));
        }
        return worst;
    };
    const float held = ropeStretch(true, 10.f);
    const float loose = ropeStretch(false, 20.f);
    EXPECT_LT(held, 0.6f) << "the held rope keeps the torso near its rest height";
    EXPECT_GT(loose, 1.f) << "the plain rope gives way";
    EXPECT_LT(armGap(30.f), 0.05f) << "the arm's links stay a quarter apart";
}
