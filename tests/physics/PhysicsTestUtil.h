/*
 * Physics test helpers: a fixture that builds a PhysicsManager whose real-time source is a static
 * clock the test advances by hand, and scene nodes that report a fixed type code and record what
 * is called on them. SetUp points PhysicsManager::s_realTime at readFakeClock before constructing
 * the manager, so the manager sees time pass only when frame() adds to the clock and then calls
 * UpdatePhysX. Each node class pairs StandInNode with one contact interface, so a test can read
 * back calls through counters and logs.
 */
#pragma once
// A physics manager on a hand-driven clock, and small stand-in nodes that
// answer the game's type codes.
#include "levels/NodeTypes.h"
#include "physics/ContactTargets.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

namespace phystest {

// One static counter shared by every fixture in the process. It starts at 1000, and each SetUp
// sets it back to 1000.
inline irr::u32& fakeClock()
{
    static irr::u32 ms = 1000;
    return ms;
}
// A plain function wrapper, because s_realTime is assigned a function address rather than a
// reference to the counter.
inline irr::u32 readFakeClock() { return fakeClock(); }

// Owns a PhysicsManager in game.m_physicsManager, stepped by a fake clock.
class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before the manager is built, so any time the constructor reads
        // already comes from this clock.
        PhysicsManager::s_realTime = &readFakeClock;
        fakeClock() = 1000;
        ::testing::internal::CaptureStdout();
        pm = new PhysicsManager();
        // The constructor's console output is kept here rather than printed, so tests can inspect
        // it.
        constructionOutput = ::testing::internal::GetCapturedStdout();
        // The global manager is saved and restored in TearDown, leaving the global game as the
        // fixture found it.
        previous = game.m_physicsManager;
        game.m_physicsManager = pm;
    }
    void TearDown() override
    {
        game.m_physicsManager = previous;
        // The global is restored before the delete, so game.m_physicsManager never points at a
        // freed manager.
        delete pm;
        PhysicsManager::s_realTime = nullptr;
    }
    // One frame of ms milliseconds.
    void frame(irr::u32 ms = 17)
    {
        // Advancing the clock first gives UpdatePhysX exactly ms of elapsed time. The default of
        // 17 is about one 60 Hz frame.
        fakeClock() += ms;
        pm->UpdatePhysX();
    }
    NxScene* scene() const { return pm->m_pScene; }

    PhysicsManager* pm = nullptr;
    PhysicsManager* previous = nullptr;
    std::string constructionOutput;
};

// A scene node that answers a given type code and does nothing else.
class StandInNode : public irr::scene::ISceneNode {
public:
    // With a null parent and a null manager, the node belongs to no scene graph.
    explicit StandInNode(irr::scene::ESCENE_NODE_TYPE type) : ISceneNode(nullptr, nullptr, -1), m_type(type) {}
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override { return m_type; }

private:
    irr::scene::ESCENE_NODE_TYPE m_type;
    irr::core::aabbox3df m_box;
};

// Adds each amount to level and counts the calls. It returns itself, so chained increases land on
// the same meter.
class SuspicionStandIn : public ISuspicionMeter {
public:
    ISuspicionMeter* increase(float amount) override
    {
        level += amount;
        ++calls;
        return this;
    }
    float level = 0.f;
    int calls = 0;
};

// Answers PLAYER_OBJECT_ID and hands out its own meter, so suspicion raised through the body can
// be read from suspicion.level.
class BodyStandIn : public ITideBodyNode {
public:
    BodyStandIn() : ITideBodyNode(nullptr, nullptr, -1) {}
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override { return PLAYER_OBJECT_ID; }
    ISuspicionMeter* getSuspicion() override { return &suspicion; }
    SuspicionStandIn suspicion;

private:
    irr::core::aabbox3df m_box;
};

// Records each collision as a (material, squared speed) pair in call order. queueRemoval only
// counts. A test sets m_static and suspAmount before the contact happens.
class ObjectStandIn : public StandInNode, public PhysicsObjectContact {
public:
    ObjectStandIn() : StandInNode(PHYSICS_OBJECT_ID) {}
    bool isStatic() override { return m_static; }
    float getSuspAmount() override { return suspAmount; }
    void onCollision(int soundMaterial, float speedSquared) override
    {
        sounds.push_back({soundMaterial, speedSquared});
    }
    void queueRemoval() override { ++removals; }

    struct Sound {
        int material;
        float speedSquared;
    };
    bool m_static = false;
    float suspAmount = 5.f;
    std::vector<Sound> sounds;
    int removals = 0;
};

class ArmsStandIn : public StandInNode, public ArmsContact {
public:
    ArmsStandIn() : StandInNode(PLAYER_ARMS_ID) {}
    NxActor* getRightArmTarget() override { return target; }
    NxActor* target = nullptr;
};

class LegsStandIn : public StandInNode, public LegsContact {
public:
    LegsStandIn() : StandInNode(PLAYER_FEET_ID) {}
    void onCollisionSound() override { ++footSounds; }
    // Keeps every direction in order, but only the last object and foot.
    void tripCollision(NxActor* object, NxActor* foot, NxVec3 direction) override
    {
        trips.push_back(direction);
        tripObject = object;
        tripFoot = foot;
    }
    int footSounds = 0;
    std::vector<NxVec3> trips;
    NxActor* tripObject = nullptr;
    NxActor* tripFoot = nullptr;
};

class TriggerStandIn : public StandInNode, public TriggerContact {
public:
    TriggerStandIn() : StandInNode(TRIGGER_OBJECT_ID) {}
    // Enter and leave events go into one log in call order, so a test can check their sequence.
    void AddAsCollided(irr::scene::ISceneNode* node) override { log.push_back({true, node}); }
    void RemoveAsCollided(irr::scene::ISceneNode* node) override { log.push_back({false, node}); }
    struct Entry {
        bool entered;
        irr::scene::ISceneNode* node;
    };
    std::vector<Entry> log;
};

inline void* asUserData(irr::scene::ISceneNode* node) { return node; }

} // namespace phystest
