// Contact and trigger reports, from the kit's manifolds to the game's nodes.
#include "PhysicsTestUtil.h"

#include "physics/CollisionReport.h"

#include <cmath>

using namespace phystest;
using irr::core::vector3df;

namespace {

// Counts what the kit reports and hands it on to the game's report.
class CountingReport : public NxUserContactReport {
public:
    // Records what the kit delivered before forwarding the same pair and events to the game's
    // report, so each test can check both the raw callback and the game's reaction to that one
    // call.
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        ++calls;
        lastEvents = events;
        lastForce = pair.sumNormalForce;
        lastPoints = pair.nbPoints;
        real.onContactNotify(pair, events);
    }
    // The game's own contact handling; the counting wrapper only observes and delegates to it.
    CollisionReport real;
    int calls = 0;
    NxU32 lastEvents = 0;
    NxVec3 lastForce;
    NxU32 lastPoints = 0;
};

class ReportTest : public ManagerFixture {
protected:
    // Creates a box through the manager, then sets the group, which decides whether the pair
    // raises a report, and stores the game node in userData, which the report uses to map the
    // actor back to a node.
    NxActor* box(const NxVec3& bottom, const NxVec3& half, float mass, NxActorGroup group,
                 irr::scene::ISceneNode* node)
    {
        NxActor* a = pm->CreateBox(bottom, half, mass);
        a->setGroup(group);
        a->userData = node;
        return a;
    }
};

TEST_F(ReportTest, BoxDroppedOnAFootTouchesOnceWithAForce)
{
    // Zero restitution keeps the dropped box from bouncing; a bounce would touch again and raise a
    // second start-touch call.
    scene()->getMaterialFromIndex(0)->setRestitution(0.f);
    CountingReport counting;
    scene()->setUserContactReport(&counting);
    BodyStandIn body;
    LegsStandIn legs;
    legs.m_body = &body;
    ObjectStandIn object;
    object.m_isTripHazard = true;
    NxActor* foot = box(NxVec3(0, 0, 0), NxVec3(0.5f, 0.2f, 0.5f), 0.f, ACTOR_GROUP_FOOT, &legs);
    NxActor* dropped = box(NxVec3(0, 0.7f, 0), NxVec3(0.3f, 0.3f, 0.3f), 2.f, ACTOR_GROUP_DYNAMIC, &object);
    object.m_actor = dropped;
    for (int i = 0; i < 90; ++i)
        frame(17);
    EXPECT_NEAR(dropped->getGlobalPosition().y, 0.4f, 0.03f); // resting on the foot
    // The single call carries both the start-touch and the force flags, and resting on the foot
    // afterwards raises no further call.
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(counting.lastEvents, NxU32(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES));
    // The bound works out to 2 × 18.8 × 0.5 = 18.8.
    EXPECT_GT(counting.lastForce.magnitude(), 2.f * 18.8f * 0.5f);
    EXPECT_GT(counting.lastPoints, 0u);
    // The game's report: suspicion, the foot sound, the object's sound, a trip along -N.
    EXPECT_EQ(body.suspicion.calls, 1);
    EXPECT_EQ(body.suspicion.level, 5.f);
    EXPECT_EQ(legs.footSounds, 1);
    ASSERT_EQ(object.sounds.size(), 1u);
    EXPECT_EQ(object.sounds[0].material, 1);
    ASSERT_EQ(legs.trips.size(), 1u);
    EXPECT_GT(legs.trips[0].magnitude(), 0.f);
    EXPECT_EQ(legs.tripObject, dropped);
    EXPECT_EQ(legs.tripFoot, foot);
}

// Two default-group boxes collide and rest, yet the kit never calls the report, because only
// flagged group pairs are reported.
TEST_F(ReportTest, PairsWithoutReportFlagsReportNothing)
{
    CountingReport counting;
    scene()->setUserContactReport(&counting);
    ObjectStandIn a, b;
    box(NxVec3(0, 0, 0), NxVec3(2, 0.2f, 2), 0.f, ACTOR_GROUP_DEFAULT, &a);
    box(NxVec3(0, 0.6f, 0), NxVec3(0.3f, 0.3f, 0.3f), 1.f, ACTOR_GROUP_DEFAULT, &b);
    for (int i = 0; i < 30; ++i)
        frame(17);
    EXPECT_EQ(counting.calls, 0);
}

// Direct calls of the game's contact report with real actors.
class ContactCases : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        previousPlayer = game.m_player;
        game.m_player = &player;
        arms.m_body = &armsBody;
        legs.m_body = &legsBody;
        armActor = box(NxVec3(0, 0, 0), NxVec3(0.1f, 0.1f, 0.1f), 1.f, ACTOR_GROUP_ARM_EXTENSION, &arms);
        // The arm's speed of 3 gives the speedSquared of 9 expected for sounds the arm causes.
        armActor->setLinearVelocity(NxVec3(3, 0, 0));
        footActor = box(NxVec3(5, 0, 0), NxVec3(0.1f, 0.1f, 0.1f), 1.f, ACTOR_GROUP_FOOT, &legs);
        // The foot's speed of 2 gives the speedSquared of 4 expected in the foot cases.
        footActor->setLinearVelocity(NxVec3(0, 2, 0));
        objectActor = box(NxVec3(10, 0, 0), NxVec3(0.3f, 0.3f, 0.3f), 2.f, ACTOR_GROUP_DYNAMIC, &object);
        object.m_actor = objectActor;
    }
    void TearDown() override
    {
        game.m_player = previousPlayer;
        ReportTest::TearDown();
    }
    // Builds a contact pair by hand and calls the game's report directly with start-touch only, no
    // forces flag. The points vector is a by-value parameter, so its data stays valid until the
    // call returns; an empty list leaves the pointer null.
    void report(NxActor* a, NxActor* b, const NxVec3& force = NxVec3(), std::vector<NxVec3> points = {})
    {
        NxContactPair pair;
        pair.actors[0] = a;
        pair.actors[1] = b;
        pair.sumNormalForce = force;
        pair.points = points.empty() ? nullptr : points.data();
        pair.nbPoints = NxU32(points.size());
        report_.onContactNotify(pair, NX_NOTIFY_ON_START_TOUCH);
    }

    CollisionReport report_;
    ITideBodyNode* previousPlayer = nullptr;
    BodyStandIn player, armsBody, legsBody;
    ArmsStandIn arms;
    LegsStandIn legs;
    ObjectStandIn object;
    NxActor* armActor = nullptr;
    NxActor* footActor = nullptr;
    NxActor* objectActor = nullptr;
};

TEST_F(ContactCases, ArmStrikeRaisesThePlayersSuspicionInEitherOrder)
{
    // With a static object no sound is made, so only the suspicion path is exercised.
    object.m_static = true;
    for (int order = 0; order < 2; ++order) {
        if (order == 0)
            report(armActor, objectActor);
        else
            report(objectActor, armActor);
        // Each arm strike adds 5 to the player's suspicion, whichever actor comes first in the
        // pair: 5 after the first report, 10 after the second.
        EXPECT_EQ(player.suspicion.level, 5.f * (order + 1));
        EXPECT_TRUE(object.sounds.empty()); // static: no sound
    }
    EXPECT_EQ(armsBody.suspicion.calls, 0);
}

TEST_F(ContactCases, GrabbingTouchesPrepareTheGrab)
{
    // With the grab button held, the arm's touch is handled as grab preparation rather than a
    // strike.
    arms.m_grabRequested = true;
    // Not grabbable: no suspicion at all, only the sound of a moving object.
    report(objectActor, armActor);
    EXPECT_EQ(player.suspicion.calls + armsBody.suspicion.calls, 0);
    ASSERT_EQ(object.sounds.size(), 1u);
    EXPECT_EQ(object.sounds[0].material, 1);
    // 9 is the arm's speed of 3, squared.
    EXPECT_NEAR(object.sounds[0].speedSquared, 9.f, 1e-3f);

    object.m_isGrabable = true;
    arms.target = objectActor;
    // Two points are given; the last, (4, 5, 6), is the one the arms keep.
    report(armActor, objectActor, NxVec3(), {NxVec3(1, 2, 3), NxVec3(4, 5, 6)});
    report(objectActor, armActor);
    EXPECT_EQ(armsBody.suspicion.calls, 2);
    EXPECT_EQ(player.suspicion.calls, 0);
    EXPECT_EQ(arms.m_contactPoint, NxVec3(4, 5, 6)); // the last point stays
    EXPECT_EQ(arms.m_touchedActor, objectActor);
    EXPECT_FLOAT_EQ(arms.m_touchedMass, 2.f);
    // The same arm segment was reported twice but appears once in the list.
    ASSERT_EQ(arms.m_contactSegments.size(), 1u); // listed once
    EXPECT_EQ(arms.m_contactSegments[0], armActor);
}

TEST_F(ContactCases, FootStrikes)
{
    struct Case {
        bool disappear, trip, isStatic;
        int removals;
        size_t trips, sounds;
    } cases[] = {
        {true, true, false, 1, 0, 1},   // vanishes and does not trip
        {false, true, false, 0, 1, 1},  // trips along -N
        {false, false, false, 0, 0, 1},
        {true, true, true, 0, 0, 0},    // static: suspicion and the foot sound only
    };
    for (const Case& c : cases) {
        ObjectStandIn o;
        o.m_disappearOnPlayerCollide = c.disappear;
        o.m_isTripHazard = c.trip;
        o.m_static = c.isStatic;
        objectActor->userData = static_cast<irr::scene::ISceneNode*>(&o);
        legs.trips.clear();
        int before = legs.footSounds;
        report(objectActor, footActor, NxVec3(0, 7, 0));
        EXPECT_EQ(o.removals, c.removals);
        EXPECT_EQ(legs.trips.size(), c.trips);
        EXPECT_EQ(o.sounds.size(), c.sounds);
        EXPECT_EQ(legs.footSounds, before + 1);
        // The trip is the contact force (0, 7, 0) negated.
        if (c.trips)
            EXPECT_EQ(legs.trips[0], NxVec3(0, -7, 0));
        if (c.sounds)
            EXPECT_NEAR(o.sounds[0].speedSquared, 4.f, 1e-3f);
    }
    // One suspicion call per case, static or not: four cases, four calls.
    EXPECT_EQ(legsBody.suspicion.calls, 4);
}

TEST_F(ContactCases, AHeldObjectTouchingTheBodyThatHoldsItIsNoBump)
{
    // Held still, the arm's segments and the feet touch what the hand holds
    // all the time: counted, a plate held in the middle of the room filled the
    // meter in a minute and a half.
    object.m_isGrabable = true;
    object.m_isGrabbed = true;
    // Covers an arm touch with the button up, with it down, and a foot touch, all while the object
    // is held.
    const struct {
        const char* name;
        bool grabbing;
        bool foot;
    } touches[] = {{"arm, button up", false, false}, {"arm, button down", true, false}, {"foot", false, true}};
    for (const auto& t : touches) {
        SCOPED_TRACE(t.name);
        arms.m_grabRequested = t.grabbing;
        const size_t sounds = object.sounds.size();
        report(t.foot ? footActor : armActor, objectActor);
        EXPECT_EQ(player.suspicion.calls + armsBody.suspicion.calls + legsBody.suspicion.calls, 0);
        EXPECT_EQ(object.sounds.size(), sounds + 1) << "it still knocks";
    }
    // Let go, the same touches count again.
    object.m_isGrabbed = false;
    arms.m_grabRequested = false;
    report(armActor, objectActor);
    report(footActor, objectActor);
    // Once released, the arm touch goes to the player's suspicion and the foot touch goes to the
    // legs' body, one call each.
    EXPECT_EQ(player.suspicion.calls, 1);
    EXPECT_EQ(legsBody.suspicion.calls, 1);
}

TEST_F(ContactCases, HeavierObjectSoundsWhicheverComesFirst)
{
    ObjectStandIn light, heavy;
    light.m_soundMaterial = 3;
    heavy.m_soundMaterial = 4;
    NxActor* a = box(NxVec3(20, 0, 0), NxVec3(0.3f, 0.3f, 0.3f), 2.f, ACTOR_GROUP_DYNAMIC, &light);
    NxActor* b = box(NxVec3(25, 0, 0), NxVec3(0.3f, 0.3f, 0.3f), 5.f, ACTOR_GROUP_DYNAMIC, &heavy);
    // The heavier box (mass 5) takes the sound in both orders, with the lighter one's material 3;
    // speedSquared is 0 because neither box was given a velocity.
    report(a, b);
    report(b, a);
    EXPECT_TRUE(light.sounds.empty());
    ASSERT_EQ(heavy.sounds.size(), 2u);
    EXPECT_EQ(heavy.sounds[0].material, 3);
    EXPECT_EQ(heavy.sounds[0].speedSquared, 0.f);
    // Against a static object the moving one sounds.
    heavy.m_static = true;
    report(a, b);
    EXPECT_EQ(light.sounds.size(), 1u);
}

TEST_F(ContactCases, ActorsWithoutNodesAndOtherPairsAreSkipped)
{
    // This actor has no userData node, so the pair cannot be mapped to game nodes.
    NxActor* bare = pm->CreateBox(NxVec3(30, 0, 0), NxVec3(1, 1, 1), 1.f);
    report(armActor, bare);
    report(armActor, footActor); // an arm against a foot
    report(nullptr, objectActor);
    EXPECT_EQ(player.suspicion.calls + armsBody.suspicion.calls + legsBody.suspicion.calls, 0);
    EXPECT_TRUE(object.sounds.empty());
}

// Trigger volumes.
class TriggerTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Without gravity the movers keep their height and speed, so crossings depend only on
        // their start and velocity.
        scene()->setGravity(NxVec3(0, 0, 0));
        trigger = pm->CreateTrigger(vector3df(0, 0, 0), vector3df(1, 1, 0.2f), vector3df(0, 0, 0), true);
        ASSERT_NE(trigger, nullptr);
        trigger->userData = static_cast<irr::scene::ISceneNode*>(&triggerNode);
        // A thin wall turned 45 degrees about y.
        trigger->setGlobalOrientationQuat(NxQuat(45.f, NxVec3(0, 1, 0)));
    }
    // A small box with a set velocity; the group parameter lets arm-extension and default actors
    // be tested too.
    NxActor* mover(const NxVec3& at, const NxVec3& velocity, irr::scene::ISceneNode* node,
                   NxActorGroup group = ACTOR_GROUP_DYNAMIC)
    {
        NxActor* a = box(at, NxVec3(0.1f, 0.1f, 0.1f), 1.f, group, node);
        a->setLinearVelocity(velocity);
        return a;
    }

    NxActor* trigger = nullptr;
    TriggerStandIn triggerNode;
};

TEST_F(TriggerTest, CrossingGivesEnterThenLeave)
{
    ObjectStandIn node;
    mover(NxVec3(-2, -0.1f, 0), NxVec3(3, 0, 0), &node);
    // Zero means not yet entered; storing i + 1 keeps an entry in the very first frame nonzero.
    size_t enteredAt = 0;
    for (int i = 0; i < 90; ++i) {
        frame(17);
        if (triggerNode.log.size() == 1 && !enteredAt)
            enteredAt = size_t(i) + 1;
    }
    ASSERT_EQ(triggerNode.log.size(), 2u);
    EXPECT_TRUE(triggerNode.log[0].entered);
    EXPECT_FALSE(triggerNode.log[1].entered);
    EXPECT_EQ(triggerNode.log[0].node, &node);
    EXPECT_EQ(triggerNode.log[1].node, &node);
    // Entered near the turned wall, about 2 m in: not at its wider bounding box.
    EXPECT_GT(enteredAt, 30u);
}

TEST_F(TriggerTest, PassingInsideTheBoundsButBesideTheTurnedBoxGivesNothing)
{
    // Parallel to the turned wall, half a metre off it: through the middle of
    // its bounding box, never touching the wall itself.
    NxQuat turn(45.f, NxVec3(0, 1, 0));
    NxVec3 along = turn.rot(NxVec3(1, 0, 0));
    // Both vectors use the trigger's own turn, so the path runs parallel to the wall at 0.5 m from
    // it.
    NxVec3 off = turn.rot(NxVec3(0, 0, 0.5f));
    ObjectStandIn node;
    NxActor* a = mover(off - along * 3.f + NxVec3(0, -0.1f, 0), along * 3.f, &node);
    bool passedCentre = false;
    for (int i = 0; i < 120; ++i) {
        frame(17);
        NxVec3 p = a->getGlobalPosition();
        // Confirms the path really crossed the area near the trigger's centre, so an empty log
        // means the wall itself was never touched.
        passedCentre = passedCentre || (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 0.5f);
    }
    EXPECT_TRUE(passedCentre);
    EXPECT_TRUE(triggerNode.log.empty());
}

TEST_F(TriggerTest, FastCrossingWithinOneFrameKeepsTheOrder)
{
    ObjectStandIn node;
    mover(NxVec3(-1, -0.1f, 0), NxVec3(15, 0, 0), &node);
    // 134 ms at 15 m/s is about 2 m, carrying the box from x = -1 through the trigger and out
    // within one call.
    frame(134); // one frame of 8 sub-steps: 2 m
    ASSERT_EQ(triggerNode.log.size(), 2u);
    EXPECT_TRUE(triggerNode.log[0].entered);
    EXPECT_FALSE(triggerNode.log[1].entered);
}

TEST_F(TriggerTest, ANodeWithTwoActorsEntersOnceAndLeavesOnce)
{
    ObjectStandIn node;
    mover(NxVec3(-2, -0.1f, 0), NxVec3(3, 0, 0), &node);
    mover(NxVec3(-2.3f, -0.1f, 0), NxVec3(3, 0, 0), &node);
    // Arm extension segments are ignored, and do not hide the arm's own entry.
    ArmsStandIn arms;
    // An arm-extension actor and a default actor share the arms node; only the default one should
    // produce events.
    mover(NxVec3(-2, -0.1f, 0.2f), NxVec3(3, 0, 0), &arms, ACTOR_GROUP_ARM_EXTENSION);
    mover(NxVec3(-2.3f, -0.1f, 0.2f), NxVec3(3, 0, 0), &arms, ACTOR_GROUP_DEFAULT);
    for (int i = 0; i < 90; ++i)
        frame(17);
    int nodeIn = 0, nodeOut = 0, armsIn = 0, armsOut = 0;
    for (const auto& e : triggerNode.log) {
        if (e.node == &node)
            (e.entered ? nodeIn : nodeOut)++;
        if (e.node == &arms)
            (e.entered ? armsIn : armsOut)++;
    }
    EXPECT_EQ(nodeIn, 1);
    EXPECT_EQ(nodeOut, 1);
    EXPECT_EQ(armsIn, 1);
    EXPECT_EQ(armsOut, 1);
}

TEST_F(TriggerTest, ReleasingAnActorInsideLeavesNoStaleState)
{
    ObjectStandIn node;
    NxActor* a = mover(NxVec3(-0.1f, -0.1f, 0), NxVec3(0, 0, 0), &node);
    frame(17);
    ASSERT_EQ(triggerNode.log.size(), 1u);
    // Releasing the actor while inside produces no leave event; the log stays at one entry.
    scene()->releaseActor(*a);
    frame(17);
    EXPECT_EQ(triggerNode.log.size(), 1u);
    // The same node entering again with a new actor is a new entry.
    mover(NxVec3(-0.1f, -0.1f, 0), NxVec3(0, 0, 0), &node);
    frame(17);
    EXPECT_EQ(triggerNode.log.size(), 2u);
}

} // namespace
