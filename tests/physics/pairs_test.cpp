// Which pairs the kit hands to Bullet's narrowphase, and the order of its
// report tables: a trigger zone sunk into static furniture costs nothing, what
// can move still crosses it, and nothing follows the heap's layout.
#include "PhysicsTestUtil.h"

#include "physics/kit/NxInternal.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace phystest;
using irr::core::vector3df;

namespace {

// An open box of triangles around the origin, like a mixing bowl.
irr::scene::SAnimatedMesh* bowlMesh(float half)
{
    auto* buffer = new irr::scene::SMeshBuffer();
    const float h = half;
    const vector3df corners[8] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h},
                                  {-h, h, -h},  {h, h, -h},  {h, h, h},  {-h, h, h}};
    for (const vector3df& c : corners)
        buffer->Vertices.push_back(irr::video::S3DVertex(c, vector3df(0, 1, 0), irr::video::SColor(~0u), {0, 0}));
    const irr::u16 quads[5][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : quads)
        for (irr::u16 i : {q[0], q[1], q[2], q[0], q[2], q[3]})
            buffer->Indices.push_back(i);
    buffer->recalculateBoundingBox();
    auto* mesh = new irr::scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    auto* animated = new irr::scene::SAnimatedMesh(mesh);
    mesh->drop();
    return animated;
}

class KitPairs : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        scene()->setGravity(NxVec3(0, 0, 0));
        zone = pm->CreateTrigger(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(0, 0, 0), true);
        ASSERT_NE(zone, nullptr);
        zone->userData = static_cast<irr::scene::ISceneNode*>(&zoneNode);
        zoneNode.log.clear();
    }
    // How many pairs the broadphase keeps with any of the actors.
    size_t pairsOf(std::vector<const NxActor*> actors) const
    {
        size_t n = 0;
        btOverlappingPairCache* cache = NxKit::data(scene())->broadphase->getOverlappingPairCache();
        for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = cache->getOverlappingPairArray()[i];
            auto* a = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserPointer();
            auto* b = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserPointer();
            n += std::count(actors.begin(), actors.end(), a) || std::count(actors.begin(), actors.end(), b);
        }
        return n;
    }
    // Pairs of actors the last sub-step tested in the narrowphase.
    NxU32 tested() const { return NxKit::data(scene())->narrowphasePairs; }
    NxActor* crate(const NxVec3& bottom, irr::scene::ISceneNode* node, float mass = 1.f)
    {
        NxActor* a = pm->CreateBox(bottom, NxVec3(0.1f, 0.1f, 0.1f), mass);
        a->setGroup(mass > 0 ? ACTOR_GROUP_DYNAMIC : ACTOR_GROUP_STATIC);
        a->userData = node;
        return a;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame(17);
    }
    // The zone's log as "+" for an entry and "-" for a leave.
    std::string crossings() const
    {
        std::string s;
        for (const auto& e : zoneNode.log)
            s += e.entered ? '+' : '-';
        return s;
    }

    NxActor* zone = nullptr;
    TriggerStandIn zoneNode;
};

// The zone sits in a static mesh bowl and on a static shelf, overlaps a
// second zone, and holds one crate: after the first step only the crate's
// pairs are tested.
TEST_F(KitPairs, AZoneInStaticFurnitureIsTestedOnlyAgainstWhatMoves)
{
    irr::scene::SAnimatedMesh* mesh = bowlMesh(1.2f);
    NxActor* bowl = pm->createMesh(mesh, vector3df(1, 1, 1), 0.f, true);
    mesh->drop();
    ASSERT_NE(bowl, nullptr);
    bowl->setGlobalPosition(NxVec3(0, 0.5f, 0));
    ObjectStandIn shelfNode, crateNode;
    crate(NxVec3(0.5f, 0.2f, 0), &shelfNode, 0.f);
    NxActor* other = pm->CreateTrigger(vector3df(0.8f, 0, 0), vector3df(1, 1, 1), vector3df(0, 0, 0), true);
    ASSERT_NE(other, nullptr);
    NxActor* inside = crate(NxVec3(-0.6f, 0.3f, 0), &crateNode);
    frames(3);
    ASSERT_EQ(pairsOf({zone}), 4u) << "the bowl, the shelf, the other zone and the crate";
    EXPECT_EQ(tested(), pairsOf({inside}));
    EXPECT_EQ(crossings(), "+") << "the crate, not the shelf";

    // Its trigger switched off, the zone is a moving box like any other and
    // meets the furniture; switched on again, it leaves it alone again.
    NxShape* triggerShape = zone->getShapes()[1];
    ASSERT_TRUE(triggerShape->isTrigger());
    triggerShape->setFlag(NX_TRIGGER_ENABLE, false);
    frames(1);
    EXPECT_EQ(tested(), pairsOf({inside, zone}));
    triggerShape->setFlag(NX_TRIGGER_ENABLE, true);
    frames(1);
    EXPECT_EQ(tested(), pairsOf({inside}));

    // A zone carried along is tested while it moves, and the shelf it now
    // overlaps is still not reported.
    other->moveGlobalPosition(NxVec3(0.9f, 0, 0));
    frames(1);
    EXPECT_EQ(tested(), pairsOf({inside, other}));
    frames(1);
    EXPECT_EQ(tested(), pairsOf({inside}));
}

// Whatever can move still crosses a zone that never moves, however it came to move.
TEST_F(KitPairs, WhatCanMoveIsReportedHoweverItCameToMove)
{
    struct Case {
        const char* name;
        std::function<void(ObjectStandIn&)> play;
        const char* crossings;
    } cases[] = {
        {"a kinematic crate carried through",
         [this](ObjectStandIn& node) {
             NxActor* a = crate(NxVec3(-2, -0.1f, 0), &node);
             a->raiseBodyFlag(NX_BF_KINEMATIC);
             for (int i = 1; i <= 80; ++i) {
                 a->moveGlobalPosition(NxVec3(-2 + 0.05f * float(i), -0.1f, 0));
                 frames(1);
             }
         },
         "+-"},
        {"a kinematic crate inside let go and pushed out",
         [this](ObjectStandIn& node) {
             NxActor* a = crate(NxVec3(0, -0.1f, 0), &node);
             a->raiseBodyFlag(NX_BF_KINEMATIC);
             frames(5);
             a->clearBodyFlag(NX_BF_KINEMATIC);
             frames(5);
             a->setLinearVelocity(NxVec3(4, 0, 0));
             frames(60);
         },
         "+-"},
        {"a crate inside held still and carried out",
         [this](ObjectStandIn& node) {
             NxActor* a = crate(NxVec3(0, -0.1f, 0), &node);
             frames(5);
             a->raiseBodyFlag(NX_BF_KINEMATIC);
             frames(5);
             for (int i = 1; i <= 40; ++i) {
                 a->moveGlobalPosition(NxVec3(0.05f * float(i), -0.1f, 0));
                 frames(1);
             }
         },
         "+-"},
        {"a static crate inside, then a moving one made in its place",
         [this](ObjectStandIn& node) {
             NxActor* still = crate(NxVec3(0, -0.1f, 0), &node, 0.f);
             frames(5);
             scene()->releaseActor(*still);
             crate(NxVec3(0, -0.1f, 0), &node);
             frames(5);
         },
         "+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ObjectStandIn node;
        c.play(node);
        EXPECT_EQ(crossings(), c.crossings);
        for (const auto& e : zoneNode.log)
            EXPECT_EQ(e.node, &node);
    }
}

// Small blocks kept between the actors: each scene's actors, shapes and
// manifolds land at other addresses, in another order.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The report tables of a pile of crates resting on each other in a zone,
// walked as the kit keeps them: touches by their two actors, overlaps by the
// order they began.
std::pair<std::vector<int>, std::vector<std::uint64_t>> tableWalk(PhysicsManager* pm, unsigned seed)
{
    std::vector<std::unique_ptr<void, FreeDeleter>> kept;
    unsigned x = 2463534242u + seed;
    auto next = [&x] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
    NxScene* scene = pm->m_pScene;
    scene->setGravity(NxVec3(0, -9.81f, 0));
    scene->setActorGroupPairFlags(ACTOR_GROUP_DYNAMIC, ACTOR_GROUP_DYNAMIC, NX_NOTIFY_ON_START_TOUCH);
    scene->setActorGroupPairFlags(ACTOR_GROUP_DYNAMIC, ACTOR_GROUP_STATIC, NX_NOTIFY_ON_START_TOUCH);
    pm->CreateBox(NxVec3(0, -2, 0), NxVec3(5, 1, 5), 0.f)->setGroup(ACTOR_GROUP_STATIC);
    pm->CreateTrigger(vector3df(0, 0, 0), vector3df(3, 1, 3), vector3df(0, 0, 0), true);
    for (int i = 0; i < 24; ++i) {
        for (unsigned k = next() % 6; k; --k)
            kept.emplace_back(std::malloc(16 + next() % 400));
        NxActor* a = pm->CreateBox(NxVec3(-1.5f + 0.5f * float(i % 6), 0.42f * float(i / 6), 0), NxVec3(0.2f, 0.2f, 0.2f), 1.f);
        a->setGroup(ACTOR_GROUP_DYNAMIC);
    }
    for (int i = 0; i < 30; ++i) {
        phystest::fakeClock() += 17;
        pm->UpdatePhysX();
    }
    const NxSceneData* d = NxKit::data(scene);
    auto indexOf = [d](const NxActor* a) { return int(std::find(d->actors.begin(), d->actors.end(), a) - d->actors.begin()); };
    std::pair<std::vector<int>, std::vector<std::uint64_t>> walk;
    for (const auto& t : d->touches) {
        walk.first.push_back(indexOf(t.second.first));
        walk.first.push_back(indexOf(t.second.second));
    }
    for (const auto& o : d->overlaps)
        walk.second.push_back(o.second.order);
    return walk;
}

TEST_F(KitPairs, ReportTablesWalkAlikeWhereverTheHeapPutThings)
{
    const auto first = tableWalk(pm, 0);
    ASSERT_GT(first.first.size(), 20u) << "the crates touch each other and the floor";
    ASSERT_GT(first.second.size(), 10u) << "the crates lie in the zone";
    for (unsigned seed = 1; seed <= 3; ++seed) {
        TearDown();
        SetUp();
        const auto again = tableWalk(pm, seed);
        EXPECT_EQ(again.first, first.first) << "touches, seed " << seed;
        EXPECT_EQ(again.second, first.second) << "overlaps, seed " << seed;
    }
}

} // namespace
