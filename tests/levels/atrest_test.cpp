// A room left alone stays as it was laid out: with the body standing at the
// spawn, nothing loose slides off its shelf or table, falls or breaks. A prop
// placed half over an edge drops on the first frames and costs the player
// suspicion before they have touched anything.
#include "LevelPlay.h"
#include "levels/AdvancedPhysicsObject.h"

#include <string>
#include <vector>

using namespace irr;
using namespace leveltest;

namespace {

struct Resting {
    PhysicsObject* object;
    NxVec3 start;
};

class LevelsAtRest : public LevelPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelsAtRest, NothingLooseFallsOrBreaksWhileTheBodyStandsStill)
{
    ASSERT_TRUE(play(GetParam()));
    step(2);
    std::vector<Resting> loose;
    for (SceneTreeIterator it; !it.End(); it.Next())
        if (auto* o = dynamic_cast<PhysicsObject*>(*it.m_current))
            if (o->m_actor && !o->isStatic() && o->m_isActive)
                loose.push_back({o, o->m_actor->getGlobalPosition()});
    ASSERT_FALSE(loose.empty());

    step(180);
    for (const Resting& r : loose) {
        SCOPED_TRACE(r.object->getName());
        if (auto* a = dynamic_cast<AdvancedPhysicsObject*>(r.object))
            EXPECT_EQ(a->m_pieceActors.size(), 0u) << "broke";
        if (!r.object->m_actor)
            continue;
        const NxVec3 at = r.object->m_actor->getGlobalPosition();
        EXPECT_GT(at.y, r.start.y - 0.3f) << "fell";
        EXPECT_LT(NxVec3(at.x - r.start.x, 0, at.z - r.start.z).magnitude(), 0.5f) << "slid";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, LevelsAtRest,
                         ::testing::Values("Content/Levels/L0Tutorial.irr", "Content/Levels/L1Kitchen.irr",
                                           "Content/Levels/L2LivingRoom.irr", "Content/Levels/L3KidsMain.irr",
                                           "Content/Levels/L4DiningGL.irr", "Content/Levels/L4Finale.irr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

}
