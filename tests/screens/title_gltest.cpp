// The title screen over the real menu level: opening and lighting it, the two
// questions it asks and which buttons answer them, the menu's own clock, and
// leaving it.
#include "ScreenFixture.h"
#include "screens/ScreenInfo.h"
#include "screens/ScreenState.h"
#include "screens/Screen_Button.h"
#include "screens/Screen_Main.h"
#include "screens/Screen_Object.h"
#include "levels/LevelInfo.h"
#include "shell/Config.h"

using namespace irr;
using namespace screentest;

namespace {

// Adds a Config holding the default attributes, with ShadowQuality 512, which the opening test
// checks as the shadow light's map resolution.
class TitleTest : public ScreenTest {
public:
    void SetUp() override
    {
        ScreenTest::SetUp();
        game.m_config = new Config();
        game.m_config->m_attributes = device->getFileSystem()->createEmptyAttributes();
        Config::addDefaults(game.m_config->m_attributes);
        game.m_config->m_attributes->setAttribute("ShadowQuality", 512);
    }
    // Opens the title; answers its controller.
    ScreenInfo* openTitle(bool newGame)
    {
        // NewGame is written before the switch because the title's question depends on it: false
        // means a saved game, so Play asks Continue or New Game.
        game.m_config->m_attributes->setAttribute("NewGame", newGame);
        screens->switchScreen(SCREEN_MAIN);
        step(); // the opening ends its fade
        return title()->m_screenInfo;
    }
    Screen_Main* title() { return screenAs<Screen_Main>(SCREEN_MAIN); }
    // Projects the node's position, shifted by (-1, 0, -0.2), through the active camera; a missing
    // node gives (-1, -1), outside the window.
    core::vector2di onScreen(const char* name)
    {
        scene::ISceneManager* smgr = device->getSceneManager();
        scene::ISceneNode* node = smgr->getSceneNodeFromName(name);
        return node ? smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                          node->getAbsolutePosition() + core::vector3df(-1.f, 0.f, -0.2f), smgr->getActiveCamera())
                    : core::vector2di(-1, -1);
    }
    // A click on a 3D board as the player makes it: rest, press, release.
    void clickBoard(const char* name)
    {
        const core::vector2di at = onScreen(name);
        cursorAt(at.X, at.Y);
        step();
        pressLeft();
        step();
        // The held state is set by hand on the third step, so the board sees press, held and
        // release on successive steps.
        mouse().m_leftButton = MouseKeyboardManager::STATE_HELD;
        step();
        // The cursor is placed again before the release so the release lands on the board.
        cursorAt(at.X, at.Y);
        releaseLeft();
        step();
    }
    // A release on a spot of the window.
    void releaseAt(int x, int y)
    {
        cursorAt(x, y);
        releaseLeft();
        step();
    }
    // Answers the number of steps taken; if the state never comes, it answers most.
    int stepsUntil(eScreenState s, int most = 400)
    {
        int n = 0;
        while (screens->m_currentState != s && n < most) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(TitleTest, OpeningLoadsTheMenuLevelAtRestAndLightsIt)
{
    ScreenInfo* info = openTitle(true);
    ASSERT_NE(info, nullptr) << "the controller handed itself over while the level was read";
    EXPECT_EQ(title()->m_alpha, 255) << "no fade";
    EXPECT_EQ(title()->m_transitionState, TRANSITION_NONE);
    EXPECT_EQ(info->m_states.size(), 1u);
    EXPECT_FALSE(info->m_camera->m_inTransition);
    LevelInfo* level = game.m_levelManager->m_levelInfo;
    ASSERT_NE(level, nullptr);
    const core::array<SShadowLight>& lights = game.m_effectHandler->m_shadowLights;
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].m_mapResolution, 512u);
    EXPECT_EQ(lights[0].m_position, level->m_shadowLightPosition);
    EXPECT_EQ(lights[0].m_target, level->m_shadowLightTarget);
    const video::SColorf ambient = device->getSceneManager()->getAmbientLight();
    EXPECT_NEAR(ambient.r, 127.f / 255.f, 1e-4f);
    // Every board of the menu can be picked.
    for (const char* name : {"Play", "Options", "Credits", "Quit", "Back from options", "Back from credits"}) {
        SCOPED_TRACE(name);
        auto* b = dynamic_cast<Screen_Object*>(device->getSceneManager()->getSceneNodeFromName(name));
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->m_actor, nullptr);
    }
}

TEST_F(TitleTest, PlayWithASavedGameAsksFirstAndTheAnswerDecidesTheNextScreen)
{
    struct Case {
        const char* what;
        bool continueGame;
        const char* level;
        eScreenState next;
        bool newGameAfter;
    } cases[] = {
        {"Continue", true, LevelManager::SavedGameLevel, SCREEN_LOADING, false},
        {"New Game", false, LevelManager::FirstLevel, SCREEN_OPENING_VIDEO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenInfo* info = openTitle(false);
        ASSERT_NE(info, nullptr);
        // The answer replaces this level: each case expects SavedGameLevel or FirstLevel
        // afterwards, not the level set here.
        game.m_levelManager->m_currentLevel = "content/levels/L2LivingRoom.irr";
        clickBoard("Play");
        EXPECT_TRUE(title()->m_showConfirmation) << "asked in the frame of the click";
        const core::vector3df before = info->m_camera->m_camera->getPosition();
        // Thirty steps with the question open must leave the camera where it was.
        step(30);
        EXPECT_EQ(info->m_camera->m_camera->getPosition(), before) << "the glide waits for the answer";
        Screen_Button* answer = c.continueGame ? title()->m_continueButton : title()->m_newGameButton;
        // The release lands 3 pixels inside the answer button's top-left corner.
        releaseAt(answer->m_x + 3, answer->m_y + 3);
        EXPECT_FALSE(title()->m_showConfirmation);
        EXPECT_EQ(info->m_continueGame, c.continueGame ? 1 : 0);
        EXPECT_EQ(game.m_levelManager->m_currentLevel, c.level);
        EXPECT_EQ(game.m_config->m_attributes->getAttributeAsBool("NewGame"), c.newGameAfter);
        // The glide takes two seconds; then the next screen opens.
        const int steps = stepsUntil(c.next);
        // 2 s at 0.0167 s a step is about 119.8 steps, allowed to be 3 steps off.
        EXPECT_NEAR(steps, 2.f / 0.0167f, 3.f);
        EXPECT_EQ(screens->m_currentState, c.next);
        EXPECT_EQ(game.m_levelManager->m_levelInfo, nullptr) << "the menu level went with the title";
        // Going to the blank screen lets the next case open the title afresh.
        screens->switchScreen(SCREEN_BLANK);
    }
}

TEST_F(TitleTest, OnlyTheButtonsOfTheQuestionOnShowAnswerIt)
{
    // Spots inside one dialog's button and outside the other's (they overlap in part).
    struct Case {
        const char* what;
        bool savedGame; // Play asks Continue or New Game; else Quit asks
        float fx, fy;   // a spot of the other question's button
    } cases[] = {
        {"Yes under the Continue question", true, 0.42f, 0.59f},
        {"No under the Continue question", true, 0.52f, 0.59f},
        {"Continue under the quit question", false, 0.375f, 0.535f},
        {"New Game under the quit question", false, 0.59f, 0.535f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openTitle(!c.savedGame);
        clickBoard(c.savedGame ? "Play" : "Quit");
        ASSERT_TRUE(title()->m_showConfirmation);
        // The spot is a fraction of the layout band and window height: with left 0, width 1024 and
        // height 768, fx 0.42 and fy 0.59 give (430, 453).
        releaseAt(game.m_layoutLeft + int(c.fx * game.m_layoutWidth), int(c.fy * game.m_screenHeight));
        EXPECT_TRUE(title()->m_showConfirmation) << "still asking";
        // run() answering true means the device is still open.
        EXPECT_TRUE(device->run()) << "nothing closed the game";
        screens->switchScreen(SCREEN_BLANK);
    }
}

TEST_F(TitleTest, QuitYesClosesTheDeviceAndNoOnlyCloses)
{
    openTitle(true);
    clickBoard("Quit");
    ASSERT_TRUE(title()->m_showConfirmation);
    releaseAt(title()->m_noButton->m_x + 3, title()->m_noButton->m_y + 3);
    EXPECT_FALSE(title()->m_showConfirmation);
    // Answering No also clears the controller's confirmation request, so the next Quit click can
    // ask again.
    EXPECT_FALSE(title()->m_screenInfo->m_confirmRequested);
    EXPECT_TRUE(device->run());

    clickBoard("Quit");
    ASSERT_TRUE(title()->m_showConfirmation);
    releaseAt(title()->m_yesButton->m_x + 3, title()->m_yesButton->m_y + 3);
    EXPECT_FALSE(device->run()) << "the device was closed: the game ends";
}

TEST_F(TitleTest, TheMenuRunsOnItsOwnClockWhileTheEnginesIsStopped)
{
    ITimer* timer = device->getTimer();
    // The engine timer is stopped before the title opens, yet the menu still advances it by the
    // delta of each step.
    timer->stop(); // as the game's step does off the game screen
    openTitle(true);
    const u32 before = timer->getTime();
    setDelta(0.05f);
    step(20);
    EXPECT_TRUE(timer->isStopped());
    // 20 steps of 0.05 s each should move the stopped timer by 1000 ms, within 2 ms.
    EXPECT_NEAR(double(timer->getTime() - before), 1000.0, 2.0) << "20 steps of 50 ms";
    // Restarted so the timer is running again when the test ends.
    timer->start();
}

TEST_F(TitleTest, LeavingUnloadsTheMenuLevelWithItsController)
{
    openTitle(true);
    ASSERT_NE(game.m_levelManager->m_levelInfo, nullptr);
    screens->switchScreen(SCREEN_BLANK);
    // Switching away drops the title's controller, the menu level and its board nodes in the same
    // call.
    EXPECT_EQ(title()->m_screenInfo, nullptr);
    EXPECT_EQ(game.m_levelManager->m_levelInfo, nullptr);
    EXPECT_EQ(device->getSceneManager()->getSceneNodeFromName("Play"), nullptr);
    step();
    // After one more step no screen is fading out.
    EXPECT_EQ(screens->m_outgoingScreen, nullptr) << "the title does not fade out";
}

}
