// The pause notebook without a window: which page each level opens on, the ticks
// its triggers earn, mission-complete pages, the Restart and Quit questions, the
// tabs, and the options page reading and writing the settings.
#include "HeadlessScreens.h"
#include "screens/OptionWidgets.h"
#include "screens/Screen_Button.h"
#include "screens/Screen_Pause.h"
#include "screens/Screen_Pause_Page.h"
#include "levels/LevelInfo.h"
#include "levels/SceneTreeIterator.h"
#include "render/EffectHandler.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"
#include "../levels/LevelFixture.h"


using namespace irr;
using namespace screentest;

namespace {

// Fixture whose helpers reach the pause notebook's pages and buttons by slot and drive it through
// the headless screen manager; notebook() fetches the screen stored under SCREEN_PAUSE, so each
// helper sees the same notebook from one test step to the next.
class PauseTest : public HeadlessScreens {
public:
    Screen_Pause* notebook() { return screenAs<Screen_Pause>(SCREEN_PAUSE); }
    Screen_Pause_Page* page(int slot) { return notebook()->m_pages[slot]; }
    Screen_Button* button(int slot) { return notebook()->m_buttons[slot]; }
    // Pictures have no size without a window: a button is hit on its corner.
    void click(Screen_Button* b)
    {
        cursorAt(b->m_x, b->m_y);
        // Only the release is posted, and the single step lets the screen handle it before the
        // caller looks at any state.
        releaseLeft();
        step();
    }
    // Opens the notebook in a level and lets it settle.
    void open(const char* level)
    {
        // The page the notebook opens on is chosen from the current level path, so the path is set
        // before the screen switch.
        game.m_levelManager->m_currentLevel = level;
        screens->switchScreen(SCREEN_PAUSE);
        // Up to 60 steps for the opening transition to end; the assert then fails the test instead
        // of going on with a half-open notebook.
        for (int i = 0; i < 60 && notebook()->m_transitionState != TRANSITION_NONE; ++i)
            step();
        ASSERT_EQ(notebook()->m_transitionState, TRANSITION_NONE);
    }
    // Clicks Resume, checks that the game screen is back, then steps 30 more frames before any
    // next open().
    void resume()
    {
        click(button(Screen_Pause::SLOT_RESUME));
        ASSERT_EQ(screens->m_currentState, SCREEN_GAME);
        step(30);
    }
    bool focused(int slot) { return button(slot)->m_focus; }
    // The story picture's texture path as a std::string, so tests can look for a file name
    // anywhere inside it.
    std::string storyPicture() { return page(PAGE_STORY)->m_picture->getName().getPath().c_str(); }
};

// ---------------------------------------------------------------- pages of the levels

TEST_F(PauseTest, EveryLevelOpensOnItsOwnPage)
{
    // One expected opening: the level path, the page index the notebook should show (or -1), and a
    // file name that the story picture path must contain.
    struct Case {
        const char* level;
        int page; // -1: none
        const char* story;
    };
    // The paths mix upper and lower case, so each level is expected to be recognised ignoring
    // case. The tutorial comes again at the end to show that it gets back its own page and story
    // after the later levels.
    const Case cases[] = {
        {"content/levels/L0Tutorial.irr", PAGE_BEDROOM_TODO, "ParentsRoomStory.png"},
        {"Content/Levels/L1Kitchen.irr", PAGE_KITCHEN_TODO, "KitchenStory.png"},
        {"content/levels/L2LivingRoom.irr", PAGE_LIVING_ROOM_TODO, "LivingRoomStory.png"},
        {"CONTENT/LEVELS/L3KIDSMAIN.IRR", PAGE_KIDS_ROOM_TODO, "KidsRoomStory.png"},
        {"Content/Levels/L4DiningGL.irr", PAGE_MASTER_PLAN, "DiningRoomStory.png"},
        {"content/levels/DiningSaved.irr", PAGE_MASTER_PLAN, "DiningRoomStory.png"},
        // The finale has no story of its own: the last one stays.
        {"content/levels/L4Finale.irr", PAGE_FINAL_MISSION, "DiningRoomStory.png"},
        {"content/levels/Sub/L0Luggage.irr", -1, "DiningRoomStory.png"},
        {"content/levels/L0Tutorial.irr", PAGE_BEDROOM_TODO, "ParentsRoomStory.png"},
    };
    // All cases share one notebook in order. The finale and the luggage rows expect the dining
    // story only because the dining levels came just before them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        open(c.level);
        // A page of -1 means the notebook has no current page at all, compared against nullptr.
        EXPECT_EQ(notebook()->m_currentPage, c.page < 0 ? nullptr : page(c.page));
        EXPECT_EQ(notebook()->m_showChecks, true);
        EXPECT_NE(storyPicture().find(c.story), std::string::npos) << storyPicture();
        resume();
    }
    // Slots 5 and 6 are expected to hold the very same page object as PAGE_MASTER_PLAN.
    EXPECT_EQ(page(5), page(PAGE_MASTER_PLAN));
    EXPECT_EQ(page(6), page(PAGE_MASTER_PLAN));
}

TEST_F(PauseTest, TabsShowTheirPagesAndKeepTheirHighlight)
{
    open("content/levels/L1Kitchen.irr");
    // The story page is the page index the notebook opens with: no highlight.
    click(button(Screen_Pause::SLOT_STORY));
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_STORY));
    EXPECT_FALSE(focused(Screen_Pause::SLOT_STORY));
    EXPECT_FALSE(notebook()->m_showChecks);
    click(button(Screen_Pause::SLOT_MAP));
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_MAP));
    EXPECT_TRUE(focused(Screen_Pause::SLOT_MAP));
    click(button(Screen_Pause::SLOT_MAP));
    EXPECT_FALSE(focused(Screen_Pause::SLOT_MAP)) << "a second click takes the highlight away";
    click(button(Screen_Pause::SLOT_OPTIONS));
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_OPTIONS));
    click(button(Screen_Pause::SLOT_OBJECTIVES));
    // Objectives goes back to the page this level opened on and switches the ticks on again.
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_KITCHEN_TODO)) << "the level's own page";
    EXPECT_TRUE(notebook()->m_showChecks);
    EXPECT_FALSE(focused(Screen_Pause::SLOT_OBJECTIVES)) << "outside the tutorial no tab stays lit";

    // Closed with the pause key, the notebook opens on the level's page again.
    click(button(Screen_Pause::SLOT_MAP));
    pressEscape();
    step(30);
    ASSERT_EQ(screens->m_currentState, SCREEN_GAME);
    open("content/levels/L1Kitchen.irr");
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_KITCHEN_TODO));
}

// After a Resume, the saved dining level must reopen on the master plan. A map click must then
// play exactly one short click sound.
TEST_F(PauseTest, InTheSavedDiningLevelAClickIsHandledOnce)
{
    // The saved game stands twice in the level list: the Resume click must not be
    // taken a second time as a page choice (it would leave the story page chosen).
    open("content/levels/DiningSaved.irr");
    resume();
    open("content/levels/DiningSaved.irr");
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_MASTER_PLAN));
    EXPECT_TRUE(notebook()->m_showChecks);

    sound->played.clear();
    click(button(Screen_Pause::SLOT_MAP));
    // A click handled twice would play a second short click, so the count must be exactly one.
    EXPECT_EQ(sound->count(SOUND_SHORT_CLICK), 1);
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_MAP));
    EXPECT_TRUE(focused(Screen_Pause::SLOT_MAP));
    click(button(Screen_Pause::SLOT_OBJECTIVES));
    EXPECT_EQ(notebook()->m_currentPage, page(PAGE_MASTER_PLAN));
    EXPECT_TRUE(notebook()->m_showChecks);
}

// ---------------------------------------------------------------- ticks

class PauseTicks : public PauseTest {
public:
    // A level info naming objectives, and a trigger per challenge event.
    void loadLevel(const std::vector<std::pair<std::string, bool>>& challenges, const char* major)
    {
        using namespace leveltest;
        // Seven objective names, Task 0 to Task 6, are written into the LevelInfo. Challenge
        // triggers refer to these names, with the case changed in some of them.
        const char* const keys[] = {"ObjectiveOneName", "ObjectiveTwoName", "ObjectiveThreeName", "ObjectiveFourName",
                                    "ObjectiveFiveName", "ObjectiveSixName", "ObjectiveSevenName"};
        std::string info = baseBlock("info") + "<int name=\"NumberOfObjectives\" value=\"7\" />\n";
        for (int i = 0; i < 7; ++i)
            info += std::string("<string name=\"") + keys[i] + "\" value=\"Task " + std::to_string(i) + "\" />\n";
        std::string nodes = node("LevelInfo", info);
        // Trigger ids start at 100 and go up by one per challenge; the major-objective trigger
        // takes the last id.
        int id = 100;
        for (const auto& c : challenges)
            nodes += node("TriggerObject", baseBlock(c.first, id++) +
                                               "<enum name=\"TriggerCondition\" value=\"Immediately\" />\n"
                                               "<enum name=\"OnTriggerEvent\" value=\"Challenge Complete\" />\n"
                                               "<string name=\"ChallengeComplete\" value=\"" + c.first + "\" />\n");
        // This trigger waits on the major objective named by `major`. The loop below marks it as
        // met directly instead of through play.
        nodes += node("TriggerObject", baseBlock("major", id++) +
                                           "<enum name=\"TriggerCondition\" value=\"On Major Objective Complete\" />\n"
                                           "<string name=\"MajorObjectiveName\" value=\"" + major + "\" />\n");
        folder.write("Content/Levels/Ticks.irr", leveltest::scene(nodes));
        ASSERT_TRUE(smgr->loadScene("Content/Levels/Ticks.irr"));
        // Walks the loaded scene. Each challenge flagged true has its trigger's event acted at
        // once, and a false one stays unfired. This is how Task 3 ends up unticked.
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (auto* t = dynamic_cast<TriggerObject*>(*it.m_current)) {
                for (const auto& c : challenges)
                    if (c.second && c.first == t->getName())
                        t->m_eventInfo->act();
                if (std::string(t->getName()) == "major")
                    t->m_majorObjectiveMet = true;
            }
    }
};

TEST_F(PauseTicks, TicksFollowTheChallengesTheLevelsTriggersCompleted)
{
    // Challenge names are looked up ignoring case; number 6 has no row and is logged.
    loadLevel({{"Task 0", true}, {"task 2", true}, {"Task 3", false}, {"TASK 4", true}, {"Task 6", true}}, "suit");
    testutil::LogCatcher log(device);
    open("content/levels/L1Kitchen.irr");
    // Rows 0, 2 and 4 come from the fired Task 0, task 2 and TASK 4. Row 3 stays false because
    // Task 3 never fired.
    const bool expected[5] = {true, true, true, false, true}; // row 1 from the major objective "Suit"
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(notebook()->m_checks[i], expected[i]) << "row " << i;
    EXPECT_TRUE(log.contains("Challenge number outside the notebook's rows: 6"));
    EXPECT_TRUE(notebook()->m_showChecks);

    // Ticks are read at every opening.
    resume();
    // Clearing the scene removes the triggers, so the next opening finds no completed challenges
    // and each row is unticked.
    smgr->clear();
    open("content/levels/L1Kitchen.irr");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(notebook()->m_checks[i]) << "row " << i;
}

TEST_F(PauseTest, ACompletedMajorObjectiveSwapsItsPageForMissionComplete)
{
    struct Case {
        int objective;
        int page;
        const char* level;
    };
    const Case cases[] = {{0, PAGE_KITCHEN_TODO, "content/levels/L1Kitchen.irr"},
                          {1, PAGE_LIVING_ROOM_TODO, "content/levels/L2LivingRoom.irr"},
                          {2, PAGE_KIDS_ROOM_TODO, "content/levels/L3KidsMain.irr"},
                          {3, PAGE_MASTER_PLAN, "content/levels/DiningSaved.irr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Reinitialised before each case, so only this case's major objective is marked complete
        // when the notebook opens.
        game.m_objectiveManager->init();
        game.m_objectiveManager->getMajorObjective(c.objective)->m_complete = true;
        open(c.level);
        EXPECT_TRUE(page(c.page)->m_complete);
        EXPECT_FALSE(notebook()->m_showChecks) << "no ticks over the mission-complete page";
        // Page indices 1 to 4, other than this case's own page, must keep their normal content;
        // the bedroom page is checked on the next line.
        for (int other = 1; other <= 4; ++other)
            if (other != c.page)
                EXPECT_FALSE(page(other)->m_complete) << other;
        EXPECT_FALSE(page(PAGE_BEDROOM_TODO)->m_complete);
        // After Quit and a new game (which clears the objectives) the page is itself again.
        click(button(Screen_Pause::SLOT_QUIT));
        click(notebook()->m_yesButton);
        EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
        game.m_objectiveManager->init();
        open(c.level);
        EXPECT_FALSE(page(c.page)->m_complete);
        resume();
    }
}

// ---------------------------------------------------------------- questions

TEST_F(PauseTest, RestartAndQuitAskFirst)
{
    // The first level is really loaded and given a nonzero checkpoint mask. This lets the Restart
    // case show the mask being cleared.
    game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    game.m_levelManager->loadLevel(LevelManager::FirstLevel);
    game.m_levelManager->m_checkpointMask = 3;
    game.m_levelManager->m_hasCheckpoint = true;
    open(LevelManager::FirstLevel);
    // The map page is chosen before any question is asked. After a restart, the notebook is
    // expected to reopen on it.
    click(button(Screen_Pause::SLOT_MAP));

    struct Case {
        int button;
        int question;
        bool yes;
        eScreenState after;
    };
    const Case cases[] = {
        {Screen_Pause::SLOT_RESTART, Screen_Pause::RestartQuestion, false, SCREEN_PAUSE},
        {Screen_Pause::SLOT_QUIT, Screen_Pause::QuitQuestion, false, SCREEN_PAUSE},
        {Screen_Pause::SLOT_RESTART, Screen_Pause::RestartQuestion, true, SCREEN_GAME},
        {Screen_Pause::SLOT_QUIT, Screen_Pause::QuitQuestion, true, SCREEN_MAIN},
    };
    for (const Case& c : cases) {
        // The trace value is the button slot times ten plus one for Yes, which tells the four
        // cases apart in failure output.
        SCOPED_TRACE(c.button * 10 + c.yes);
        // A Yes answer leaves the pause screen, so the notebook is reopened when a case starts
        // from somewhere else.
        if (screens->m_currentState != SCREEN_PAUSE)
            open(LevelManager::FirstLevel);
        // Marker node with id 4242. If it is gone after the answer, the scene was reloaded: No
        // must keep it and Yes must drop it.
        scene::ISceneNode* marker = smgr->addEmptySceneNode(nullptr, 4242);
        click(button(c.button));
        ASSERT_TRUE(notebook()->m_showConfirmation);
        EXPECT_EQ(notebook()->m_confirmId, c.question);
        // Nothing behind the question takes a click.
        click(button(Screen_Pause::SLOT_RESUME));
        EXPECT_EQ(screens->m_currentState, SCREEN_PAUSE);
        click(c.yes ? notebook()->m_yesButton : notebook()->m_noButton);
        EXPECT_FALSE(notebook()->m_showConfirmation);
        EXPECT_EQ(screens->m_currentState, c.after);
        const bool reloaded = smgr->getSceneNodeFromId(4242) == nullptr;
        EXPECT_EQ(reloaded, c.yes);
        // A marker that survived is removed, so the next case starts without a stray node.
        if (!reloaded)
            marker->remove();
        if (c.after == SCREEN_GAME) {
            EXPECT_EQ(game.m_levelManager->m_checkpointMask, 0) << "restart forgets the checkpoints";
            EXPECT_NE(game.m_player, nullptr);
            // The next opening shows the page shown before the restart.
            open(LevelManager::FirstLevel);
            EXPECT_EQ(notebook()->m_currentPage, page(PAGE_MAP));
        }
        if (c.after == SCREEN_MAIN) {
            EXPECT_EQ(game.m_player, nullptr);
            // After Quit, no tab button that exists is left highlighted; empty slots are skipped.
            for (int i = 0; i < Screen_Pause::BUTTON_SLOTS; ++i)
                if (button(i))
                    EXPECT_FALSE(focused(i)) << i;
        }
    }
}

// ---------------------------------------------------------------- options page

TEST_F(PauseTest, TheOptionsPageReadsTheSettingsAndWritesThemBackOnClosing)
{
    io::IAttributes* s = settings();
    s->setAttribute("SFXVolume", 0.25f);
    s->setAttribute("DisableSound", false);
    s->setAttribute("ShadowQuality", 1024);
    s->setAttribute("DisableShadows", false);
    s->setAttribute("CamInvertedX", true);
    // One shadow light is added so that the new shadow quality has a light to reach. The test
    // later reads this light back through m_shadowLights[0].
    game.m_effectHandler->m_shadowLights.push_back(SShadowLight());
    open("content/levels/L0Tutorial.irr");
    Screen_Pause_Page* options = page(PAGE_OPTIONS);
    EXPECT_FLOAT_EQ(options->m_volumeSlider->getPercent(), 0.25f);
    EXPECT_FALSE(options->m_muteCheck->getIsChecked());
    // The quality widget's end() must match the stored ShadowQuality of 1024.
    EXPECT_EQ(options->m_shadowQuality->end(), 1024);
    EXPECT_TRUE(options->m_invertCheck->getIsChecked());
    EXPECT_TRUE(game.m_cameraManager->m_invertX) << "the camera takes the stored inversion at opening";

    click(button(Screen_Pause::SLOT_OPTIONS));
    ASSERT_EQ(notebook()->m_currentPage, options);
    // Muted, the effects are silent every frame whatever the slider says.
    options->m_muteCheck->setIsChecked(true);
    // The stub records the effect volumes set on each step. It must not be empty, or the zero
    // check below would pass without testing anything.
    sound->volumes.clear();
    step(3);
    ASSERT_FALSE(sound->volumes.empty());
    for (float v : sound->volumes)
        EXPECT_EQ(v, 0.f);
    EXPECT_FALSE(s->getAttributeAsBool("DisableSound")) << "written only when the notebook closes";
    // These changes are made only on the page. The checks below show that nothing reaches the
    // settings or the effect handler until the notebook closes.
    options->m_volumeSlider->setNewVals(0.75f);
    options->m_shadowQuality->updateVals(512);
    options->m_noShadowsCheck->setIsChecked(true);
    options->m_invertCheck->setIsChecked(false);
    EXPECT_FALSE(game.m_effectHandler->m_shadowsDisabled) << "shadows change when the notebook closes";

    pressEscape();
    step();
    ASSERT_EQ(screens->m_currentState, SCREEN_GAME);
    EXPECT_FLOAT_EQ(s->getAttributeAsFloat("SFXVolume"), 0.75f);
    EXPECT_TRUE(s->getAttributeAsBool("DisableSound"));
    EXPECT_EQ(s->getAttributeAsInt("ShadowQuality"), 512);
    EXPECT_TRUE(s->getAttributeAsBool("DisableShadows"));
    EXPECT_FALSE(s->getAttributeAsBool("CamInvertedX"));
    EXPECT_TRUE(game.m_effectHandler->m_shadowsDisabled);
    // The new quality of 512 reaches the existing light's map resolution as well as the stored
    // setting.
    EXPECT_EQ(game.m_effectHandler->m_shadowLights[0].m_mapResolution, 512u);
    EXPECT_TRUE(game.m_cameraManager->m_invertX) << "the camera follows at the next opening";
    step(30);
    open("content/levels/L0Tutorial.irr");
    EXPECT_FALSE(game.m_cameraManager->m_invertX);
    // The same page object reads the written DisableSound back when the notebook opens again.
    EXPECT_TRUE(options->m_muteCheck->getIsChecked());
}

TEST_F(PauseTest, TheControlsPictureComesAndGoesOnTheOptionsPage)
{
    open("content/levels/L0Tutorial.irr");
    click(button(Screen_Pause::SLOT_OPTIONS));
    Screen_Pause_Page* options = page(PAGE_OPTIONS);
    click(options->m_controlsButton);
    EXPECT_TRUE(options->m_controlsShown);
    // A left press on its own, with no release, is enough to hide the controls picture.
    pressLeft();
    step();
    EXPECT_FALSE(options->m_controlsShown) << "a click takes it away";
    click(options->m_controlsButton);
    ASSERT_TRUE(options->m_controlsShown);
    // Escape closes the whole notebook; the picture is still up at the next visit.
    pressEscape();
    step(30);
    open("content/levels/L0Tutorial.irr");
    click(button(Screen_Pause::SLOT_OPTIONS));
    // The options page object survives the closing, and m_controlsShown is not reset when the
    // notebook is opened again.
    EXPECT_TRUE(options->m_controlsShown);
}

}
