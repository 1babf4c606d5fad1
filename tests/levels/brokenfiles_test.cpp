// Room files and saves as a broken download or a full disk leave them. A room
// that does not load whole names itself once in the log, is never saved and
// leads back to the title (or to the previous room after a level change); a
// save on a full disk keeps the old one; a load's end steps alike however long
// the load took.
#include "TransitionFixture.h"
#include "physics/kit/NxInternal.h"
#include "triggers/ObjectiveManager.h"

#include <cstring>
#include <random>
#include <regex>

using namespace irr;
using namespace leveltest;

namespace {

const char* const Tutorial = "content/levels/L0Tutorial.irr";
const char* const Rooms[] = {"L0Tutorial.irr", "L1Kitchen.irr", "L2LivingRoom.irr",
                             "L3KidsMain.irr", "L4DiningGL.irr", "L4Finale.irr"};

size_t linesWith(const testutil::LogCatcher& log, const std::string& a, const std::string& b = "")
{
    size_t n = 0;
    for (const std::string& line : log.lines)
        n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

class BrokenFiles : public TransitionTest {
protected:
    void SetUp() override
    {
        TransitionTest::SetUp();
        lm->m_saveFilePath = work.file("TidelinSave.irr").c_str();
    }
    std::string roomFile(const std::string& room) const { return "Content/Levels/" + room; }
    // The first `fraction` of the room's file.
    void cut(const std::string& room, double fraction)
    {
        const std::string text = work.read(roomFile(room));
        work.write(roomFile(room), text.substr(0, size_t(double(text.size()) * fraction)));
    }
    // Noise of the room's own length, the same on every run.
    void garble(const std::string& room)
    {
        std::string noise(work.read(roomFile(room)).size(), '\0');
        std::mt19937 random(27);
        for (char& c : noise)
            c = char(random() & 0xff);
        work.write(roomFile(room), noise);
    }
    // Nodes a level brought (the camera and the shadow camera are the game's own).
    size_t levelNodes() const
    {
        size_t n = 0;
        for (scene::ISceneNode* node : smgr->getRootSceneNode()->getChildren())
            n += !node->isDebugObject() && node->getType() != scene::ESNT_CAMERA;
        return n;
    }
};

// From the title (the level asked for is the one that was current) a broken
// room leaves nothing behind and the next step shows the title.
TEST_F(BrokenFiles, ACutOrGarbageRoomNamesItselfOnceIsNeverSavedAndLeadsToTheTitle)
{
    work.write("TidelinSave.irr", "the good save");
    for (const char* room : Rooms)
        for (bool noise : {false, true}) {
            SCOPED_TRACE(std::string(room) + (noise ? " garbage" : " cut at 55%"));
            const std::string good = work.read(roomFile(room));
            noise ? garble(room) : cut(room, 0.55);
            testutil::LogCatcher log(device);
            lm->m_currentLevel = ("Content/Levels/" + std::string(room)).c_str();
            lm->restartLevel(true);
            EXPECT_EQ(lm->m_levelInfo, nullptr);
            EXPECT_EQ(game.m_player, nullptr);
            EXPECT_EQ(levelNodes(), 0u) << "nothing of the broken room stays";
            EXPECT_EQ(work.read("TidelinSave.irr"), "the good save");
            EXPECT_EQ(linesWith(log, room), 1u);
            screens.switches.clear();
            lm->update();
            ASSERT_EQ(screens.switches.size(), 1u);
            EXPECT_EQ(screens.switches[0], SCREEN_MAIN);
            lm->unloadLevel(true);
            work.write(roomFile(room), good);
        }
}

// Each content scene cut short, read the way its screen or the level manager
// reads it, gives one line that names it.
TEST_F(BrokenFiles, ACutSceneFileLogsOneLineNamingIt)
{
    std::vector<std::string> files(std::begin(Rooms), std::end(Rooms));
    files.push_back("MainMenu.irr");
    files.push_back("L5End.irr");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string good = work.read(roomFile(file));
        cut(file, 0.55);
        testutil::LogCatcher log(device);
        smgr->loadScene(roomFile(file).c_str());
        EXPECT_EQ(linesWith(log, file), 1u);
        lm->unloadLevel(true);
        work.write(roomFile(file), good);
    }
}

// A level change into a broken room brings the room before it back.
TEST_F(BrokenFiles, ABrokenNextRoomBringsBackThePreviousOne)
{
    lm->loadLevel(Tutorial);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    garble("L3KidsMain.irr");
    testutil::LogCatcher log(device);
    lm->unloadLevel(true);
    lm->loadLevel("Content/Levels/L3KidsMain.irr");
    EXPECT_STREQ(lm->m_currentLevel.c_str(), Tutorial);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_STREQ(lm->m_levelInfo->getName(), "Tutorial start");
    EXPECT_NE(game.m_player, nullptr);
    EXPECT_FALSE(lm->m_backToTitle);
    EXPECT_EQ(linesWith(log, "L3KidsMain.irr"), 1u);
}

// Continue loads the save, which writes itself again at once: on a full disk
// (none free, or some but not enough) the good save stays as it was.
TEST_F(BrokenFiles, ContinueOnAFullDiskKeepsTheGoodSaveWithOneLogLine)
{
    testutil::SmallDisk disk(8 << 20);
    lm->m_saveFilePath = disk.file("TidelinSave.irr").c_str();
    lm->loadLevel(Tutorial);
    ASSERT_EQ(lm->saveLevel(), 0);
    const std::string good = disk.folder().read("TidelinSave.irr");
    ASSERT_GT(good.size(), 256u * 1024u);
    lm->unloadLevel(true);
    for (size_t freeBytes : {size_t(0), size_t(64 * 1024)}) {
        SCOPED_TRACE(freeBytes);
        testutil::LogCatcher log(device);
        disk.fill(freeBytes);
        lm->m_currentLevel = LevelManager::SavedGameLevel;
        lm->restartLevel(true);
        disk.empty();
        EXPECT_NE(lm->m_levelInfo, nullptr) << "play goes on";
        EXPECT_TRUE(disk.folder().read("TidelinSave.irr") == good);
        EXPECT_FALSE(disk.folder().exists("TidelinSave.irr.tmp"));
        EXPECT_EQ(linesWith(log, "Could not write the file whole", "TidelinSave.irr"), 1u);
        lm->unloadLevel(true);
    }
    lm->m_currentLevel = LevelManager::SavedGameLevel;
    lm->restartLevel(true);
    EXPECT_TRUE(disk.folder().read("TidelinSave.irr") != good) << "with room again, the save is written";
}

// The engine writes an empty texture slot as "0" and reads that back as a file
// of that name: a saved game keeps its empty slots empty.
TEST_F(BrokenFiles, ASavedGameKeepsEmptyTextureSlotsEmpty)
{
    lm->loadLevel(Tutorial);
    lm->saveLevel();
    lm->unloadLevel(true);
    std::string text = savedText(work);
    EXPECT_FALSE(std::regex_search(text, std::regex("<texture name=\"[^\"]*\" value=\"0\"")));
    EXPECT_TRUE(std::regex_search(text, std::regex("<texture name=\"[^\"]*\" value=\"\"")));
    testutil::LogCatcher log(device);
    lm->m_currentLevel = LevelManager::SavedGameLevel;
    lm->restartLevel(true);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    size_t named0 = 0;
    for (const std::string& line : log.lines)
        named0 += line.find("Could not open file of texture: 0") == 0 && line.size() == 33;
    EXPECT_EQ(named0, 0u);
}

// The bodies of a room, read bit for bit.
std::vector<char> bodyStates()
{
    std::vector<char> bytes;
    auto put = [&bytes](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    NxSceneData* d = NxKit::data(game.m_physicsManager->m_pScene);
    for (NxActor* a : d->actors) {
        const NxVec3 p = a->getGlobalPosition(), v = a->getLinearVelocity(), w = a->getAngularVelocity();
        const NxQuat q = a->getGlobalOrientationQuat();
        put(&p, sizeof p);
        put(&q, sizeof q);
        put(&v, sizeof v);
        put(&w, sizeof w);
    }
    for (NxSoftBody* b : d->softBodies) {
        std::vector<NxVec3> points;
        b->getPositions(points);
        put(points.data(), points.size() * sizeof(NxVec3));
    }
    return bytes;
}

inline u32 s_loadClockMs = 1000;
u32 loadClock() { return s_loadClockMs; }

// However long loading took, the room is alike after its load and the first
// frame after it, with either way of stepping.
TEST_F(BrokenFiles, ASlowAndAFastLoadOfARoomLeaveEveryBodyAlike)
{
    PhysicsManager::s_realTime = &loadClock;
    for (bool blocking : {true, false}) {
        SCOPED_TRACE(blocking ? "blocking steps" : "steps in the background");
        game.m_config->m_attributes->setAttribute("DisableFastPhysics", blocking);
        std::vector<char> states[2];
        for (int slow : {0, 1}) {
            lm->unloadLevel(true);
            // The clock moves while the level loads (between the fresh scene and the load's end).
            s_loadClockMs += slow ? 400 : 0;
            lm->loadLevel("Content/Levels/L1Kitchen.irr");
            ASSERT_NE(lm->m_levelInfo, nullptr);
            states[slow] = bodyStates();
            s_loadClockMs += 17;
            game.m_physicsManager->UpdatePhysX();
            const std::vector<char> next = bodyStates();
            states[slow].insert(states[slow].end(), next.begin(), next.end());
            s_loadClockMs += 1000;
        }
        ASSERT_FALSE(states[0].empty());
        EXPECT_TRUE(states[0] == states[1]) << "the slow load stepped the room further";
    }
    PhysicsManager::s_realTime = nullptr;
}

}
