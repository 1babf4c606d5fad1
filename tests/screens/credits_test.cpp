// The credits: the end scene with the player body while the credits clip plays,
// back to the title when it ends or when the player quits; never stuck when a
// part of the end scene is missing.
#include "HeadlessScreens.h"
#include "screens/Screen_Button.h"
#include "screens/Screen_Credits.h"
#include "levels/LevelInfo.h"
#include "physics/TideBody.h"
#include "../video/VideoTestUtil.h"


using namespace irr;
using namespace screentest;

namespace {

// Both paths are taken inside the fixture's folder: SetUp replaces the clip there, and the last
// test rewrites or deletes the scene.
const char* const EndScene = "Content/Levels/L5End.irr";
const char* const EndClip = "Content/Videos/EndCredits.ogg";

// Every test here starts the credits on the headless screens and steps them by hand.
class CreditsTest : public HeadlessScreens {
public:
    void SetUp() override
    {
        HeadlessScreens::SetUp();
        // A second of credits, so a test sees them end.
        ASSERT_TRUE(videotest::writeCountingClip(folder.file("short.ogg"), 24, 24));
        std::remove(folder.file(EndClip).c_str());
        ASSERT_EQ(::rename(folder.file("short.ogg").c_str(), folder.file(EndClip).c_str()), 0);
    }
    Screen_Credits* credits() { return screenAs<Screen_Credits>(SCREEN_CREDITS); }
    // The end scene's text with one of its parts taken out.
    std::string sceneWithout(const std::string& nodeType)
    {
        // The first node of the given type is cut out through the first "</node>" after it, 7
        // being that tag's length; a type not found leaves the text unchanged.
        std::string text = folder.read(EndScene);
        const std::string open = "<node type=\"" + nodeType + "\">";
        size_t from = text.find(open);
        if (from == std::string::npos)
            return text;
        size_t to = text.find("</node>", from);
        return text.erase(from, to + 7 - from);
    }
    // Steps until the title opens; the number of steps it took, or -1.
    int stepsToTitle(int limit)
    {
        // Counting starts at 1, so a title that opens on the first step returns 1; -1 means the
        // title never opened within the limit.
        for (int i = 1; i <= limit; ++i) {
            step();
            if (screens->m_currentState == SCREEN_MAIN)
                return i;
        }
        return -1;
    }
    void click(Screen_Button* b)
    {
        // Only the input is set, at the button's top-left corner, which the button table shows is
        // inside; the next step delivers the release.
        cursorAt(b->m_x, b->m_y);
        releaseLeft();
    }
};

TEST_F(CreditsTest, TheEndSceneRunsWithTheBodyUntilTheClipEndsThenTheTitle)
{
    sound->m_musicLevel = 1.f;
    screens->switchScreen(SCREEN_CREDITS);
    LevelInfo* info = game.m_levelManager->m_levelInfo;
    ASSERT_NE(info, nullptr) << "the end scene's level info is the current one";
    TideBody* body = dynamic_cast<TideBody*>(game.m_player);
    ASSERT_NE(body, nullptr);
    // The body is checked against the level info's position within 0.01.
    EXPECT_TRUE(body->getPosition().equals(info->getAbsolutePosition(), 0.01f)) << "the body stands on its spot";
    EXPECT_EQ(game.m_cameraManager->m_mode, MODE_FEET);
    ASSERT_EQ(game.m_effectHandler->m_shadowLights.size(), 1u);
    EXPECT_EQ(game.m_effectHandler->m_shadowLights[0].m_mapResolution, 2048u) << "the configured shadow quality";
    EXPECT_EQ(game.m_effectHandler->m_shadowLights[0].m_position, info->m_shadowLightPosition);
    ASSERT_NE(credits()->m_clip, nullptr);
    EXPECT_EQ(credits()->m_clip, game.m_videoMaster->getTheoClipByName("EndCredits"));
    EXPECT_FALSE(screens->isMouseVisible());
    EXPECT_TRUE(sound->m_fadingOut) << "the music fades out while the credits play";

    sound->m_musicLevel = 0.f;
    const int steps = stepsToTitle(400);
    ASSERT_GT(steps, 0) << "the credits never ended";
    EXPECT_GE(steps, 50) << "24 frames at 24 a second play for a second";
    EXPECT_TRUE(sound->m_fadingIn) << "and fades back in when they end";
    EXPECT_EQ(game.m_player, nullptr) << "the title unloads the end scene";
}

TEST_F(CreditsTest, TheCameraFollowsTheBodyDuringTheCredits)
{
    screens->switchScreen(SCREEN_CREDITS);
    ASSERT_NE(game.m_player, nullptr);
    scene::ICameraSceneNode* camera = game.m_cameraManager->m_camera;
    ASSERT_NE(camera, nullptr);
    // Knocked far off, the camera heads back to the body.
    camera->setPosition(core::vector3df(150, 120, 150));
    camera->setTarget(core::vector3df(150, 0, 160));
    camera->updateAbsolutePosition();
    const core::vector3df body = game.m_player->getAbsolutePosition();
    // Both distances are taken before the 40 steps; each must then be less than half of what it
    // was.
    const f32 away = camera->getAbsolutePosition().getDistanceFrom(body);
    const f32 looking = camera->getTarget().getDistanceFrom(body);
    step(40);
    ASSERT_NE(game.m_player, nullptr);
    EXPECT_LT(camera->getAbsolutePosition().getDistanceFrom(body), away * 0.5f);
    EXPECT_LT(camera->getTarget().getDistanceFrom(body), looking * 0.5f) << "it looks back at the body";
}

TEST_F(CreditsTest, ThePauseKeyAsksWhetherToQuit)
{
    screens->switchScreen(SCREEN_CREDITS);
    Screen_Credits* c = credits();
    step();
    pressEscape();
    step();
    ASSERT_TRUE(c->m_showConfirmation);
    EXPECT_EQ(c->m_confirmId, Screen_Credits::QuitQuestion);

    // The world stands still behind the question; the pause key asks nothing more.
    const core::vector3df held = game.m_player->getAbsolutePosition();
    // A second press of the pause key while the question is up must neither close it nor ask
    // again.
    pressEscape();
    step(5);
    EXPECT_TRUE(c->m_showConfirmation);
    EXPECT_TRUE(screens->isMouseVisible()) << "the cursor shows with the question";
    EXPECT_TRUE(game.m_player->getAbsolutePosition().equals(held)) << "the scene is frozen";

    // No closes the dialog, keeps the credits current and hides the cursor again.
    click(c->m_noButton);
    step();
    EXPECT_FALSE(c->m_showConfirmation);
    EXPECT_EQ(screens->m_currentState, SCREEN_CREDITS) << "No: the credits go on";
    EXPECT_FALSE(screens->isMouseVisible());

    // The pause key opens the question anew; Yes then leaves the credits for the title at once.
    pressEscape();
    step();
    click(c->m_yesButton);
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
}

// The clip keeps running while the question is open, so the title still opens though nothing was
// answered.
TEST_F(CreditsTest, TheClipEndingWhileTheQuestionShowsStillEndsTheCredits)
{
    screens->switchScreen(SCREEN_CREDITS);
    pressEscape();
    step();
    ASSERT_TRUE(credits()->m_showConfirmation);
    EXPECT_GT(stepsToTitle(400), 0);
}

TEST_F(CreditsTest, AnEndSceneWithAPartMissingRunsUntilItsClipEndsOrThePlayerQuits)
{
    struct Case {
        const char* what;
        std::string scene; // empty: no end scene at all
        bool clip;         // the credits run until their clip ends
        bool body;
        const char* logged;
    };
    // Each case takes out one part: the whole scene file, its VideoObject node or its LevelInfo
    // node; every case must log its own line and keep one shadow light.
    const Case cases[] = {
        {"no scene file", "", false, false, "Could not load the end scene"},
        {"no credits clip", sceneWithout("VideoObject"), false, true, "Could not find the credits clip"},
        {"no level info", sceneWithout("LevelInfo"), true, false, "The end scene has no level info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Going to the title first, which unloads the end scene, lets each case load its scene
        // from scratch.
        screens->switchScreen(SCREEN_MAIN);
        if (c.scene.empty())
            std::remove(folder.file(EndScene).c_str());
        else
            folder.write(EndScene, c.scene);
        // The catcher is made before the switch so it holds the lines the load writes.
        testutil::LogCatcher log(device);
        screens->switchScreen(SCREEN_CREDITS);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(game.m_player != nullptr, c.body);
        EXPECT_EQ(game.m_effectHandler->m_shadowLights.size(), 1u) << "the scene still has its light";
        // With its clip the credits end by themselves, after at least the 50 steps a second of
        // clip takes.
        if (c.clip) {
            EXPECT_GE(stepsToTitle(400), 50);
            continue;
        }
        // Nothing ends credits without their clip but the player: the pause key and Yes.
        EXPECT_EQ(stepsToTitle(400), -1);
        // The player's way out: the pause key opens the question and Yes returns to the title.
        pressEscape();
        step();
        ASSERT_TRUE(credits()->m_showConfirmation);
        click(credits()->m_yesButton);
        step();
        EXPECT_EQ(screens->m_currentState, SCREEN_MAIN);
    }
}

}
