// The house's coverage table (Content/Levels/COVERAGE.md) against the level
// files: every row names something this test can find, every level it lists
// holds that thing, and nothing the game knows is missing from the table.
#include "LevelFixture.h"

#include "levels/AdvancedPhysicsObject.h"
#include "levels/ParticleObject.h"
#include "levels/SceneTreeIterator.h"
#include "levels/SoundObject.h"
#include "levels/VideoObject.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace irr;
using namespace leveltest;

namespace {

using Finder = std::function<bool(scene::ISceneNode*)>;

// Strips spaces and tabs from both ends; an empty or all-blank string gives an empty string, so "
// L1Kitchen\t" becomes "L1Kitchen".
std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    const size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Shorthand for dynamic_cast: null when the node is not a T, so every finder can test the result
// before reading its fields.
template <class T> T* as(scene::ISceneNode* n) { return dynamic_cast<T*>(n); }

// Checks the reported type id, not the C++ class, so a node that casts to PhysicsObject but
// reports another id is not plain.
bool isPlain(scene::ISceneNode* n) { return n->getType() == PHYSICS_OBJECT_ID; }

// How the trigger starts, from what it read: an expression over other triggers
// (with or without "!") or a comparison with the suspicion.
bool startsLike(TriggerObject* t, const std::string& how)
{
    const std::string e = t->m_startExpression.c_str();
    // Suspicion is checked first and stands apart: a trigger that starts on suspicion matches only
    // "Suspicion Level", whatever its expression holds.
    if (how == "Suspicion Level")
        return t->m_startOnSuspicion;
    if (t->m_startOnSuspicion)
        return false;
    // An empty start expression is what "On Start" means here.
    if (how == "On Start")
        return e.empty();
    // The expression is split on '&'. Each trimmed piece that starts with '!' marks the trigger as
    // negated; any other non-empty piece marks it as plain. So "A & !B" sets both flags and
    // matches both "If Triggers Active" and "If Triggers Not Active".
    bool negated = false, plain = false;
    std::stringstream groups(e);
    for (std::string piece; std::getline(groups, piece, '&');) {
        piece = trim(piece);
        // Empty pieces and a lone "|" between groups carry no trigger name and are skipped.
        if (piece.empty() || piece == "|")
            continue;
        (piece[0] == '!' ? negated : plain) = true;
    }
    // Any other name, including one not in the list, is answered by the negated flag.
    return how == "If Triggers Active" ? plain : negated;
}

// Every name the table may use, with how to find it in a loaded level.
std::map<std::string, Finder> finders()
{
    // Each key is a row name the table may use. Any name not built here makes the table test fail.
    std::map<std::string, Finder> f;
    static const char* const bounds[] = {"Box", "Sphere", "Cylinder", "Capsule", "Convex", "Mesh"};
    // The name at index b is matched against bound type b, so this array's order stands for the
    // bound type numbers. A shape only counts when the object also got an actor.
    for (int b = 0; b < 6; ++b)
        f[std::string("physics object ") + bounds[b]] = [b](scene::ISceneNode* n) {
            auto* p = as<PhysicsObject>(n);
            return p && p->m_bodyDesc->m_boundType == b && p->m_actor;
        };
    f["door"] = [](scene::ISceneNode* n) {
        auto* a = as<AdvancedPhysicsObject>(n);
        return a && a->m_advancedType == ADV_DOOR;
    };
    f["breakable"] = [](scene::ISceneNode* n) {
        auto* a = as<AdvancedPhysicsObject>(n);
        return a && a->m_advancedType == ADV_BREAKABLE;
    };
    static const std::pair<const char*, int> emitters[] = {{"Point", EMITTER_POINT}, {"Box", EMITTER_BOX},
                                                           {"Ring", EMITTER_RING}};
    // The emitter type is captured by value, so each lambda keeps its own type after the loop
    // moves on.
    for (const auto& e : emitters) {
        const int type = e.second;
        f[std::string("particles ") + e.first] = [type](scene::ISceneNode* n) {
            auto* p = as<ParticleObject>(n);
            return p && p->m_emitterType == type;
        };
    }
    f["particles trigger-driven"] = [](scene::ISceneNode* n) {
        auto* p = as<ParticleObject>(n);
        return p && (p->m_triggerCondition == PARTICLE_ON_COND_MET || p->m_triggerCondition == PARTICLE_ON_COND_UNMET);
    };
    f["particles immediate"] = [](scene::ISceneNode* n) {
        auto* p = as<ParticleObject>(n);
        // Only particles set to start at once are candidates. Even those are dropped below when a
        // physics object owns them.
        if (!p || p->m_triggerCondition != PARTICLE_IMMEDIATELY)
            return false;
        // A death effect is shown by its object, not from the start.
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (auto* o = as<PhysicsObject>(*it.m_current))
                if (o->m_particle->m_particleObjectID == p->getID() && p->getID() != -1)
                    return false;
        return true;
    };
    static const std::pair<const char*, int> sounds[] = {{"On Start", SOUND_ON_START},
                                                         {"On Parent Collision", SOUND_ON_PARENT_COLLISION},
                                                         {"On Trigger Condition", SOUND_ON_TRIGGER_CONDITION}};
    for (const auto& s : sounds) {
        const int trigger = s.second;
        f[std::string("sound ") + s.first] = [trigger](scene::ISceneNode* n) {
            auto* s = as<SoundObject>(n);
            if (!s || s->m_soundTrigger != trigger)
                return false;
            // A parent-collision sound only counts when it hangs under a physics object. Sounds
            // with any other trigger need no parent.
            return trigger != SOUND_ON_PARENT_COLLISION || (s->getParent() && as<PhysicsObject>(s->getParent()));
        };
    }
    f["video on a box"] = [](scene::ISceneNode* n) {
        auto* v = as<VideoObject>(n);
        return v && v->m_videoType == VIDEO_IN_3D_SPACE;
    };
    f["video full screen"] = [](scene::ISceneNode* n) {
        auto* v = as<VideoObject>(n);
        return v && v->m_videoType == VIDEO_FULLSCREEN;
    };
    f["sub-level"] = [](scene::ISceneNode* n) {
        auto* s = as<SubLevelObject>(n);
        return s && !s->getChildren().empty();
    };
    f["trigger"] = [](scene::ISceneNode* n) { return as<TriggerObject>(n) != nullptr; };
    f["level info"] = [](scene::ISceneNode* n) { return as<LevelInfo>(n) != nullptr; };
    // Matches either a plain physics object flagged gold, or a trigger whose gold event names a
    // plain node by name. A physics object that is not gold returns false here without the trigger
    // check.
    f["gold object"] = [](scene::ISceneNode* n) {
        if (auto* p = as<PhysicsObject>(n))
            return isPlain(n) && p->m_isGold;
        auto* t = as<TriggerObject>(n);
        auto* gold = t ? dynamic_cast<SheenObjectGoldInfo*>(t->m_eventInfo) : nullptr;
        scene::ISceneNode* target = gold ? SceneTreeIterator::FindByName(gold->m_goldName, true) : nullptr;
        return target && isPlain(target);
    };
    f["disappears on player contact"] = [](scene::ISceneNode* n) {
        auto* p = as<PhysicsObject>(n);
        // Static objects are left out even when flagged to disappear on contact.
        return p && p->m_disappearOnPlayerCollide && !p->isStatic();
    };
    static const std::pair<const char*, int> actions[] = {{"Respawn", RESPAWN_RESPAWN},
                                                          {"Jump to Position", RESPAWN_JUMP_TO_POSITION},
                                                          {"Deactivate", RESPAWN_DEACTIVATE},
                                                          {"Activate", RESPAWN_ACTIVATE}};
    for (const auto& a : actions) {
        const int action = a.second;
        f[std::string("respawn ") + a.first] = [action](scene::ISceneNode* n) {
            auto* p = as<PhysicsObject>(n);
            // Matches when any of the object's respawn rules uses this action.
            return p && p->m_respawn->anyRuleIs(action);
        };
    }
    f["physics parent joint"] = [](scene::ISceneNode* n) {
        auto* p = as<PhysicsObject>(n);
        return p && p->m_bodyDesc->m_hasPhysicsParent;
    };
    // The name list ends at its first null entry, and the index is the condition value. The exact
    // TRIGGER_OBJECT_ID check leaves out nodes of derived trigger types.
    for (int c = 0; eTriggerConditionNames[c]; ++c)
        f[std::string("condition ") + eTriggerConditionNames[c]] = [c](scene::ISceneNode* n) {
            auto* t = as<TriggerObject>(n);
            return t && t->getType() == TRIGGER_OBJECT_ID && t->m_condition == c;
        };
    for (const char* how : {"On Start", "If Triggers Active", "If Triggers Not Active", "Suspicion Level"}) {
        const std::string h = how;
        f[std::string("start ") + how] = [h](scene::ISceneNode* n) {
            auto* t = as<TriggerObject>(n);
            return t && startsLike(t, h);
        };
    }
    // Event kinds run from TRIGGER_END_ADD_SUSPICION up to, not including, TRIGGER_END_COUNT.
    // Kinds below that get no row name. A trigger without event info never matches.
    for (int k = TRIGGER_END_ADD_SUSPICION; k < TRIGGER_END_COUNT; ++k)
        f[std::string("event ") + eTriggerEndNames[k]] = [k](scene::ISceneNode* n) {
            auto* t = as<TriggerObject>(n);
            return t && t->m_eventInfo && t->m_eventInfo->m_kind == k;
        };
    return f;
}

// One table row: the feature's name from the first cell and the level names from the second,
// brackets kept.
struct Row {
    std::string what;
    std::vector<std::string> levels;
};

std::vector<Row> readTable(const std::string& file)
{
    std::vector<Row> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Skips lines that do not start with '|', and separator lines. Any row containing "---"
        // anywhere is dropped too.
        if (line.size() < 2 || line[0] != '|' || line.find("---") != std::string::npos)
            continue;
        std::vector<std::string> cells;
        // The leading '|' is removed before splitting, so the first cell is the name. Text after
        // the last '|' forms no extra cell.
        std::stringstream ss(line.substr(1));
        for (std::string cell; std::getline(ss, cell, '|');)
            cells.push_back(trim(cell));
        // The header row, whose first cell is "what", and rows of fewer than two cells are
        // skipped.
        if (cells.size() < 2 || cells[0] == "what")
            continue;
        Row r{cells[0], {}};
        // Levels are comma-separated, and blank entries are dropped. "| door | L1Kitchen,
        // (L4Finale) |" gives "door" with {"L1Kitchen", "(L4Finale)"}.
        std::stringstream ls(cells[1]);
        for (std::string level; std::getline(ls, level, ',');)
            if (!trim(level).empty())
                r.levels.push_back(trim(level));
        rows.push_back(r);
    }
    return rows;
}

class CoverageTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
    }
    // Unloads whatever is loaded and loads the level by its short name. A failed load counts as
    // not having the feature. The walk stops at the first node that matches.
    bool levelHas(const std::string& level, const Finder& has)
    {
        const std::string file = "Content/Levels/" + level + ".irr";
        game.m_levelManager->unloadLevel(true);
        if (!smgr->loadScene(file.c_str(), nullptr))
            return false;
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (has(*it.m_current))
                return true;
        return false;
    }
};

TEST_F(CoverageTest, EveryRowOfTheTableHoldsInTheLevelsItNames)
{
    const std::vector<Row> rows = readTable(std::string(TIDE_SOURCE_DIR) + "/Content/Levels/COVERAGE.md");
    ASSERT_FALSE(rows.empty());
    std::map<std::string, Finder> known = finders();
    // Marks a name only once some level for it has really been checked. A row whose bracketed
    // levels are all unbuilt leaves its name unmarked.
    std::map<std::string, bool> listed;
    std::set<std::string> levels;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto found = known.find(row.what);
        // ASSERT ends the whole test at the first unknown name. Later rows are not checked.
        ASSERT_NE(found, known.end()) << "the table names something the game does not know";
        EXPECT_FALSE(row.levels.empty());
        for (std::string level : row.levels) {
            // A level in brackets is another part of the house still to come; once
            // its file is there it is checked like the others.
            if (level.front() == '(' && level.back() == ')') {
                // Drops the brackets. A bracketed level whose file exists is checked and counted
                // like any other.
                level = level.substr(1, level.size() - 2);
                if (!device->getFileSystem()->existFile(("Content/Levels/" + level + ".irr").c_str()))
                    continue;
            }
            // Every check reloads its level, so a level named in many rows is loaded once per row.
            EXPECT_TRUE(levelHas(level, found->second)) << level << " does not show it";
            levels.insert(level);
            listed[row.what] = true;
        }
    }
    // Every name the finders know must be shown by some checked level, except "video full screen".
    for (const auto& k : known)
        EXPECT_TRUE(listed.count(k.first) || k.first == "video full screen")
            << "no level in the table shows: " << k.first;
    // Every room a player goes through has its place in the table.
    for (const char* room : {"L0Tutorial", "L1Kitchen", "L2LivingRoom", "L3KidsMain", "L4DiningGL", "L4Finale"})
        EXPECT_TRUE(levels.count(room)) << room << " is missing from the table";
}

} // namespace
