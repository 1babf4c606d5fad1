// The collision conditions over the real physics kit: the player's parts and
// watched objects entering and leaving a trigger's volume.
#include "TriggerPhysicsFixture.h"
#include "levels/PhysicsObject.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <memory>

using namespace irr;
using core::vector3df;

namespace {

// The real physics fixture plus a Timer installed as the game's frame timer, ticking 1/60 s per
// step.
class VolumeConditions : public triggertest::PhysicsFixture {
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        timer.reset(new Timer(nullptr, 0.f, L"test"));
        timer->m_deltaTime = 1.f / 60.f;
        game.m_frameTimer = timer.get();
    }
    void TearDown() override
    {
        // The game's timer pointer is cleared before the base fixture drops the device and physics
        // kit.
        game.m_frameTimer = nullptr;
        PhysicsFixture::TearDown();
    }
    // A body named "Box" at the origin and an empty node named "Marker" at (5, 5, 5).
    NxActor* boxAndMarker(scene::ISceneNode*& marker)
    {
        // The body and its actor point at each other: mover() stores the node in the actor's
        // userData, and the next lines store the actor in the node's m_actor.
        PhysicsObject* box = new PhysicsObject(smgr->getRootSceneNode(), smgr, 7);
        box->setName("Box");
        box->drop();
        NxActor* actor = mover(NxVec3(0, 0, 0), box);
        box->m_actor = actor;
        marker = smgr->addEmptySceneNode(nullptr, 9);
        marker->setName("Marker");
        marker->setPosition(vector3df(5, 5, 5));
        // The absolute transform is updated here so an event acting before any animation step
        // reads the marker at (5, 5, 5).
        marker->updateAbsolutePosition();
        return actor;
    }
    // Builds trigger id 1 at the origin, scaled 2 on each axis, from a full base block plus the
    // condition and any extra keys as strings.
    TriggerObject* make(const char* condition, const std::vector<std::pair<const char*, const char*>>& keys = {})
    {
        TriggerObject* t = new TriggerObject(smgr->getRootSceneNode(), smgr, 1);
        t->drop();
        io::IAttributes* a = device->getFileSystem()->createEmptyAttributes();
        a->addString("Name", "volume");
        a->addInt("Id", 1);
        a->addVector3d("Position", vector3df(0, 0, 0));
        a->addVector3d("Rotation", vector3df(0, 0, 0));
        a->addVector3d("Scale", vector3df(2, 2, 2));
        a->addBool("Visible", true);
        a->addString("TriggerCondition", condition);
        for (const auto& k : keys)
            a->addString(k.first, k.second);
        t->deserializeAttributes(a);
        // The trigger has read everything by now, so the set is dropped at once.
        a->drop();
        return t;
    }
    // A logic step: physics (reports), then the scene's animation.
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            frame();
            // Scene time starts at 1000 ms and moves 17 ms per step, so the first step animates at
            // 1017.
            animateAll(smgr, timeMs += 17);
        }
    }
    std::unique_ptr<Timer> timer;
    u32 timeMs = 1000;
};

TEST_F(VolumeConditions, PlayerPartsByTheirFlags)
{
    const struct {
        scene::ESCENE_NODE_TYPE part;
        const char* flag;
        bool byDefault;
    } cases[] = {{PLAYER_OBJECT_ID, "OnBodyCollision", true},
                 {PLAYER_ARMS_ID, "OnArmCollision", true},
                 {PLAYER_FEET_ID, "OnFootCollision", false},
                 {PHYSICS_OBJECT_ID, nullptr, false}};
    // Parts with a flag run twice, once with the default and once with the flag set against it;
    // the plain physics object has no flag and runs once, expecting no effect.
    for (const auto& c : cases) {
        for (int flip = 0; flip < (c.flag ? 2 : 1); ++flip) {
            bool expected = flip ? !c.byDefault : c.byDefault;
            TriggerObject* t = flip ? make("On Player Collide", {{c.flag, c.byDefault ? "false" : "true"}})
                                    : make("On Player Collide");
            phystest::StandInNode part(c.part);
            // The part's box sits at (0, -0.1, 0), inside the volume; later it is lifted to y =
            // 20, out of it.
            NxActor* actor = mover(NxVec3(0, -0.1f, 0), &part);
            step(4);
            EXPECT_EQ(expected, t->m_condMet) << c.flag << " " << flip;
            actor->setGlobalPosition(NxVec3(0, 20, 0));
            step(2);
            EXPECT_FALSE(t->m_condMet) << c.flag << " " << flip;
            t->remove();
            // The node is a local of this pass and the actor's userData points at it, so the actor
            // is released before the node goes out of scope.
            scene()->releaseActor(*actor);
        }
    }
}

TEST_F(VolumeConditions, WatchedObjectsInsideAndOutside)
{
    PhysicsObject* crate = new PhysicsObject(smgr->getRootSceneNode(), smgr, 7);
    crate->drop();
    PhysicsObject* other = new PhysicsObject(smgr->getRootSceneNode(), smgr, 8);
    other->drop();
    NxActor* crateBody = mover(NxVec3(0, -0.1f, 0), crate);
    // At x = 6 this body lies outside the volume.
    mover(NxVec3(6, 0, 0), other);

    TriggerObject* inside = make("On Object Inside", {{"PhysicsObjectIDs", "7"}});
    step(4);
    EXPECT_TRUE(inside->m_condMet);
    EXPECT_EQ(1u, inside->m_watchedObjects.size());
    inside->remove();

    // Object 8 is outside, so "both" is unmet; object 7 is inside, so "outside" is unmet until 7
    // is lifted away.
    TriggerObject* both = make("On Object Inside", {{"PhysicsObjectIDs", "7, 8"}});
    TriggerObject* outside = make("On Object Outside", {{"PhysicsObjectIDs", "7"}});
    TriggerObject* empty = make("On Object Inside");
    step(4);
    EXPECT_FALSE(both->m_condMet);
    EXPECT_FALSE(outside->m_condMet);
    EXPECT_TRUE(empty->m_condMet); // nothing watched: met
    crateBody->setGlobalPosition(NxVec3(0, 20, 0));
    step(2);
    EXPECT_TRUE(outside->m_condMet);
}

TEST_F(VolumeConditions, MoveObjectTeleportsTheNamedBodyToTheMarker)
{
    scene::ISceneNode* marker = nullptr;
    NxActor* actor = boxAndMarker(marker);
    const struct {
        const char* object;
        const char* target;
        bool moves;
    } cases[] = {{"", "Marker", false}, {"box", "Marker", false}, {"Box", "marker", false},
                 {"Marker", "Box", false}, {"Box", "Marker", true}};
    for (const auto& c : cases) {
        actor->setGlobalPosition(NxVec3(0, 0, 0));
        TriggerObject* t = make("Immediately", {{"OnTriggerEvent", "ObjectToBeMovedToName"},
                                                {"ObjectToBeMovedName", c.object},
                                                {"ObjectToBeMovedToName", c.target}});
        // The event is run directly, with no physics or animation step between.
        t->m_eventInfo->act();
        NxVec3 p = actor->getGlobalPosition();
        // Moved means every coordinate is past 4.9, i.e. at the marker at (5, 5, 5).
        EXPECT_EQ(c.moves, p.x > 4.9f && p.y > 4.9f && p.z > 4.9f) << c.object << " -> " << c.target;
        t->remove();
    }
}

// Moved to its marker, a body rolling and sliding stops there and takes the
// marker's turn, instead of carrying on off the mark.
TEST_F(VolumeConditions, MoveObjectLeavesTheBodyAtRestTurnedAsTheMarker)
{
    scene::ISceneNode* marker = nullptr;
    NxActor* actor = boxAndMarker(marker);
    const struct {
        float markerTurn;
        NxVec3 up; // the body's up axis afterwards
    } cases[] = {{0.f, NxVec3(0, 1, 0)}, {90.f, NxVec3(0, 0, 1)}};
    for (const auto& c : cases) {
        marker->setRotation(vector3df(c.markerTurn, 0, 0));
        marker->updateAbsolutePosition();
        actor->setGlobalPosition(NxVec3(0, 0, 0));
        // The body starts turned 90 degrees about Z and moving and spinning, so rest and the final
        // turn can only come from the move.
        actor->setGlobalOrientation(NxMat33(PhysicsManager::irrRotToNxQuat(vector3df(0, 0, 90))));
        actor->setLinearVelocity(NxVec3(0, 0, 3));
        actor->setAngularVelocity(NxVec3(4, 0, 0));
        TriggerObject* t = make("Immediately", {{"OnTriggerEvent", "ObjectToBeMovedToName"},
                                                {"ObjectToBeMovedName", "Box"},
                                                {"ObjectToBeMovedToName", "Marker"}});
        t->m_eventInfo->act();
        EXPECT_LT(actor->getLinearVelocity().magnitude(), 1e-4f) << c.markerTurn;
        EXPECT_LT(actor->getAngularVelocity().magnitude(), 1e-4f) << c.markerTurn;
        const NxVec3 up = actor->getGlobalOrientationQuat().rot(NxVec3(0, 1, 0));
        // A dot product above 0.99 puts the up axis within about 8 degrees of the expected one.
        EXPECT_GT(up.dot(c.up), 0.99f) << c.markerTurn;
        t->remove();
    }
}

} // namespace
