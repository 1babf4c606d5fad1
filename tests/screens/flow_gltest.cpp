// The screens between start-up and play: splash, opening video, controls,
// loading, failure; and the game screen's ink.
#include "ScreenFixture.h"
#include "screens/Screen_Controls.h"
#include "screens/Screen_Game.h"
#include "screens/Screen_Splash.h"
#include "screens/Screen_YOULOSE.h"
#include "screens/Screen_Button.h"
#include "levels/LevelInfo.h"

#include "shell/video/CVideoMaster.h"

#include <cstdlib>

using namespace irr;
using namespace screentest;

namespace {

// ---------------------------------------------------------------- splash

// Steps until the title menu opens; answers the steps and the picture shown per step.
int runSplash(ScreenManager* screens, std::vector<int>* pictures, int skipAtStep = -1, ScreenTest* t = nullptr)
{
    // Looks up the splash once; the loop below reads its picture index after every step.
    Screen_Splash* splash = dynamic_cast<Screen_Splash*>(screens->m_screens[SCREEN_SPLASH]);
    int n = 0;
    // Runs until the manager leaves the splash; the 2000-step cap ends the loop if it never does,
    // and 2000 is then returned.
    while (screens->m_currentState == SCREEN_SPLASH && n < 2000) {
        // The press goes in only on the step numbered skipAtStep, counted from 0, and only when a
        // fixture is given; the default of -1 never matches.
        if (n == skipAtStep && t)
            t->mouse().m_leftButton = MouseKeyboardManager::STATE_PRESSED;
        // The index is recorded after the update, so the first entry is the picture shown after
        // one step, not before it.
        screens->update();
        // Clearing input after each update makes a press last a single step.
        t->clearInput();
        if (pictures)
            pictures->push_back(splash->m_pictureIndex);
        ++n;
    }
    return n;
}

TEST_F(ScreenTest, SplashShowsBothPicturesForThreeSecondsEachThenTheTitle)
{
    Screen_Splash* splash = screenAs<Screen_Splash>(SCREEN_SPLASH);
    EXPECT_EQ(splash->m_alpha, 255) << "the first picture shows at once";
    std::vector<int> pictures;
    const int steps = runSplash(screens, &pictures, -1, this);
    // 1 step ends the fade-in, 180 hold, 26 fade out, 26 fade in, 180 hold, 26 fade out.
    EXPECT_NEAR(steps, 1 + 180 + 26 + 26 + 180 + 26, 3);
    EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
    // The recorded indices start at picture 0 and end on picture 1.
    EXPECT_EQ(pictures.front(), 0);
    EXPECT_EQ(pictures.back(), 1);
    EXPECT_EQ(splash->m_pictureIndex, 1);
    EXPECT_EQ(screens->m_outgoingScreen, nullptr) << "the splash has already faded out";
    // Nothing more comes from the splash.
    step(300);
    EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
}

TEST_F(ScreenTest, SplashSkipEndsOnlyTheCurrentPictureAndNotInItsFirstTenthsOfASecond)
{
    Screen_Splash* splash = screenAs<Screen_Splash>(SCREEN_SPLASH);
    step(5); // 1 + 4 steps of hold: inside the first 0.3 s
    pressLeft();
    step();
    // A skip that counted would have zeroed the hold time, as the later click shows; after six
    // steps the hold is still near 3 s.
    EXPECT_GT(splash->m_holdTime, 2.6f) << "an early click is ignored";
    // Twenty more steps put the hold at about 26 steps, roughly 0.43 s, which is past the early
    // window, so the next click counts.
    step(20);
    pressLeft();
    step();
    // The skip ends only the hold: the time drops to zero while the first picture stays up for its
    // fade-out.
    EXPECT_EQ(splash->m_holdTime, 0.f);
    EXPECT_EQ(splash->m_pictureIndex, 0);
    // The fade-out runs (26 steps); the second picture still fades in (26) and holds.
    step(60);
    EXPECT_EQ(splash->m_pictureIndex, 1);
    // The 60 steps are 26 out, 26 in and 8 of hold, leaving about 3 − 8/60 ≈ 2.87 s, which is over
    // 2.
    EXPECT_GT(splash->m_holdTime, 2.f);
    // Still on the splash: the skip did not reach past the current picture.
    EXPECT_EQ(screens->m_currentState, SCREEN_SPLASH);
    step(20);
    // A released Escape skips as a left press does; the second picture has held about 28 steps by
    // now, past the early window.
    releaseEscape();
    step();
    // Thirty steps cover the 26-step fade-out of the second picture, after which the title is
    // current.
    step(30);
    EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
}

// ---------------------------------------------------------------- opening video, controls, loading

TEST_F(ScreenTest, OpeningVideoWithoutItsClipGoesToTheControlsAtOnce)
{
    screens->switchScreen(SCREEN_OPENING_VIDEO);
    // The pointer is hidden as soon as the video screen is entered.
    EXPECT_FALSE(screens->isMouseVisible());
    step();
    // With no clip, one step takes it straight to the controls with no fade left over.
    EXPECT_EQ(screens->m_currentState, SCREEN_CONTROLS);
    EXPECT_EQ(screens->m_outgoingScreen, nullptr);
}

TEST_F(ScreenTest, OpeningVideoPlaysItsClipFullScreenAndCanBeSkippedAfterASecond)
{
    // Gives the game a video master so the screen finds its clip; it is torn down by hand at the
    // end of the test.
    game.m_videoMaster = new CVideoMaster(device, false, 1);
    // Two visits check that leaving pauses the clip and that entering again plays and shows it
    // once more.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        screens->switchScreen(SCREEN_OPENING_VIDEO);
        Screen_OpeningVideo* video = screenAs<Screen_OpeningVideo>(SCREEN_OPENING_VIDEO);
        TheoraVideoClip* clip = game.m_videoMaster->getTheoClipByName(Screen_OpeningVideo::ClipName);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(video->m_clip, clip);
        EXPECT_FALSE(clip->isPaused());
        // The clip is the only entry in the 2D video list, which is what shows it full screen.
        EXPECT_EQ(game.m_videoMaster->get2DVideoList().size(), 1u);
        // Eleven steps at 60 a second stay inside the first second, so this click is ignored.
        step(10);
        pressLeft(); // inside the first second: ignored
        step();
        EXPECT_EQ(screens->m_currentState, SCREEN_OPENING_VIDEO);
        // Fifty-five more steps bring the total to 66, past one second, so the released Escape
        // skips.
        step(55);
        releaseEscape();
        step();
        EXPECT_EQ(screens->m_currentState, SCREEN_CONTROLS);
        // Leaving pauses the clip and takes it off the 2D list, and the transition is already
        // over.
        EXPECT_TRUE(clip->isPaused());
        EXPECT_TRUE(game.m_videoMaster->get2DVideoList().empty()) << "the video no longer draws";
        EXPECT_EQ(screens->m_outgoingScreen, nullptr);
        // Going back to the menu lets the next visit enter the video screen afresh.
        screens->switchScreen(SCREEN_MAIN);
    }
    // Leaves the video screen current, so deleting the manager has to unload it.
    screens->switchScreen(SCREEN_OPENING_VIDEO);
    delete screens; // the screen lets go of the video list on the way out
    // Both handles to the deleted manager are cleared so neither still points at it.
    game.m_screenManager = screens = nullptr;
    EXPECT_TRUE(game.m_videoMaster->get2DVideoList().empty());
    // Clips are removed before the master is deleted, and the pointer is then cleared.
    game.m_videoMaster->removeVideoClipAll(true, true);
    delete game.m_videoMaster;
    game.m_videoMaster = nullptr;
}

TEST_F(ScreenTest, ControlsLoadTheLevelOnTheirFirstUpdateAndWaitForTheSkip)
{
    game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    screens->switchScreen(SCREEN_CONTROLS);
    Screen_Controls* controls = screenAs<Screen_Controls>(SCREEN_CONTROLS);
    EXPECT_EQ(game.m_player, nullptr) << "nothing loads before a frame with the picture";
    releaseEscape(); // too early: the level is not even loaded
    step();
    // The first update loads the level and creates the player, yet the early Escape is not taken
    // as a skip.
    ASSERT_NE(game.m_player, nullptr);
    EXPECT_NE(game.m_levelManager->m_levelInfo, nullptr);
    EXPECT_EQ(screens->m_currentState, SCREEN_CONTROLS);
    EXPECT_FALSE(screens->isEmpty()) << "the loaded level waits";
    // After seven more steps, the next step is the ninth update, so its press is ignored.
    step(7);
    pressLeft(); // the ninth update: skips are read only from the tenth on
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_CONTROLS);
    EXPECT_FALSE(controls->m_ready);
    // The tenth update takes the press: play begins and the world runs.
    pressLeft();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_GAME);
    EXPECT_TRUE(screens->isEmpty());
    EXPECT_EQ(screens->m_outgoingScreen, controls) << "the controls picture fades out over the level";
    // Draws once with the controls fading over the loaded level.
    screens->draw();
}

TEST_F(ScreenTest, LosingALoadedLevelFadesItOutTowardsTheFailureScreenOnce)
{
    game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    screens->switchScreen(SCREEN_LOADING);
    // One loading step loads the first level and enters play.
    step();
    ASSERT_NE(game.m_levelManager->m_levelInfo, nullptr);
    Suspicion* suspicion = Suspicion::ofPlayer();
    ASSERT_NE(suspicion, nullptr);
    // 100 is the losing level; the lose rule sees it on the next game step.
    suspicion->m_level = 100.f;
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_GAME) << "the game screen stays through the fade";
    // Losing starts the level's fade-out towards the level named lost instead of switching screens
    // at once.
    EXPECT_TRUE(game.m_levelManager->m_fadingOut);
    EXPECT_EQ(game.m_levelManager->m_levelInfo->m_nextLevel, "lost");
    // Suspicion is reset to zero, so the following steps do not lose again.
    EXPECT_EQ(suspicion->m_level, 0.f);
}

TEST_F(ScreenTest, LoadingScreenLoadsAndEntersPlayInOneUpdate)
{
    game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
    screens->switchScreen(SCREEN_LOADING);
    // Unlike the opening video, the loading screen shows the pointer.
    EXPECT_TRUE(screens->isMouseVisible());
    step();
    EXPECT_NE(game.m_player, nullptr);
    EXPECT_EQ(screens->m_currentState, SCREEN_GAME);
}

// ---------------------------------------------------------------- failure

TEST_F(ScreenTest, FailureScreenChoices)
{
    // Each case picks a button by member pointer, the screen it should lead to and whether the
    // checkpoint survives the click.
    struct Case {
        const char* what;
        Screen_Button* Screen_YOULOSE::*button;
        eScreenState next;
        bool checkpointKept;
    };
    const Case cases[] = {
        {"restart", &Screen_YOULOSE::m_restartButton, SCREEN_GAME, false},
        {"continue", &Screen_YOULOSE::m_continueButton, SCREEN_GAME, true},
        {"main menu", &Screen_YOULOSE::m_mainMenuButton, SCREEN_MAIN, true},
    };
    Screen_YOULOSE* failure = screenAs<Screen_YOULOSE>(SCREEN_YOU_LOSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level, checkpoint mask and flag are set again on each pass, because a restart clears the
        // flag and the end of each pass unloads the level.
        game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
        game.m_levelManager->m_checkpointMask = 1;
        game.m_levelManager->m_hasCheckpoint = true;
        screens->switchScreen(SCREEN_YOU_LOSE);
        EXPECT_TRUE(screens->isMouseVisible());
        // A click outside the three buttons does nothing.
        cursorAt(500, 10);
        releaseLeft();
        step();
        EXPECT_EQ(screens->m_currentState, SCREEN_YOU_LOSE);
        // The button clicked on an earlier visit is not lit any more.
        for (Screen_Button* lit : {failure->m_restartButton, failure->m_mainMenuButton, failure->m_continueButton})
            EXPECT_FALSE(lit->m_focus || lit->m_hovered) << "only the button under the pointer lights";

        // Reads the case's button from the failure screen through the member pointer.
        Screen_Button* b = failure->*c.button;
        // Four pixels in from the button's top-left corner lands inside it.
        cursorAt(b->m_x + 4, b->m_y + 4);
        releaseLeft();
        step();
        EXPECT_EQ(screens->m_currentState, c.next);
        EXPECT_EQ(game.m_levelManager->m_hasCheckpoint, c.checkpointKept);
        // Restart and continue both load a level, so a player exists again.
        if (c.next == SCREEN_GAME)
            EXPECT_NE(game.m_player, nullptr);
        // After its fade-out it no longer takes clicks.
        step(60);
        EXPECT_NE(screens->m_outgoingScreen, failure);
        // Unloads the level so the next pass starts with none loaded.
        game.m_levelManager->unloadLevel(false);
    }
}

// ---------------------------------------------------------------- ink

TEST_F(ScreenTest, SplatterCountBands)
{
    // The table matches level divided by ten rounded up, at least 1 and at most 10: 35 gives 3.5,
    // so 4; 90.01 gives 9.001, so 10; 250 is held at 10.
    const struct { float level; int n; } bands[] = {
        {0.f, 1}, {10.f, 1}, {10.5f, 2}, {20.f, 2}, {35.f, 4}, {90.f, 9}, {90.01f, 10}, {250.f, 10},
    };
    for (auto& b : bands)
        EXPECT_EQ(Screen_Game::splatterCountFor(b.level), b.n) << b.level;
}

TEST_F(InkTest, EachRiseAddsOneBatchAndOneSoundAndAFallAddsNone)
{
    // A rise from 0 to 36 gives one batch of 4 blots, rounded up from 3.6, and one splat sound.
    body->m_suspicion.increase(36.f);
    step();
    EXPECT_EQ(gameScreen->m_splatters.size(), 4u);
    EXPECT_EQ(sound->count(SOUND_INK_SPLAT), 1);
    body->m_suspicion.increase(0.5f); // 36.5: another batch of 4
    step();
    EXPECT_EQ(gameScreen->m_splatters.size(), 8u);
    EXPECT_EQ(sound->count(SOUND_INK_SPLAT), 2);
    // A fall to 16.5 adds no blots and no sound, and the eight blots already there stay.
    body->m_suspicion.increase(-20.f);
    step();
    EXPECT_EQ(gameScreen->m_splatters.size(), 8u);
    EXPECT_EQ(sound->count(SOUND_INK_SPLAT), 2);
    step(); // no change, no ink
    EXPECT_EQ(gameScreen->m_splatters.size(), 8u);
}

TEST_F(InkTest, BlotsLandWhereTheRuleSaysAndKeepTheirPixelSize)
{
    // A fixed seed makes the random placement repeat from run to run.
    std::srand(12345);
    // 95 is above 90, so the rise brings one batch of 10.
    body->m_suspicion.increase(95.f);
    step();
    ASSERT_EQ(gameScreen->m_splatters.size(), 10u);
    for (Splatter* s : gameScreen->m_splatters) {
        const core::dimension2du size = s->m_picture->getOriginalSize();
        // Each blot draws its whole picture, at its own pixel size give or take one.
        EXPECT_EQ(s->m_sourceRect, core::recti(0, 0, s32(size.Width), s32(size.Height)));
        EXPECT_NEAR(s->m_destRect.getWidth(), s32(size.Width), 1);
        const core::vector2di c = s->m_destRect.getCenter();
        // Centres stay within 95% of the 1024-pixel width; the +1 allows for rounding.
        EXPECT_LE(c.X, s32(1024 * 0.95f) + 1);
        // Middle columns keep to the top fifth.
        if (c.X > 1024 * 0.21 && c.X < 1024 * 0.79)
            EXPECT_LE(c.Y, s32(768 * 0.2f) + 1);
        // New blots start at alpha 250.
        EXPECT_EQ(s->m_alpha, 250);
    }
    screens->draw();
}

TEST_F(InkTest, FadedBlotsLeaveOnePerStepOldestFirst)
{
    body->m_suspicion.increase(25.f); // 3 blots
    step();
    ASSERT_EQ(gameScreen->m_splatters.size(), 3u);
    Splatter* first = gameScreen->m_splatters.front();
    // About 2.5 s at 60 steps a second fades them all: 50 fade steps of 5, one per 0.05 s.
    int steps = 0;
    // Counts steps until the oldest blot has nearly faded; the 1000 cap ends the loop if it never
    // does.
    while (gameScreen->m_splatters.front()->m_alpha > 1 && steps < 1000)
        step(), ++steps;
    EXPECT_NEAR(steps, 150, 5);
    for (Splatter* s : gameScreen->m_splatters)
        EXPECT_LE(s->m_alpha, 1);
    // Nothing has been removed yet, and the oldest blot is still first.
    EXPECT_EQ(gameScreen->m_splatters.front(), first);
    // Faded blots then leave one per step, from the front.
    step();
    EXPECT_EQ(gameScreen->m_splatters.size(), 2u);
    step();
    EXPECT_EQ(gameScreen->m_splatters.size(), 1u);
    step();
    EXPECT_TRUE(gameScreen->m_splatters.empty());
}

TEST_F(InkTest, TheRaisedFlagIsClearedAfterOneSecond)
{
    body->m_suspicion.increase(5.f);
    // At 60 steps a second, the flag is still set after 59 steps and cleared by 61.
    step(59);
    EXPECT_TRUE(body->m_suspicion.m_raised);
    step(2);
    EXPECT_FALSE(body->m_suspicion.m_raised);
}

TEST_F(InkTest, PauseKeyIsIgnoredWhileTheLevelFades)
{
    // While the level fades out, Escape leaves the game screen in place.
    game.m_levelManager->m_fadingOut = true;
    pressEscape();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_GAME);
    // With the fade over, the same key opens the pause screen.
    game.m_levelManager->m_fadingOut = false;
    pressEscape();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_PAUSE);
    // The pause stand-in resumes on the same key.
    pressEscape();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_GAME);
}

}
