// The whole house, played headless through the real triggers and physics from
// a new game to the credits: each level's challenges ticked and its major
// objective set, each level ending into the next, the dining room saving the
// game, and a fresh game that continues finishing from the save.
#include "HouseFixture.h"
#include "HouseRoutes.h"

#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace leveltest;

namespace {

class WholeHouse : public HouseTest {
protected:
    struct Stop {
        const char* level;       // the level this stop plays
        int majorObjective;      // set by the level, or -1
        int arrival;             // steps before the player sets off: cards, the camera's tour
        std::function<void()> route;
        std::function<void()> leave; // the way out, or nothing when the level ends by itself
    };

    // Plays one level: its route, then every challenge ticked and its major
    // objective set before the way out is taken.
    void playStop(const Stop& stop)
    {
        SCOPED_TRACE(stop.level);
        ASSERT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, stop.level)) << lm->m_currentLevel.c_str();
        ASSERT_NE(lm->m_levelInfo, nullptr);
        play(stop.arrival);
        stop.route();
        if (HasFatalFailure())
            return;
        for (LevelInfo::Objective* o : lm->m_levelInfo->m_objectives)
            EXPECT_TRUE(challengeTicked(o->m_name)) << "challenge " << o->m_name.c_str();
        if (stop.majorObjective >= 0)
            EXPECT_TRUE(majorComplete(stop.majorObjective));
        if (stop.leave)
            leave(stop.leave);
    }
    // Through the way out: the cut scene, then the next level (or a screen).
    void leave(const std::function<void()>& way)
    {
        way();
        if (HasFatalFailure())
            return;
        playUntil([&] { return lm->m_showingTransitionContent; }, 10 * 60);
        ASSERT_TRUE(lm->m_showingTransitionContent) << "the way out ends the level";
        playUntil([&] { return !lm->m_showingTransitionContent; }, 20 * 60);
        play(70); // the iris opens
    }
    void setDown(const char* thing)
    {
        place(object(thing), where((std::string(thing) + " place").c_str()) + core::vector3df(0, 0.15f, 0), 60);
    }

    // ------------------------------------------------------------ the routes
    void kidsRoom()
    {
        PhysicsObject* doll = object("Doll");
        ASSERT_TRUE(carryBodyTo(-13.8f, 0.4f));
        ASSERT_TRUE(grab(doll));
        letGo();
        place(doll, where("Bed") + core::vector3df(0, 3.4f, 2.6f));
        place(object("Ball"), where("Toy box") + core::vector3df(-1.2f, 1.5f, 0));
        place(object("Drum"), where("Toy box") + core::vector3df(1.3f, 1.5f, 0));
        ASSERT_TRUE(carryBodyTo(8.f, -13.2f));
        play(30);
    }
    void diningRoom()
    {
        for (const char* thing : {"Plate west", "Plate east", "Glass west", "Glass east", "Candlestick"})
            setDown(thing);
        place(object("Newspaper"), core::vector3df(-12.f, 1.f, 8.f));
        ASSERT_TRUE(carryBodyTo(17.f, 0.f));
    }
    void frontHall()
    {
        place(object("Bouquet"), where("Vase") + core::vector3df(0, 1.2f, 0), 60);
        place(object("Left slipper"), where("Doormat") + core::vector3df(-0.8f, 0.4f, 0));
        place(object("Right slipper"), where("Doormat") + core::vector3df(0.8f, 0.4f, 0));
        ASSERT_TRUE(carryBodyTo(3.6f, 10.2f));
        play(10);
        ASSERT_TRUE(carryBodyTo(9.f, 8.3f));
        ASSERT_TRUE(carryBodyTo(12.4f, 8.3f, 0.05f));
        play(10);
    }

    std::function<void()> by(float x, float z)
    {
        return [=] { ASSERT_TRUE(carryBodyTo(x, z, 0.05f)); };
    }

    // Up to the dining room, the rooms' own play tests' routes for the first three.
    std::vector<Stop> upToTheDiningRoom()
    {
        using namespace routes;
        const int card = 75, tour = 4 + 5 * 60;
        return {{tutorial::Level, -1, card, [this] { tutorial::stackTheCrate(*this); },
                 [this] { tutorial::leave(*this); }},
                {kitchen::Level, 0, card, [this] {
                     kitchen::kettleOffTheHeat(*this);
                     kitchen::makeTheDessert(*this);
                 },
                 [this] { kitchen::leave(*this); }},
                {livingroom::Level, 1, card, [this] { livingroom::readyTheSuit(*this); },
                 [this] { livingroom::leave(*this); }},
                {"Content/Levels/L3KidsMain.irr", 2, tour, [this] { kidsRoom(); }, by(15.5f, 2.f)}};
    }
};

TEST_F(WholeHouse, FromANewGameToTheCreditsWithTheSaveOnTheWay)
{
    // A new game: the level manager starts at the first level.
    delete lm;
    lm = game.m_levelManager = new LevelManager();
    lm->restartLevel(true);
    for (const Stop& stop : upToTheDiningRoom()) {
        playStop(stop);
        if (HasFatalFailure())
            return;
    }

    // The dining room saved the game as it was entered: the four objectives,
    // those done so far set.
    ASSERT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, "Content/Levels/L4DiningGL.irr"));
    const std::string saved = savedText(work);
    for (int i = 0; i < 4; ++i) {
        const std::string key = "MajorObjective" + std::to_string(i) + "\" value=\"" + (majorComplete(i) ? "1" : "0");
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    }
    const bool done[4] = {majorComplete(0), majorComplete(1), majorComplete(2), majorComplete(3)};
    EXPECT_TRUE(done[2]);
    EXPECT_FALSE(done[3]);

    // A fresh game continues: new objectives and level manager, "NewGame" off.
    lm->unloadLevel(true);
    work.write("TidelinSave.irr", work.read("TidelinSave.irr") + "<!-- before continuing -->");
    delete game.m_objectiveManager;
    game.m_objectiveManager = new ObjectiveManager();
    delete lm;
    lm = game.m_levelManager = new LevelManager();
    ASSERT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, LevelManager::SavedGameLevel));
    lm->restartLevel(true);
    ASSERT_NE(lm->m_levelInfo, nullptr) << "content/levels/DiningSaved.irr loads the save";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(majorComplete(i), done[i]) << "objective " << i << " as saved";
    EXPECT_EQ(work.read("TidelinSave.irr").find("before continuing"), std::string::npos) << "rewritten";

    // The rest of the house from the save: the table set, the final mission, the credits.
    playStop({LevelManager::SavedGameLevel, 3, 4 + 5 * 60, [this] { diningRoom(); }, by(24.f, 0.f)});
    if (HasFatalFailure())
        return;
    playStop({"Content/Levels/L4Finale.irr", -1, 4 + 5 * 60, [this] { frontHall(); }, nullptr});
    playUntil([&] { return !screens.switches.empty(); }, 30 * 60);
    ASSERT_FALSE(screens.switches.empty());
    EXPECT_EQ(SCREEN_CREDITS, screens.switches.back()) << "the game ends into the credits";
    EXPECT_FALSE(game.m_restartRequested);
}

} // namespace
