// Esc in the tutorial opens the notebook over the frozen game; Resume, Restart
// and Quit do what they say. Played through the device's input path.
#include "RealGame.h"
#include "screens/Screen_Pause.h"
#include "levels/LevelManager.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/ITideBodyNode.h"
#include "render/EffectHandler.h"
#include "screens/Screen_Pause_Page.h"
#include "triggers/ObjectiveManager.h"

#include <vector>

using namespace irr;
using namespace screentest;

namespace {

// ---------------------------------------------------------------- the notebook

class NotebookPlay : public RealGame {
public:
    // Into the tutorial the way Continue enters a level: the loading screen loads it.
    void enterTutorial()
    {
        game.m_levelManager->m_currentLevel = LevelManager::FirstLevel;
        screens()->switchScreen(SCREEN_LOADING);
        ASSERT_TRUE(frameUntil([&] { return current() == SCREEN_GAME && game.m_player; }, 60));
        frames(20);
    }
    Screen_Pause* notebook() { return dynamic_cast<Screen_Pause*>(screens()->m_screens[SCREEN_PAUSE]); }
    void openNotebook()
    {
        tapKey(KEY_ESCAPE);
        ASSERT_EQ(current(), SCREEN_PAUSE);
        ASSERT_TRUE(frameUntil([&] { return idle(SCREEN_PAUSE); }, 90)) << "the notebook never settled";
    }
};

TEST_F(NotebookPlay, EscapeOpensTheNotebookOverTheFrozenTutorial)
{
    enterTutorial();
    openNotebook();
    const core::vector3df held = game.m_player->getAbsolutePosition();
    frames(10);
    EXPECT_TRUE(game.m_player->getAbsolutePosition().equals(held)) << "the world stands still behind the notebook";
    EXPECT_TRUE(screens()->isMouseVisible());

    // The notebook's cover beside the left page, the left page's paper, and the
    // tutorial's to-do page written on the right page.
    const Rgb cover = bandPixel(56, 640), paper = bandPixel(400, 1000);
    EXPECT_NEAR(cover.r, 0x2e, 12);
    EXPECT_NEAR(cover.g, 0x64, 12);
    EXPECT_NEAR(cover.b, 0x70, 12);
    EXPECT_NEAR(paper.r, 0xfb, 12);
    EXPECT_NEAR(paper.g, 0xf6, 12);
    EXPECT_NEAR(paper.b, 0xe9, 12);
    EXPECT_EQ(notebook()->m_currentPage, notebook()->m_pages[PAGE_BEDROOM_TODO]);
    int ink = 0;
    for (int y = 250; y < 420; y += 3)
        for (int x = 820; x < 1400; x += 3) {
            const Rgb p = bandPixel(x, y);
            ink += p.r + p.g + p.b < 300;
        }
    EXPECT_GT(ink, 100) << "the to-do page's heading is written on the right page";
}

// The whole window as the player sees it, rows from the bottom.
std::vector<unsigned char> windowPixels()
{
    std::vector<unsigned char> rgba(size_t(game.m_screenWidth) * size_t(game.m_screenHeight) * 4);
    glReadPixels(0, 0, game.m_screenWidth, game.m_screenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Pixels whose colour differs by more than `tolerance` in some channel.
size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

// Behind the notebook the frozen room is drawn once and then laid down as a
// picture: the window looks as it does when the room is drawn every frame, and
// the room is drawn again when what it shows changes.
TEST_F(NotebookPlay, TheFrozenRoomIsDrawnOnceAndLooksAsBefore)
{
    enterTutorial();
    openNotebook();
    EffectHandler& effects = *game.m_effectHandler;
    frame();
    const u32 draws = effects.m_roomDraws;
    frames(10);
    EXPECT_EQ(effects.m_roomDraws, draws) << "the still room is not drawn again";
    const std::vector<unsigned char> reused = windowPixels();

    effects.m_reuseStillRoom = false;
    frame();
    EXPECT_EQ(effects.m_roomDraws, draws + 1) << "drawn when the picture is not to be reused";
    const std::vector<unsigned char> drawn = windowPixels();
    const size_t total = reused.size() / 4;
    EXPECT_LE(differingPixels(reused, drawn, 6), total / 5000) << "of " << total << " pixels";
    EXPECT_GT(differingPixels(reused, std::vector<unsigned char>(reused.size(), 0), 6), total / 4)
        << "the window shows the room and the notebook";

    // What the room shows changes: the shadows go off, the camera moves, a clip plays on.
    effects.m_reuseStillRoom = true;
    frame();
    const u32 again = effects.m_roomDraws;
    effects.m_shadowsDisabled = true;
    frames(2);
    EXPECT_EQ(effects.m_roomDraws, again + 1) << "drawn again without shadows, once";
    effects.m_shadowsDisabled = false;
    frame();
    scene::ICameraSceneNode* camera = game.getDevice()->getSceneManager()->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    camera->setPosition(camera->getPosition() + core::vector3df(0.5f, 0, 0));
    camera->updateAbsolutePosition();
    frames(2);
    EXPECT_EQ(effects.m_roomDraws, again + 3) << "drawn again with shadows, then once for the moved camera";
    // A clip in the room shows its next frame.
    ++game.m_videoMaster->m_framesCopied;
    frames(2);
    EXPECT_EQ(effects.m_roomDraws, again + 4) << "drawn again for the clip's next frame";

    // Back in play the room is drawn every frame.
    tapKey(KEY_ESCAPE);
    ASSERT_EQ(current(), SCREEN_GAME);
    const u32 playing = effects.m_roomDraws;
    frames(3);
    EXPECT_EQ(effects.m_roomDraws, playing + 3) << "back in play, drawn every frame";
}

TEST_F(NotebookPlay, ResumeRestartAndQuit)
{
    enterTutorial();
    openNotebook();
    click(notebook()->m_buttons[Screen_Pause::SLOT_RESUME]);
    EXPECT_EQ(current(), SCREEN_GAME) << "Resume returns to play";
    EXPECT_TRUE(frameUntil([&] { return screens()->m_outgoingScreen == nullptr; }, 60)) << "the notebook slid away";
    EXPECT_FALSE(screens()->isMouseVisible());

    // Restart asks first, then loads the level anew.
    scene::ISceneManager* smgr = game.getDevice()->getSceneManager();
    smgr->addEmptySceneNode(nullptr, 4242);
    openNotebook();
    click(notebook()->m_buttons[Screen_Pause::SLOT_RESTART]);
    ASSERT_TRUE(notebook()->m_showConfirmation);
    EXPECT_EQ(notebook()->m_confirmId, Screen_Pause::RestartQuestion);
    click(notebook()->m_yesButton);
    EXPECT_EQ(current(), SCREEN_GAME);
    EXPECT_EQ(smgr->getSceneNodeFromId(4242), nullptr) << "the scene was loaded anew";
    EXPECT_NE(game.m_levelManager->m_levelInfo, nullptr);
    EXPECT_NE(game.m_player, nullptr);
    EXPECT_TRUE(game.m_levelManager->m_currentLevel.equals_ignore_case(LevelManager::FirstLevel));

    // Quit asks too, then the title screen takes over and the level goes.
    frames(20);
    openNotebook();
    click(notebook()->m_buttons[Screen_Pause::SLOT_QUIT]);
    ASSERT_TRUE(notebook()->m_showConfirmation);
    EXPECT_EQ(notebook()->m_confirmId, Screen_Pause::QuitQuestion);
    click(notebook()->m_noButton);
    EXPECT_EQ(current(), SCREEN_PAUSE) << "No keeps the notebook open";
    click(notebook()->m_buttons[Screen_Pause::SLOT_QUIT]);
    click(notebook()->m_yesButton);
    EXPECT_EQ(current(), SCREEN_MAIN);
    EXPECT_EQ(game.m_player, nullptr);
}


// A quick click on Resume (pressed and let go between two steps, as a fast hand
// or a slow frame gives it) is the notebook's alone: the room does not read it as
// a press of its own. By hand the newspaper fell from the hand as the notebook
// closed.
TEST_F(NotebookPlay, AQuickClickOnResumeLeavesWhatTheHandHoldsInIt)
{
    enterTutorial();
    tapKey(KEY_SPACE);
    ASSERT_TRUE(frameUntil([] { return game.m_player->getMode() == ITideBodyNode::MODE_ARMS; }, 60));
    frames(30);
    auto* arms = dynamic_cast<TideArms*>(dynamic_cast<TideBody*>(game.m_player)->m_arms);
    ASSERT_NE(arms, nullptr);
    PhysicsObject* crate = nullptr;
    for (SceneTreeIterator it; !it.End(); it.Next())
        if (auto* o = dynamic_cast<PhysicsObject*>(*it.m_current))
            if (core::stringc(o->getName()) == "Crate alone")
                crate = o;
    ASSERT_NE(crate, nullptr);
    // The crate set down against the hand, the left button held until it is taken.
    const NxVec3 tip = arms->getRightArmTipPosition();
    crate->m_actor->setGlobalPosition(NxVec3(tip.x, 1.f, tip.z) + arms->m_forward * 1.2f);
    frames(10);
    SEvent e;
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.X = e.MouseInput.Y = 100;
    e.MouseInput.Wheel = 0.f;
    e.MouseInput.Shift = e.MouseInput.Control = false;
    e.MouseInput.ButtonStates = EMBSM_LEFT;
    e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
    post(e);
    ASSERT_TRUE(frameUntil([&] { return crate->m_isGrabbed; }, 240)) << "the hand takes the crate";
    e.MouseInput.ButtonStates = 0;
    e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    post(e);
    frames(10);
    ASSERT_TRUE(crate->m_isGrabbed);

    openNotebook();
    Screen_Button* resume = notebook()->m_buttons[Screen_Pause::SLOT_RESUME];
    game.getDevice()->getCursorControl()->setPosition(resume->m_rect.getCenter().X, resume->m_rect.getCenter().Y);
    frame();
    e.MouseInput.X = resume->m_rect.getCenter().X;
    e.MouseInput.Y = resume->m_rect.getCenter().Y;
    e.MouseInput.ButtonStates = EMBSM_LEFT;
    e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
    post(e);
    e.MouseInput.ButtonStates = 0;
    e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    post(e);
    frame();
    ASSERT_EQ(current(), SCREEN_GAME) << "the click resumes";
    frames(30);
    EXPECT_TRUE(crate->m_isGrabbed) << "the crate is still in the hand";
}
}

// ---------------------------------------------------------------- pictures across a level change

namespace {

// The pages that fetch their picture once a room is on (the room's story, the
// mission-complete page) keep it through a level change, which takes from the
// driver every picture of the room before that nobody holds.
class NotebookAcrossLevels : public NotebookPlay {
public:
    const char* const Kitchen = "Content/Levels/L1Kitchen.irr";
    void enterKitchen()
    {
        game.m_levelManager->m_currentLevel = Kitchen;
        screens()->switchScreen(SCREEN_LOADING);
        ASSERT_TRUE(frameUntil([&] { return current() == SCREEN_GAME && game.m_player; }, 60));
        frames(5);
    }
    // The level manager's own change: the fade, the cut scene (clicked away after
    // its first second), the old room unloaded with its pictures, the new one loaded.
    void changeLevelTo(const char* level)
    {
        LevelManager* lm = game.m_levelManager;
        lm->transitionToNextLevel(level);
        ASSERT_TRUE(frameUntil([&] { return lm->m_showingTransitionContent; }, 200));
        frames(90);
        leftClick();
        ASSERT_TRUE(frameUntil([&] { return !lm->m_showingTransitionContent && !lm->m_fadingIn; }, 200));
        ASSERT_TRUE(lm->m_currentLevel.equals_ignore_case(level));
    }
    void leftClick()
    {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        e.MouseInput.ButtonStates = EMBSM_LEFT;
        post(e);
        frame();
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        e.MouseInput.ButtonStates = 0;
        post(e);
        frame();
    }
    bool inDriver(video::ITexture* t)
    {
        video::IVideoDriver* driver = game.getDevice()->getVideoDriver();
        for (u32 i = 0; i < driver->getTextureCount(); ++i)
            if (driver->getTextureByIndex(i) == t)
                return true;
        return false;
    }
    // The page on show, and the picture it draws still one of the driver's.
    void expectShownAndHeld(int page, const char* file)
    {
        Screen_Pause_Page* shown = notebook()->m_pages[page];
        ASSERT_EQ(notebook()->m_currentPage, shown);
        video::ITexture* picture = shown->shownPicture();
        ASSERT_TRUE(inDriver(picture)) << "the page draws a picture the level change took from the driver";
        EXPECT_NE(core::stringc(picture->getName().getPath()).find(file), -1) << picture->getName().getPath().c_str();
    }
};

TEST_F(NotebookAcrossLevels, StoryAndMissionCompletePagesKeepTheirPicturesThroughALevelChange)
{
    struct Page {
        const char* what;
        int slot;
        int tab; // clicked after opening; -1: the page the notebook opens on
        const char* picture;
    };
    const Page pages[] = {
        {"mission complete", PAGE_KITCHEN_TODO, -1, "MissionComplete.png"},
        {"story", PAGE_STORY, Screen_Pause::SLOT_STORY, "KitchenStory.png"},
    };
    auto showEachPage = [&] {
        openNotebook();
        for (const Page& p : pages) {
            SCOPED_TRACE(p.what);
            if (p.tab >= 0)
                click(notebook()->m_buttons[p.tab]);
            expectShownAndHeld(p.slot, p.picture);
            frames(3); // drawn: under the sanitizers a freed picture fails here
        }
    };
    enterKitchen();
    game.m_objectiveManager->getMajorObjective(0)->m_complete = true;
    // Both pages fetch their pictures, shown once in the kitchen.
    showEachPage();
    click(notebook()->m_buttons[Screen_Pause::SLOT_RESUME]);
    ASSERT_EQ(current(), SCREEN_GAME);

    // Into the kitchen again through the real change: the same story and the same
    // completed page, so neither fetches its picture anew.
    changeLevelTo(Kitchen);
    frames(5);
    showEachPage();
}

}
