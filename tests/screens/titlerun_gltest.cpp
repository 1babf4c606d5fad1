// The title menu in whole runs of the game: the real frame loop on a fixed clock,
// the pointer moved and the button clicked through the X server, the default
// settings but a small window. Each run goes from the splash to the menu and on.
#include "screens/Screen.h"
#include "screens/ScreenInfo.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Options.h"
#include "screens/Screen_Object.h"
#include "levels/LevelManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"
#include "TestUtil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Every reading of the clock is one step later: the frame timer reads it once a
// turn, so each step is 40 ms long (fewer frames to draw than at 60 a second).
std::uint64_t g_now = 0;
std::uint64_t steppingClock()
{
    g_now += 40000;
    return g_now;
}
// The clips play on the same steps, read without moving them, and without their
// sound (a clip with sound keeps time by its playing sound): on the wall clock a
// slow build played the opening clip out before its skip was clicked.
irr::u32 clipClock() { return irr::u32(g_now / 1000); }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// What a test does, one stage after the other, checked at the end of every step.
struct Script {
    std::vector<std::function<bool()>> stages; // a stage is done when it answers true
    size_t next = 0;
    int steps = 0;
    int stageSteps = 0;
    std::string failure;
} g_script;

std::string screenName()
{
    return game.m_screenManager ? std::to_string(int(game.m_screenManager->m_currentState)) : "none";
}

void runStage()
{
    if (game.m_videoMaster && !game.m_videoMaster->m_clock) {
        game.m_videoMaster->m_clock = clipClock;
        game.m_videoMaster->getVideoManager()->setAudioInterfaceFactory(nullptr);
    }
    ++g_script.steps;
    ++g_script.stageSteps;
    if (g_script.next >= g_script.stages.size()) {
        g_script.failure = "the script ended and the run went on";
        game.getDevice()->closeDevice();
        return;
    }
    // A stage that waits too long ends the run with what it waited for.
    if (g_script.stageSteps > 3000) {
        g_script.failure = "stage " + std::to_string(g_script.next) + " never finished (on screen " + screenName() + ")";
        game.getDevice()->closeDevice();
        return;
    }
    if (g_script.stages[g_script.next]()) {
        ++g_script.next;
        g_script.stageSteps = 0;
    }
}

class TitleRun : public ::testing::Test {
protected:
    testutil::TempFolder dir;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test runs Xvfb)";
        ASSERT_TRUE(dir.addBuiltContent());
        Game::s_workFolderOverride = dir.path();
        // A single-buffered window can be read back after the frame on llvmpipe.
        Game::s_tweakCreationParameters = [](SIrrlichtCreationParameters& p) { p.Doublebuffer = false; };
        Timer::setClock(&steppingClock);
        g_script = Script();
        game = Game();
    }
    void TearDown() override
    {
        Timer::setClock(nullptr);
        Game::s_stepHook = nullptr;
        Game::s_tweakCreationParameters = nullptr;
        Game::s_workFolderOverride.clear();
        game = Game();
    }

    // The default settings in a small window with a small shadow map (cheap frames
    // on a software renderer), with a saved game or not.
    void writeConfig(bool newGame)
    {
        const char* const keys[][3] = {
            {"int", "ScreenWidth", "480"},          {"int", "ScreenHeight", "360"},
            {"bool", "Fullscreen", "false"},        {"bool", "DisableShadows", "false"},
            {"int", "ShadowQuality", "512"},        {"bool", "DisableSound", "false"},
            {"bool", "CamInvertedX", "false"},      {"bool", "DisableReflection", "false"},
            {"bool", "DisableFastPhysics", "true"}, {"float", "SFXVolume", "1.000000"},
            {"bool", "NewGame", newGame ? "true" : "false"}, {"int", "ShaderLevel", "3"},
        };
        std::string text = "<?xml version=\"1.0\"?>\n<Game>\n";
        for (const auto& k : keys)
            text += std::string("<") + k[0] + " name=\"" + k[1] + "\" value=\"" + k[2] + "\" />\n";
        dir.write("config.xml", text + "</Game>\n");
    }

    // Runs the program with the script; answers what the program returned.
    int run()
    {
        Game::s_stepHook = runStage;
        const int result = runProgram();
        EXPECT_EQ(g_script.failure, "");
        return result;
    }

    // ---- stages

    static void sendButton(bool down, int x, int y) { testutil::sendLeftButton(game.getDevice(), down, x, y); }
    static void warp(int x, int y) { testutil::warpPointer(game.getDevice(), x, y); }
    static eScreenState screen() { return game.m_screenManager->m_currentState; }

    void waitFor(std::function<bool()> done) { g_script.stages.push_back(std::move(done)); }
    void waitScreen(eScreenState s)
    {
        waitFor([s] { return screen() == s && game.getDevice()->isWindowActive(); });
    }
    void waitSteps(int n)
    {
        auto left = std::make_shared<int>(n);
        waitFor([left] { return --*left <= 0; });
    }
    void act(std::function<void()> f)
    {
        g_script.stages.push_back([f] {
            f();
            return true;
        });
    }
    // The pointer rests on the spot, the button goes down and, a few steps later, up.
    void clickAt(std::function<core::vector2di()> where)
    {
        auto at = std::make_shared<core::vector2di>();
        act([at, where] {
            *at = where();
            warp(at->X, at->Y);
        });
        waitSteps(3);
        act([at] { sendButton(true, at->X, at->Y); });
        waitSteps(3);
        act([at] { sendButton(false, at->X, at->Y); });
        waitSteps(2);
    }
    void clickAt(int x, int y)
    {
        clickAt([x, y] { return core::vector2di(x, y); });
    }
    // A spot of a 3D menu button, as the menu camera shows it now.
    static core::vector2di onScreen(const char* name, core::vector3df offset = core::vector3df(0, 0, 0))
    {
        scene::ISceneManager* smgr = game.getDevice()->getSceneManager();
        scene::ISceneNode* node = smgr->getSceneNodeFromName(name);
        if (!node)
            return core::vector2di(-1, -1);
        return smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            node->getAbsolutePosition() + offset, smgr->getActiveCamera());
    }
    static ScreenInfo* menu()
    {
        Screen* s = game.m_screenManager->current();
        return s ? s->m_screenInfo : nullptr;
    }
    // The menu has opened and its camera rests.
    void waitMenuAtRest()
    {
        waitScreen(SCREEN_MAIN);
        waitFor([] { return menu() && !menu()->m_camera->m_inTransition; });
        waitSteps(5);
    }
    void skipToGame()
    {
        waitScreen(SCREEN_OPENING_VIDEO);
        waitSteps(40); // the video is skippable after its first second
        clickAt(240, 180);
        waitScreen(SCREEN_CONTROLS);
        waitSteps(10);
        clickAt(240, 180);
        waitScreen(SCREEN_GAME);
    }
};

Rgb readPixel(core::vector2di p)
{
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(p.X, game.m_screenHeight - 1 - p.Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
}

TEST_F(TitleRun, TheMenuRoomLightsAHoveredBoardAndPlayStartsANewGame)
{
    writeConfig(true);
    Rgb idle, hovered;
    core::vector2di spot;
    std::string level;
    waitMenuAtRest();
    act([] { warp(5, 5); }); // the sky: no board under the pointer
    waitSteps(3);
    act([&] {
        // Left of the middle of the Play board; the pointer rests to its left.
        spot = onScreen("Play", core::vector3df(-1.2f, 0.f, -0.2f));
        idle = readPixel(spot);
        warp(spot.X - 12, spot.Y);
    });
    waitSteps(3);
    act([&] { hovered = readPixel(spot); });
    clickAt([&] { return core::vector2di(spot.X - 12, spot.Y); });
    skipToGame();
    act([&] {
        level = game.m_levelManager->m_currentLevel.c_str();
        game.getDevice()->closeDevice();
    });
    EXPECT_EQ(run(), 0);

    EXPECT_GT(spot.X, 0);
    // The board shows: painted wood, not the black of an empty frame.
    EXPECT_GT(idle.r + idle.g + idle.b, 60);
    EXPECT_GT(std::abs(hovered.r - idle.r) + std::abs(hovered.g - idle.g) + std::abs(hovered.b - idle.b), 40)
        << "the hovered board lights up";
    EXPECT_TRUE(LevelManager::sameLevelName(level.c_str(), LevelManager::FirstLevel)) << "a new game: " << level;
}

TEST_F(TitleRun, AClickTappedBetweenTwoStepsChoosesABoard)
{
    writeConfig(true);
    size_t pagesAfterTap = 0;
    waitMenuAtRest();
    act([] {
        const core::vector2di at = onScreen("Options", core::vector3df(1.2f, 0.f, -0.2f));
        warp(at.X, at.Y);
    });
    waitSteps(3);
    // Down and up before the next step reads the window's events.
    act([] {
        const core::vector2di at = onScreen("Options", core::vector3df(1.2f, 0.f, -0.2f));
        sendButton(true, at.X, at.Y);
        sendButton(false, at.X, at.Y);
    });
    waitSteps(3);
    act([&] {
        pagesAfterTap = menu() ? menu()->m_states.size() : 0;
        game.getDevice()->closeDevice();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pagesAfterTap, 2u) << "the tap opened the options view";
}

TEST_F(TitleRun, ContinueLoadsTheSavedGameOrANewOneWithoutASaveFile)
{
    struct Case {
        bool saveFile;
        const char* level;
    } cases[] = {{true, LevelManager::SavedGameLevel}, {false, LevelManager::FirstLevel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveFile ? "with a save file" : "without one");
        g_script = Script();
        game = Game();
        writeConfig(false);
        if (c.saveFile)
            dir.write("TidelinSave.irr", dir.read("Content/Levels/L0Tutorial.irr"));
        else
            std::remove(dir.file("TidelinSave.irr").c_str());
        std::string level;
        bool asked = false;
        waitMenuAtRest();
        clickAt([] { return onScreen("Play", core::vector3df(-1.2f, 0.f, -0.2f)); });
        act([&] { asked = game.m_screenManager->current()->m_showConfirmation; });
        // Continue, at (0.37, 0.53) of the layout band.
        clickAt([] {
            return core::vector2di(game.m_layoutLeft + s32(0.39f * f32(game.m_layoutWidth)),
                                   s32(0.55f * f32(game.m_screenHeight)));
        });
        waitScreen(SCREEN_GAME);
        act([&] {
            level = game.m_levelManager->m_currentLevel.c_str();
            game.getDevice()->closeDevice();
        });
        EXPECT_EQ(run(), 0);
        EXPECT_TRUE(asked) << "Play with a saved game asks first";
        EXPECT_TRUE(LevelManager::sameLevelName(level.c_str(), c.level)) << level;
    }
}

TEST_F(TitleRun, OptionsVolumeIsWrittenWhenTheViewClosesAndQuitEndsTheRun)
{
    writeConfig(true);
    float volumeAfterBack = -1.f;
    waitMenuAtRest();
    clickAt([] { return onScreen("Options", core::vector3df(1.2f, 0.f, -0.2f)); });
    waitFor([] { return menu() && !menu()->m_camera->m_inTransition; });
    waitSteps(3);
    // Drag the volume knob (at the right end, volume 1) to the left end.
    auto knob = std::make_shared<core::vector2di>();
    act([knob] {
        auto* options = dynamic_cast<Screen_Options*>(menu()->top());
        const Obj2dInfo& k = options->m_volumeSlider.m_knob;
        *knob = core::vector2di(k.m_x + k.m_width / 2, k.m_y + k.m_height / 2);
        warp(knob->X, knob->Y);
    });
    waitSteps(2);
    act([knob] { sendButton(true, knob->X, knob->Y); });
    waitSteps(2);
    act([knob] { warp(knob->X - 300, knob->Y); });
    waitSteps(3);
    act([knob] { sendButton(false, knob->X - 300, knob->Y); });
    waitSteps(2);
    clickAt([] { return onScreen("Back from options"); });
    waitFor([] { return menu() && menu()->m_states.size() == 1 && !menu()->m_camera->m_inTransition; });
    act([&] { volumeAfterBack = game.m_config->m_attributes->getAttributeAsFloat("SFXVolume"); });
    clickAt([] { return onScreen("Quit", core::vector3df(-1.2f, 0.f, -0.2f)); });
    // Yes, at (0.38, 0.55) of the layout band.
    clickAt([] {
        return core::vector2di(game.m_layoutLeft + s32(0.41f * f32(game.m_layoutWidth)),
                               s32(0.58f * f32(game.m_screenHeight)));
    });
    // Yes ends the run: the program returns 0 and writes the settings.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(restart, 0);
    EXPECT_TRUE(g_script.next + 2 >= g_script.stages.size()) << "the run ended early";
    EXPECT_NEAR(volumeAfterBack, 0.f, 0.01f);
    const std::string written = dir.read("config.xml");
    EXPECT_NE(written.find("name=\"SFXVolume\" value=\"0.0"), std::string::npos) << written;
}

}
