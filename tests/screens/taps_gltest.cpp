// Quick taps through the whole game: a button or key pressed and released
// between two logic steps, delivered the way the window delivers them, does
// what a held press does on every screen that waits for one.
#include "physics/ITideBodyNode.h"
#include "screens/ScreenManager.h"
#include "screens/Screen_Splash.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace irr;

namespace {

std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

class TapTest : public ::testing::Test {
protected:
    testutil::TempFolder dir;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test runs Xvfb)";
        ASSERT_TRUE(dir.addBuiltContent());
        dir.write("config.xml", "<?xml version=\"1.0\"?>\n<Game>\n"
                                "<int name=\"ScreenWidth\" value=\"640\" />\n"
                                "<int name=\"ScreenHeight\" value=\"480\" />\n"
                                "<bool name=\"Fullscreen\" value=\"false\" />\n"
                                "<bool name=\"DisableShadows\" value=\"true\" />\n"
                                "<int name=\"ShadowQuality\" value=\"512\" />\n"
                                "<bool name=\"DisableSound\" value=\"true\" />\n"
                                "<bool name=\"CamInvertedX\" value=\"false\" />\n"
                                "<bool name=\"DisableReflection\" value=\"false\" />\n"
                                "<bool name=\"DisableFastPhysics\" value=\"true\" />\n"
                                "<float name=\"SFXVolume\" value=\"1.0\" />\n"
                                "<bool name=\"NewGame\" value=\"true\" />\n"
                                "<int name=\"ShaderLevel\" value=\"3\" />\n</Game>\n");
        Game::s_workFolderOverride = dir.path();
        game = Game();
        ASSERT_EQ(game.init(), 0);
        Timer::setClock(&fakeClock);
        g_now = 1000000;
        delete game.m_frameTimer;
        game.m_frameTimer = new Timer(game.getDevice(), 0.0167f, L"Game");
        // Input collection opens after a drawn frame, so the window must draw.
        for (int i = 0; i < 500 && !game.getDevice()->isWindowActive(); ++i) {
            game.isRunning();
            ::usleep(10000);
        }
        ASSERT_TRUE(game.getDevice()->isWindowActive());
    }
    void TearDown() override
    {
        Timer::setClock(nullptr);
        if (game.getDevice())
            game.final();
        Game::s_workFolderOverride.clear();
        game = Game();
    }

    // One pass of the main loop at 60 Hz; `between` runs after the frame is drawn,
    // where the window's events arrive.
    void frame(const std::function<void()>& between = nullptr)
    {
        g_now += 16700;
        game.isRunning();
        game.update();
        game.draw();
        if (between)
            between();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Runs frames until `done` or the limit; answers whether it came true.
    bool framesUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    static void post(const SEvent& e) { game.getDevice()->postEventFromUser(e); }
    static void tapButton(EMOUSE_INPUT_EVENT down, EMOUSE_INPUT_EVENT up)
    {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = 320;
        e.MouseInput.Y = 240;
        e.MouseInput.Event = down;
        post(e);
        e.MouseInput.Event = up;
        post(e);
    }
    static void tapKey(EKEY_CODE key, wchar_t ch = 0)
    {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = key;
        e.KeyInput.Char = ch;
        e.KeyInput.PressedDown = true;
        post(e);
        e.KeyInput.PressedDown = false;
        post(e);
    }
    static eScreenState screen() { return game.m_screenManager->m_currentState; }
};

TEST_F(TapTest, TapsWorkOnTheSplashControlsAndGameScreens)
{
    // Splash: a click after its first moments ends the first picture early.
    Screen_Splash* splash = dynamic_cast<Screen_Splash*>(game.m_screenManager->m_screens[SCREEN_SPLASH]);
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(screen(), SCREEN_SPLASH);
    frames(30);
    frame([] { tapButton(EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP); });
    EXPECT_TRUE(framesUntil([&] { return splash->m_pictureIndex == 1; }, 90)) << "a click skips the picture";

    // Controls page: it loads the tutorial, then a click goes on into the game.
    game.m_screenManager->switchScreen(SCREEN_CONTROLS);
    frames(20);
    ASSERT_EQ(screen(), SCREEN_CONTROLS);
    frame([] { tapButton(EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP); });
    ASSERT_TRUE(framesUntil([] { return screen() == SCREEN_GAME; }, 10)) << "a click continues";
    ASSERT_NE(game.m_player, nullptr);
    frames(30);

    // Game: Space and the middle button switch the mode, Escape pauses.
    ASSERT_EQ(game.m_player->getMode(), ITideBodyNode::MODE_FEET);
    frame([] { tapKey(KEY_SPACE, L' '); });
    EXPECT_TRUE(framesUntil([] { return game.m_player->getMode() == ITideBodyNode::MODE_ARMS; }, 30))
        << "a Space tap switches to the arms";
    frames(30);
    frame([] { tapButton(EMIE_MMOUSE_PRESSED_DOWN, EMIE_MMOUSE_LEFT_UP); });
    EXPECT_TRUE(framesUntil([] { return game.m_player->getMode() == ITideBodyNode::MODE_FEET; }, 30))
        << "a middle click switches back";
    frame([] { tapKey(KEY_ESCAPE); });
    EXPECT_TRUE(framesUntil([] { return screen() == SCREEN_PAUSE; }, 10)) << "an Escape tap pauses";
}

}
