// The hand's guidance trigger: which objects become grab candidates and which are
// marked suspicious, directly and through the kit's trigger report.
#include "TriggerPhysicsFixture.h"
#include "levels/PhysicsObject.h"
#include "triggers/GuidanceTrigger.h"
#include "TestUtil.h"

using namespace irr;

namespace {

// A physics object whose suspicion window is open until it is read.
class WatchedObject : public PhysicsObject {
public:
    // Uses a null parent and id -1; the hand only needs the type and flags.
    explicit WatchedObject(scene::ISceneManager* smgr) : PhysicsObject(nullptr, smgr, -1) {}
    bool isStatic() override { return PhysicsObject::isStatic(); }
    // Hands out the amount once, then 0, and closes the window. The test reads windowOpen to learn
    // whether the trigger asked.
    float getSuspAmount() override
    {
        float give = windowOpen ? amount : 0.f;
        windowOpen = false;
        return give;
    }
    // Both are no-ops, so contacts and removal do not change the object under test.
    void onCollision(int, float) override {}
    void queueRemoval() override {}
    float amount = 0.f;
    bool windowOpen = true;
};

// Each test gets a fresh hand at the origin with id -555. Objects made through object() are
// dropped in TearDown, after the hand.
class Guidance : public triggertest::PhysicsFixture {
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        hand = new GuidanceTrigger(core::vector3df(0, 0, 0), nullptr, smgr, -555);
    }
    void TearDown() override
    {
        hand->drop();
        for (WatchedObject* o : objects)
            o->drop();
        PhysicsFixture::TearDown();
    }
    // Sets grabbability on the PhysicsObject base, staticness on the body description and the
    // one-time suspicion amount. The object is recorded so TearDown drops it.
    WatchedObject* object(bool grabbable, float suspicion, bool isStatic = false)
    {
        WatchedObject* o = new WatchedObject(smgr);
        o->PhysicsObject::m_isGrabable = grabbable;
        o->m_bodyDesc->m_isStatic = isStatic;
        o->amount = suspicion;
        objects.push_back(o);
        return o;
    }
    // A linear search, because the node lists are only walked here.
    static bool holds(const TriggerObject::NodeList& list, scene::ISceneNode* node)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == node)
                return true;
        return false;
    }

    GuidanceTrigger* hand = nullptr;
    std::vector<WatchedObject*> objects;
};

// Grabbable dynamic objects become candidates, and a positive amount makes an object a suspect and
// sets m_isSuspicious. A static object is skipped before its amount is read.
TEST_F(Guidance, SortsObjectsIntoCandidatesAndSuspects)
{
    const struct {
        bool grabbable;
        float suspicion;
        bool isStatic;
        bool candidate, suspicious;
    } cases[] = {
        {true, 0.f, false, true, false},
        {false, 5.f, false, false, true},
        {true, 5.f, false, true, true},
        {false, 0.f, false, false, false},
        {true, 5.f, true, false, false}, // static objects are never looked at
    };
    for (const auto& c : cases) {
        WatchedObject* o = object(c.grabbable, c.suspicion, c.isStatic);
        hand->AddAsCollided(o);
        EXPECT_EQ(c.candidate, holds(hand->m_collidedNodes, o)) << c.grabbable << c.suspicion << c.isStatic;
        EXPECT_EQ(c.suspicious, holds(hand->m_suspiciousObjects, o)) << c.grabbable << c.suspicion;
        EXPECT_EQ(c.suspicious, o->m_isSuspicious);
        // A static object's window is not even asked.
        EXPECT_EQ(!c.isStatic, !o->windowOpen);
    }

    // Other node types and null change nothing.
    phystest::StandInNode door(ADVANCED_PHYSICS_OBJECT_ID);
    // This node only claims the physics-object type without being a WatchedObject. The lists must
    // not grow for it, nor for the other node type or null.
    phystest::StandInNode fakeObject(PHYSICS_OBJECT_ID);
    size_t candidates = hand->m_collidedNodes.size(), suspects = hand->m_suspiciousObjects.size();
    hand->AddAsCollided(&door);
    hand->AddAsCollided(&fakeObject);
    hand->AddAsCollided(nullptr);
    hand->RemoveAsCollided(nullptr);
    hand->RemoveAsCollided(&door);
    EXPECT_EQ(candidates, hand->m_collidedNodes.size());
    EXPECT_EQ(suspects, hand->m_suspiciousObjects.size());
    EXPECT_EQ(GUIDE_OBJECT_ID, hand->getType());
}

// A second add of a candidate is ignored. Leaving clears m_isInRange and both list entries but
// keeps the mark. Re-entering reads a window that is already closed (amount 0), so the object is a
// candidate again but is not listed.
TEST_F(Guidance, LeavingDropsTheRangeButKeepsTheMark)
{
    WatchedObject* o = object(true, 5.f);
    hand->AddAsCollided(o);
    hand->AddAsCollided(o); // already a candidate: ignored, window not read again
    EXPECT_EQ(1u, hand->m_collidedNodes.size());
    EXPECT_EQ(1u, hand->m_suspiciousObjects.size());
    o->m_isInRange = true; // the arms set it
    hand->RemoveAsCollided(o);
    EXPECT_FALSE(o->m_isInRange);
    EXPECT_TRUE(o->m_isSuspicious);
    EXPECT_TRUE(hand->m_collidedNodes.empty());
    EXPECT_TRUE(hand->m_suspiciousObjects.empty());

    // Back within its window: a candidate again, but not listed as suspicious.
    hand->AddAsCollided(o);
    EXPECT_TRUE(holds(hand->m_collidedNodes, o));
    EXPECT_TRUE(hand->m_suspiciousObjects.empty());
}

TEST_F(Guidance, HandBoxFollowsTheHandAndHearsTheReport)
{
    // The actor's userData points back at the hand, so a trigger report can find the hand again.
    ASSERT_NE(nullptr, hand->m_actor);
    EXPECT_EQ(static_cast<scene::ISceneNode*>(hand), hand->m_actor->userData);
    NxShape* const* shapes = hand->m_actor->getShapes();
    for (NxU32 i = 0; i < hand->m_actor->getNbShapes(); ++i)
        if (shapes[i]->isTrigger())
            EXPECT_FLOAT_EQ(2.f, shapes[i]->getDimensions().x);

    WatchedObject* cup = object(true, 3.f);
    // A dynamic box sits at x = 10 with userData set to the cup, so a report on it maps to the
    // cup. The hand starts at the origin and does not reach it.
    NxActor* body = pm->CreateBox(NxVec3(10, -0.2f, 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f);
    body->setGroup(ACTOR_GROUP_DYNAMIC);
    body->userData = static_cast<scene::ISceneNode*>(cup);
    frame();
    EXPECT_TRUE(hand->m_collidedNodes.empty());

    // The hand reaches the cup.
    for (int i = 0; i < 3; ++i) {
        hand->updatePosition(NxVec3(10, 0, 0));
        frame();
    }
    EXPECT_TRUE(holds(hand->m_collidedNodes, cup));
    EXPECT_TRUE(holds(hand->m_suspiciousObjects, cup));
    EXPECT_TRUE(cup->m_isSuspicious);

    // And moves away again.
    for (int i = 0; i < 3; ++i) {
        hand->updatePosition(NxVec3(-10, 0, 0));
        frame();
    }
    EXPECT_TRUE(hand->m_collidedNodes.empty());
    EXPECT_TRUE(hand->m_suspiciousObjects.empty());
    EXPECT_TRUE(cup->m_isSuspicious);
}

// With no physics manager the hand builds no actor, and updatePosition must still return. The
// manager is restored for TearDown.
TEST_F(Guidance, WithoutPhysicsTheHandHasNoBox)
{
    game.m_physicsManager = nullptr;
    GuidanceTrigger* bare = new GuidanceTrigger(core::vector3df(1, 2, 3), nullptr, smgr, -555);
    EXPECT_EQ(nullptr, bare->m_actor);
    bare->updatePosition(NxVec3(0, 0, 0));
    bare->drop();
    game.m_physicsManager = pm;
}

} // namespace
