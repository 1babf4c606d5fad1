// Level changes through the circle wipe, the between-level content, losing,
// checkpoints, and saving on entering the dining room then continuing from the save.
#include "TransitionFixture.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <string>

using namespace irr;
using namespace leveltest;

namespace {

// This path is written in lower case and is found through the case-insensitive mount.
const char* const Tutorial = "content/levels/L0Tutorial.irr";

class LevelTransitionTest : public TransitionTest {
protected:
    // A level of only its level info, leading to `next`, without a video.
    void writeLevel(const std::string& file, const std::string& next, const std::string& spawn = "1, 2, 3")
    {
        // The scene is a single LevelInfo node: the base block named after the file, with id -1
        // and the spawn position, followed by NextLevelFilePath.
        work.write(file, leveltest::scene(node("LevelInfo", baseBlock(file, -1, spawn) +
                                                                "<string name=\"NextLevelFilePath\" value=\"" +
                                                                next + "\" />\n")));
    }
    // The case-insensitive mount lists its files when added: mount again after writing.
    void remount()
    {
        io::IFileSystem* fs = device->getFileSystem();
        // Archives are removed from the last to the first, so each removal leaves lower indices in
        // place. With a count of 0, the loop does not run.
        for (u32 i = fs->getFileArchiveCount(); i-- > 0;)
            fs->removeFileArchive(i);
        ASSERT_TRUE(Game::enterWorkFolder(fs, true));
    }
    // Steps until the fade-out is over; the alphas the wipe read on the way.
    std::vector<float> fadeOut(float dt)
    {
        std::vector<float> alphas;
        // Each alpha is read after its step. The last entry is therefore the value on the step the
        // fade-out ended. The 100-step cap keeps a wipe that never ends from hanging the test.
        for (int i = 0; i < 100 && lm->m_fadingOut; ++i) {
            step(dt);
            alphas.push_back(lm->m_transitionAlpha);
        }
        return alphas;
    }
    // Counts the steps until the fade-in is over, at most 200, and checks on each step that the
    // alpha never rises.
    int fadeIn(float dt)
    {
        int steps = 0;
        float last = lm->m_transitionAlpha;
        while (lm->m_fadingIn && steps < 200) {
            step(dt);
            ++steps;
            EXPECT_LE(lm->m_transitionAlpha, last);
            last = lm->m_transitionAlpha;
        }
        return steps;
    }
    bool newGame() { return game.m_config->m_attributes->getAttributeAsBool("NewGame"); }
};

TEST_F(LevelTransitionTest, TheEndOfALevelLeadsWhereItsNextLevelSays)
{
    // Start.irr names no next level. The dining file spawns at 4, 5, 6 so that its player is told
    // apart from one at 1, 2, 3.
    writeLevel("Start.irr", "");
    writeLevel("Content/Levels/L4DiningGL.irr", "", "4, 5, 6");
    remount();
    // Only the lower-case "lost" is the losing word. It alone keeps the checkpoints. "LOST" is
    // taken as a file name, fails to load, and leaves Start.irr as it was.
    struct Case {
        const char* next;
        eScreenState screen;  // SCREEN_GAME: no switch
        const char* current;  // the level loaded afterwards, or null for none
        bool checkpointsKept;
        bool fadesIn;
    } cases[] = {
        {Tutorial, SCREEN_GAME, Tutorial, false, true},
        {"", SCREEN_CREDITS, nullptr, false, false},
        {"lost", SCREEN_YOU_LOSE, nullptr, true, false},
        {"LOST", SCREEN_GAME, "Start.irr", false, true}, // a level file, which does not load
        {"content/levels/mainmenu.irr", SCREEN_MAIN, nullptr, false, true},
        {"content/levels/l4dining.irr", SCREEN_GAME, "Content/Levels/L4DiningGL.irr", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("next: '") + c.next + "'");
        // Every row starts from the same state: the game screen, no recorded switches, no fade-in,
        // time 0, Start.irr loaded and checkpoint 4 saved. The checkpoint lets each row show
        // whether checkpoints are cleared.
        lm->unloadLevel(true);
        screens.ScreenManager::switchScreen(SCREEN_GAME);
        screens.switches.clear();
        lm->m_fadingIn = false;
        lm->m_transitionTime = 0.f;
        lm->loadLevel("Start.irr");
        ASSERT_NE(lm->m_levelInfo, nullptr);
        lm->saveCheckPointLevel(4, core::vector3df(7, 1, 7));

        ASSERT_EQ(lm->transitionToNextLevel(c.next), 0);
        EXPECT_TRUE(lm->m_fadingOut);
        std::vector<float> alphas = fadeOut(0.1f);
        ASSERT_GE(alphas.size(), 10u);
        // The last alpha is already the fade-in's first value, 0.95. Only the closing values
        // before it must rise.
        for (size_t i = 1; i + 1 < alphas.size(); ++i)
            EXPECT_GT(alphas[i], alphas[i - 1]) << "the iris closes over a second";
        // Nothing to play: the fade-in started on the same step, the level is still the old one.
        EXPECT_TRUE(lm->m_showingTransitionContent);
        EXPECT_TRUE(lm->m_fadingIn);
        EXPECT_NEAR(lm->m_transitionAlpha, 0.95f, 1e-5f);
        EXPECT_STREQ(lm->m_levelInfo->getName(), "Start.irr");

        // A step of 0.1 s ends the videoless content. Only then does the screen switch or the
        // level load.
        step(0.1f); // the content ends
        EXPECT_FALSE(lm->m_showingTransitionContent);
        EXPECT_EQ(lm->m_transitionContent, nullptr);
        EXPECT_EQ(screens.current(), c.screen);
        // A row that leaves the game screen makes exactly one switch. A row that stays makes none.
        EXPECT_EQ(screens.switches.size(), c.screen == SCREEN_GAME ? 0u : 1u);
        EXPECT_EQ(lm->hasCheckPoint(4), c.checkpointsKept);
        EXPECT_EQ(lm->m_hasCheckpoint, c.checkpointsKept);
        if (c.current) {
            EXPECT_STREQ(lm->m_currentLevel.c_str(), c.current);
            ASSERT_NE(lm->m_levelInfo, nullptr);
            ASSERT_NE(game.m_player, nullptr);
        } else {
            EXPECT_TRUE(smgr->getRootSceneNode()->getChildren().empty()) << "the level was unloaded";
            EXPECT_EQ(lm->m_levelInfo, nullptr);
        }
        EXPECT_EQ(lm->m_fadingIn, c.fadesIn);
        if (c.fadesIn) {
            const int steps = fadeIn(0.1f);
            // From 0.95, dropping 0.05 per step, the fade-in takes 0.95 / 0.05 = 19 steps.
            EXPECT_NEAR(steps, 19, 1) << "0.05 s per step whatever the frame time";
            EXPECT_FLOAT_EQ(lm->m_transitionTime, 0.f);
        }
    }
}

TEST_F(LevelTransitionTest, LosingPlaysTheGameOverClipThenTheFailureScreenKeepsTheCheckpoints)
{
    lm->loadLevel(Tutorial);
    lm->saveCheckPointLevel(2, core::vector3df(3, 1, -4));
    // What the screen manager does when the suspicion meter is full.
    lm->m_levelInfo->m_transitionContent->changeVideo("Content/Videos/GameOver.ogg", "losing clip");
    lm->transitionToNextLevel("lost");

    fadeOut(0.1f);
    ASSERT_TRUE(lm->m_showingTransitionContent);
    EXPECT_FALSE(lm->m_fadingIn) << "the iris stays shut while the clip plays";
    EXPECT_FLOAT_EQ(lm->m_transitionAlpha, 0.f);
    ASSERT_NE(lm->m_transitionContent, nullptr);
    ASSERT_NE(lm->m_transitionContent->m_video, nullptr);
    EXPECT_TRUE(inFullScreenList(lm->m_transitionContent->m_video));
    EXPECT_NE(videos->getTheoClipByName("losing clip"), nullptr);

    int steps = 0;
    // The loop is capped at 100 steps of 0.1 s, which is 10 s.
    while (lm->m_showingTransitionContent && steps < 100) {
        step(0.1f);
        ++steps;
    }
    // More than 30 steps of 0.1 s means over 3 s of clip.
    EXPECT_GT(steps, 30) << "the whole clip played";
    EXPECT_EQ(screens.current(), SCREEN_YOU_LOSE);
    EXPECT_FALSE(lm->m_fadingIn);
    EXPECT_TRUE(smgr->getRootSceneNode()->getChildren().empty());
    EXPECT_TRUE(videos->getClips().empty());
    EXPECT_TRUE(videos->get2DVideoList().empty());
    EXPECT_TRUE(lm->hasCheckPoint(2));

    // The failure screen's continue: back at the checkpoint.
    lm->restartLevel(false);
    // Continuing puts the player back at checkpoint 2's saved spot.
    ASSERT_NE(game.m_player, nullptr);
    EXPECT_EQ(game.m_player->getAbsolutePosition(), core::vector3df(3, 1, -4));
}

TEST_F(LevelTransitionTest, TheTutorialsCutSceneCanBeSkippedAfterItsFirstSecond)
{
    lm->loadLevel(Tutorial);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    lm->transitionToNextLevel(lm->m_levelInfo->m_nextLevel);
    fadeOut(0.1f);
    ASSERT_TRUE(lm->m_showingTransitionContent);
    EXPECT_NE(videos->getTheoClipByName("to the kitchen"), nullptr);
    // The second argument presses skip on each step. Five steps are only 0.5 s into the clip.
    for (int i = 0; i < 5; ++i)
        step(0.1f, true);
    EXPECT_TRUE(lm->m_showingTransitionContent) << "no skip in the first second";
    // Six more steps bring the clip to 1.1 s. The skip on the next step is then taken.
    for (int i = 0; i < 6; ++i)
        step(0.1f);
    step(0.1f, true);
    EXPECT_FALSE(lm->m_showingTransitionContent);
    EXPECT_TRUE(LevelManager::sameLevelName(lm->m_currentLevel, "Content/Levels/L1Kitchen.irr"));
}

TEST_F(LevelTransitionTest, AFakeTransitionClosesInOneSecondAndOpensInTwo)
{
    lm->loadLevel(Tutorial);
    LevelInfo* info = lm->m_levelInfo;
    lm->runFakeTransition();
    // At 0.5 s a step, the alpha reads 0.5 and then 1.0, so the iris closes in one second.
    std::vector<float> alphas = fadeOut(0.5f); // the fade-out takes the whole frame time
    ASSERT_EQ(alphas.size(), 3u);
    EXPECT_FLOAT_EQ(alphas[0], 0.5f);
    EXPECT_FLOAT_EQ(alphas[1], 1.f);
    EXPECT_NEAR(alphas[2], 1.95f, 1e-5f) << "reopening starts from 2, capped to 0.05 a step";
    EXPECT_FALSE(lm->m_showingTransitionContent);
    const int steps = fadeIn(0.5f);
    // From 1.95, at 0.05 per step, reopening takes 1.95 / 0.05 = 39 steps.
    EXPECT_NEAR(steps, 39, 1);
    EXPECT_EQ(lm->m_levelInfo, info) << "the level stayed";
    EXPECT_TRUE(screens.switches.empty());

    // Without a level info a fake transition still runs; a level change does not start.
    lm->unloadLevel(true);
    // There is no level info after the unload, so this transition never starts fading.
    lm->transitionToNextLevel(Tutorial);
    EXPECT_FALSE(lm->m_fadingOut);
    lm->runFakeTransition();
    fadeOut(0.5f);
    EXPECT_GT(fadeIn(0.5f), 30);
}

TEST_F(LevelTransitionTest, CheckpointsAreBitsOfOneMask)
{
    testutil::LogCatcher log(device);
    struct Case {
        int saved;
        int asked;
        bool reached;
    } cases[] = {{33, 1, true}, {1, 33, true}, {0, 32, true}, {31, 31, true}, {5, 6, false}, {-1, 31, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The mask and the flag are cleared on each row, so one row's bit cannot answer the next
        // row's question.
        lm->m_checkpointMask = 0;
        lm->m_hasCheckpoint = false;
        lm->saveCheckPointLevel(c.saved, core::vector3df(1, 2, 3));
        EXPECT_EQ(lm->hasCheckPoint(c.asked), c.reached);
        EXPECT_EQ(lm->m_hasCheckpoint, c.saved >= 0);
    }
    EXPECT_TRUE(log.contains("Checkpoint number out of range: -1"));
    EXPECT_FALSE(lm->hasCheckPoint(-1));
}

TEST_F(LevelTransitionTest, EnteringTheDiningRoomSavesAndContinueLoadsTheSave)
{
    writeLevel("Content/Levels/L4DiningGL.irr", "", "4, 5, 6");
    remount();
    lm->loadLevel(Tutorial);
    lm->m_levelInfo->m_nextLevel = "Content/Levels/L4Dining.irr";
    // Written as the game writes it: a trigger that waits for one major objective
    // and completes another stores "MajorObjectiveName" twice.
    ASSERT_TRUE(newGame());
    lm->transitionToNextLevel("Content/Levels/L4Dining.irr");
    fadeOut(0.1f);
    // Twelve steps are past the cut scene's first second, so the skip that follows is taken.
    for (int i = 0; i < 12; ++i)
        step(0.1f);
    step(0.1f, true); // past the tutorial's cut scene
    ASSERT_STREQ(lm->m_currentLevel.c_str(), "Content/Levels/L4DiningGL.irr");
    ASSERT_TRUE(work.exists("TidelinSave.irr"));
    EXPECT_FALSE(newGame()) << "the next start continues";

    // The parent node holds its own reference, so the creator's reference is dropped at once.
    TriggerObject* trigger = new TriggerObject(smgr->getRootSceneNode(), smgr, 40);
    trigger->drop();
    io::IAttributes* a = newAttributes();
    // Serializing first fills in every key with its default. Only the four set below differ.
    trigger->serializeAttributes(a);
    a->setAttribute("Name", "kitchen done");
    a->setAttribute("TriggerCondition", "On Major Objective Complete");
    a->setAttribute("MajorObjectiveName", "Kitchen");
    a->setAttribute("OnTriggerEvent", "SetMajorObjectiveComplete");
    trigger->deserializeAttributes(a);
    a->drop();
    // The event's objective name is made different from the condition's. The save then holds two
    // MajorObjectiveName keys with different values, and reading it back must keep them apart.
    static_cast<MajorObjectiveCompleteInfo*>(trigger->m_eventInfo)->m_majorObjectiveName = "Dining";
    game.m_player->setPosition(core::vector3df(2, 1, 2));
    lm->saveLevel();
    const std::string saved = savedText(work);
    // The second search starts just past the first match, so it finds a second copy of the key.
    const size_t first = saved.find("MajorObjectiveName");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(saved.find("MajorObjectiveName", first + 1), std::string::npos) << "the key is there twice";

    // A new start: the level manager chooses the saved game, and each reader takes its own value.
    lm->unloadLevel(true);
    delete game.m_levelManager;
    // With NewGame false, a new level manager starts on the saved game rather than the first
    // level.
    lm = game.m_levelManager = new LevelManager();
    ASSERT_STREQ(lm->m_currentLevel.c_str(), LevelManager::SavedGameLevel);
    // Passing true loads the saved file. The player comes back at 2, 1, 2, where it stood when
    // saved.
    lm->restartLevel(true);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_STREQ(lm->m_levelInfo->getName(), "Content/Levels/L4DiningGL.irr");
    EXPECT_EQ(game.m_player->getAbsolutePosition(), core::vector3df(2, 1, 2));
    auto* back = static_cast<TriggerObject*>(smgr->getSceneNodeFromName("kitchen done"));
    ASSERT_NE(back, nullptr);
    // The condition gets "Kitchen" and the event gets "Dining", in the order the two keys were
    // written.
    EXPECT_STREQ(back->getObjectiveName().c_str(), "Kitchen");
    ASSERT_NE(back->m_eventInfo, nullptr);
    EXPECT_STREQ(static_cast<MajorObjectiveCompleteInfo*>(back->m_eventInfo)->m_majorObjectiveName.c_str(), "Dining");
}

TEST_F(LevelTransitionTest, AFailedSaveLeavesNewGameAlone)
{
    lm->loadLevel(Tutorial);
    // The folder does not exist, so the write fails. NewGame must stay true, or the next start
    // would continue from a save that is not there.
    lm->m_saveFilePath = "No/Such/Folder/TidelinSave.irr";
    lm->saveLevel();
    EXPECT_TRUE(newGame());
    EXPECT_FALSE(work.exists("No/Such/Folder/TidelinSave.irr"));

    // Nor does a save without a player write anything.
    lm->m_saveFilePath = "TidelinSave.irr";
    delete game.m_player;
    // The pointer is cleared after the delete, so saveLevel sees no player rather than a freed
    // one.
    game.m_player = nullptr;
    lm->saveLevel();
    EXPECT_FALSE(work.exists("TidelinSave.irr"));
    EXPECT_TRUE(newGame());
}

}
