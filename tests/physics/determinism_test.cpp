// The same play gives the same physics whatever the heap looks like: where
// Bullet or the kit happened to allocate something must not change the order
// contacts are found, solved or reported in.
#include "PlayerFixture.h"

#include "levels/PhysicsObject.h"
#include "physics/SoftBodyNode.h"
#include "physics/TideLegs.h"
#include "physics/kit/NxInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace irr;
using irr::core::vector3df;
using playertest::PlayerFixture;

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Small blocks freed in a shuffled order: the allocator hands their places out
// again last freed first, so the next run's small objects (tree nodes, pairs,
// manifolds) land at addresses in another order than they were asked for.
std::vector<std::unique_ptr<void, FreeDeleter>> shiftHeap(int seed)
{
    std::vector<std::unique_ptr<void, FreeDeleter>> kept;
    unsigned x = 2463534242u + unsigned(seed);
    auto next = [&x] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
    for (int i = 0; i < 4000; ++i)
        kept.emplace_back(std::malloc(16 + next() % 112));
    for (size_t i = kept.size() - 1; i > 0; --i)
        std::swap(kept[i], kept[next() % (i + 1)]);
    // A third stays, so the freed places do not merge back into one.
    for (size_t i = 0; i < kept.size(); ++i)
        if (i % 3)
            kept[i].reset();
    return kept;
}

struct Snapshot {
    std::vector<NxVec3> positions; // every actor, then every soft-body particle
    std::vector<NxQuat> orientations;
    std::vector<int> reports;  // the actors of each start of touch, in report order
    std::vector<int> triggers; // trigger, other actor and status of each crossing, in report order
};

int indexOf(const std::vector<NxActor*>& actors, const NxActor* a)
{
    return int(std::find(actors.begin(), actors.end(), a) - actors.begin());
}

class Reports : public NxUserContactReport, public NxUserTriggerReport {
public:
    explicit Reports(const std::vector<NxActor*>& actors) : actors(actors) {}
    void onContactNotify(NxContactPair& pair, NxU32) override
    {
        for (NxActor* a : pair.actors)
            touches.push_back(indexOf(actors, a));
    }
    void onTrigger(NxShape& trigger, NxShape& other, NxShapeFlag status) override
    {
        crossings.insert(crossings.end(),
                         {indexOf(actors, &trigger.getActor()), indexOf(actors, &other.getActor()), int(status)});
    }
    const std::vector<NxActor*>& actors;
    std::vector<int> touches, crossings;
};

class Determinism : public PlayerFixture {
protected:
    // A stack of crates against the body, a walk into them, then the arms
    // sweeping and grabbing through the pile.
    Snapshot play()
    {
        spawn();
        // A loose pile in front, some of it falling onto the body.
        for (int i = 0; i < 36; ++i) {
            NxVec3 at(-1.5f + 0.6f * float(i % 6), 0.3f + 0.7f * float(i / 12),
                      0.8f + 0.55f * float(i / 6 % 2) + 0.05f * float(i % 3));
            auto* object = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
            object->drop();
            object->m_isGrabable = true;
            object->m_actor = game.m_physicsManager->CreateBox(at, NxVec3(0.22f, 0.22f, 0.22f), 1.f);
            object->setColBodyProperties(object->m_actor);
        }
        // Two overlapping trigger boxes the pile falls through and the feet cross.
        game.m_physicsManager->CreateTrigger(vector3df(0, 0.6f, 1.1f), vector3df(1.6f, 0.6f, 0.4f), vector3df(), true);
        game.m_physicsManager->CreateTrigger(vector3df(0, 0.3f, 0.6f), vector3df(0.8f, 0.3f, 0.8f), vector3df(), true);
        Reports reports(NxKit::data(scene())->actors);
        scene()->setUserContactReport(&reports);
        scene()->setUserTriggerReport(&reports);
        scene()->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_START_TOUCH);

        auto* k = input->keys;
        for (int i = 0; i < 240; ++i) {
            walkInput(i);
            step();
        }
        k->m_leftButton = k->m_rightButton = MouseKeyboardManager::STATE_UP;
        body->forceArmsMode();
        step();
        for (int i = 0; i < 180; ++i) {
            k->m_prevMouseX = 100 + (i / 45 % 2 ? 3 : -3);
            k->m_mouseX = 100;
            k->m_prevMouseY = 100 + (i < 90 ? 2 : -1);
            k->m_mouseY = 100;
            k->m_leftButton = i == 60 ? MouseKeyboardManager::STATE_PRESSED
                                      : (i > 60 ? MouseKeyboardManager::STATE_HELD : MouseKeyboardManager::STATE_UP);
            step();
        }

        Snapshot s;
        NxSceneData* d = NxKit::data(scene());
        for (NxActor* a : d->actors) {
            s.positions.push_back(a->getGlobalPosition());
            s.orientations.push_back(a->getGlobalOrientationQuat());
        }
        for (NxSoftBody* b : d->softBodies) {
            std::vector<NxVec3> points;
            b->getPositions(points);
            s.positions.insert(s.positions.end(), points.begin(), points.end());
        }
        s.reports = reports.touches;
        s.triggers = reports.crossings;
        scene()->setUserContactReport(nullptr);
        scene()->setUserTriggerReport(nullptr);
        return s;
    }
};

TEST_F(Determinism, TheSamePlayReportsAndEndsAlikeWhereverTheHeapPutThings)
{
    Snapshot first = play();
    ASSERT_GT(first.reports.size(), 20u) << "the body touched the crates";
    ASSERT_GT(first.triggers.size(), 30u) << "crates and feet crossed the triggers";
    for (int run = 1; run <= 2; ++run) {
        TearDown();
        auto kept = shiftHeap(run);
        SetUp();
        Snapshot again = play();
        ASSERT_EQ(again.positions.size(), first.positions.size());
        EXPECT_EQ(again.reports, first.reports) << "run " << run;
        EXPECT_EQ(again.triggers, first.triggers) << "run " << run;
        int differing = 0;
        for (size_t i = 0; i < first.positions.size(); ++i)
            differing += std::memcmp(&first.positions[i], &again.positions[i], sizeof(NxVec3)) != 0;
        for (size_t i = 0; i < first.orientations.size(); ++i)
            differing += std::memcmp(&first.orientations[i], &again.orientations[i], sizeof(NxQuat)) != 0;
        EXPECT_EQ(differing, 0) << "run " << run << ": of " << first.positions.size() << " positions and "
                                << first.orientations.size() << " orientations";
    }
}

}
