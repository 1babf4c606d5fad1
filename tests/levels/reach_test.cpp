// Every object a level's goals need, and every place it must be put, lies
// within the right arm's reach from a place the player's body can walk to.
// Goals are the triggers that watch objects: an object to put inside a zone
// ("On Object Inside": the object and the zone) or one to pick up ("On Object
// Grabbed": the object).
#include "LevelPlay.h"
#include "ReachCheck.h"
#include "triggers/TriggerInfo.h"

#include <dirent.h>
#include <vector>

using namespace irr;

namespace {

std::vector<std::string> topLevelLevels()
{
    std::vector<std::string> out;
    const std::string dir = testutil::buildFolder() + "/Content/Levels";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".irr") == 0)
                out.push_back("Content/Levels/" + name);
        }
        ::closedir(d);
    }
    return out;
}

core::aabbox3df boxOf(PhysicsObject* o)
{
    if (o->m_meshNode)
        return o->m_meshNode->getTransformedBoundingBox();
    const core::vector3df p = o->getAbsolutePosition();
    return core::aabbox3df(p, p);
}

core::aabbox3df zoneOf(TriggerObject* t)
{
    const core::vector3df c = t->getAbsolutePosition(), half = t->getAbsoluteTransformation().getScale() * 0.5f;
    return core::aabbox3df(c - half, c + half);
}

class Reach : public leveltest::LevelPlayTest {};

// The reach is the arm a player reaches with: the long chain of arms mode.
TEST_F(Reach, TheArmIsMeasuredFromTheBodysOwnChainInArmsMode)
{
    ASSERT_TRUE(play("Content/Levels/L0Tutorial.irr"));
    step(120);
    auto* body = dynamic_cast<TideBody*>(game.m_player);
    ASSERT_NE(body, nullptr);
    auto* arms = dynamic_cast<TideArms*>(body->m_arms);
    ASSERT_TRUE(arms && arms->isBuilt());
    const float feet = reachcheck::chainLength(*arms);
    body->forceArmsMode();
    step(60);
    ASSERT_EQ(body->getMode(), ITideBodyNode::MODE_ARMS);
    const float hands = reachcheck::chainLength(*arms);
    EXPECT_GT(feet, 0.f);
    // Stretched out, the extension segments lengthen the chain they were folded into.
    EXPECT_GT(hands, feet);
}

TEST_F(Reach, EveryGoalOfEveryLevelIsWithinTheArmsReach)
{
    const std::vector<std::string> levels = topLevelLevels();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        game.m_levelManager->unloadLevel(true);
        if (!play(level.c_str()) || !game.m_player)
            continue; // no playable spawn: a menu or an end scene
        // The goals' objects where the level puts them, before anything moves.
        step(1);
        struct Goal {
            std::string what;
            core::aabbox3df box;
        };
        std::vector<Goal> goals;
        for (SceneTreeIterator it; !it.End(); it.Next()) {
            auto* t = dynamic_cast<TriggerObject*>(*it.m_current);
            if (!t || (t->m_condition != TRIGGER_CONDITION_OBJECT_INSIDE &&
                       t->m_condition != TRIGGER_CONDITION_OBJECT_GRABBED))
                continue;
            // A watcher that does nothing itself (a thing lying on the floor,
            // for its way back) is no place the hand must reach.
            if (!t->m_eventInfo || t->m_eventInfo->m_kind == TRIGGER_END_NOTHING)
                continue;
            for (scene::ISceneNode* n : t->m_watchedObjects)
                if (auto* o = dynamic_cast<PhysicsObject*>(n))
                    goals.push_back({std::string(o->getName()) + " (for " + t->getName() + ")", boxOf(o)});
            if (t->m_condition == TRIGGER_CONDITION_OBJECT_INSIDE)
                goals.push_back({std::string("the zone ") + t->getName(), zoneOf(t)});
        }
        if (goals.empty())
            continue;

        // The body, standing, its arm long: the shoulder above the ground it stands on.
        step(120);
        auto* body = dynamic_cast<TideBody*>(game.m_player);
        auto* arms = body ? dynamic_cast<TideArms*>(body->m_arms) : nullptr;
        ASSERT_TRUE(arms && arms->isBuilt());
        body->forceArmsMode();
        step(60);
        ASSERT_EQ(body->getMode(), ITideBodyNode::MODE_ARMS);
        NxScene* scene = game.m_physicsManager->m_pScene;
        const NxVec3 shoulder = reachcheck::anchorOf(arms->m_rightJoints[0]);
        float ground = 0.f;
        ASSERT_TRUE(reachcheck::groundBelow(scene, shoulder, ground));
        // As far as the steering lets the hand go: the chain's own length let
        // through goals the button could never take.
        reachcheck::Reach reach{arms->tipReach(), shoulder.y - ground};
        ASSERT_GT(reach.length, 0.f);
        ASSERT_GT(reach.shoulderHeight, 0.f);

        const core::vector3df spawn = game.m_levelManager->m_levelInfo->getAbsolutePosition();
        reachcheck::StandingMap map(scene, NxVec3(spawn.X, spawn.Y, spawn.Z));
        ASSERT_GT(map.reachedCells(), 100u) << "the body has nowhere to walk from its spawn";
        for (const Goal& g : goals) {
            const float d = map.closest(g.box, reach.shoulderHeight);
            EXPECT_LE(d, reach.length) << g.what << " is " << d << " from the nearest shoulder; the arm reaches "
                                       << reach.length;
        }
    }
}

}
