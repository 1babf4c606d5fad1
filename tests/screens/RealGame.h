#pragma once
// The whole game in a window, driven through the device's own input path on a
// fixed clock: events posted to the device, the pointer moved on the display,
// and the real frame loop (logic step and drawing) run one frame at a time.
#include "screens/Screen.h"
#include "screens/Screen_Button.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"
#include "TestUtil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace screentest {

using namespace irr;

inline std::uint64_t& fakeNow()
{
    static std::uint64_t now = 0;
    return now;
}
inline std::uint64_t fakeClock() { return fakeNow(); }

struct Rgb {
    int r, g, b;
};

class RealGame : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test runs Xvfb)";
        ASSERT_TRUE(folder.addBuiltContent());
        prepareContent();
        Game::s_workFolderOverride = folder.path();
        // A single-buffered window can be read back after the frame on llvmpipe.
        Game::s_tweakCreationParameters = [](SIrrlichtCreationParameters& p) { p.Doublebuffer = false; };
        game = Game();
        ASSERT_EQ(game.init(), 0);
        Timer::setClock(&fakeClock);
        fakeNow() = 5000000;
        delete game.m_frameTimer;
        game.m_frameTimer = new Timer(game.getDevice(), 0.0167f, L"Game");
        game.m_videoMaster->m_clock = [] { return u32(fakeNow() / 1000); };
        started = true;
        // An unfocused window draws nothing: wait for the focus the game asked for.
        for (int i = 0; i < 500 && !game.getDevice()->isWindowActive(); ++i) {
            game.isRunning();
            ::usleep(10000);
        }
        ASSERT_TRUE(game.getDevice()->isWindowActive()) << "the window never got the focus";
    }
    void TearDown() override
    {
        Timer::setClock(nullptr);
        if (started)
            game.final();
        Game::s_tweakCreationParameters = nullptr;
        Game::s_workFolderOverride.clear();
        game = Game();
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }
    // Changes to the game's copy of the content, made before the game starts.
    virtual void prepareContent() {}

    // One logic step and one drawn frame, 17 ms apart on the game's clock.
    void frame()
    {
        fakeNow() += 17000;
        ASSERT_TRUE(game.isRunning());
        game.update();
        game.draw();
        glFinish();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until the condition holds; false after `limit` frames.
    bool frameUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    void post(const SEvent& e) { game.getDevice()->postEventFromUser(e); }
    // A key held for one step, then let go.
    void tapKey(EKEY_CODE key)
    {
        SEvent e;
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = key;
        e.KeyInput.Char = 0;
        e.KeyInput.Shift = e.KeyInput.Control = false;
        e.KeyInput.PressedDown = true;
        post(e);
        frame();
        e.KeyInput.PressedDown = false;
        post(e);
        frame();
    }
    // The pointer moved onto the button's middle, the left button held for a step, then let go.
    void click(Screen_Button* b)
    {
        ASSERT_NE(b, nullptr);
        const s32 x = b->m_rect.getCenter().X, y = b->m_rect.getCenter().Y;
        game.getDevice()->getCursorControl()->setPosition(x, y);
        frame();
        SEvent e;
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = x;
        e.MouseInput.Y = y;
        e.MouseInput.Wheel = 0.f;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        e.MouseInput.ButtonStates = EMBSM_LEFT;
        e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        post(e);
        frame();
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        post(e);
        frame();
    }
    Rgb pixel(int x, int yFromTop)
    {
        unsigned char p[4] = {0, 0, 0, 0};
        glReadPixels(x, game.m_screenHeight - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgb{p[0], p[1], p[2]};
    }
    // Where a point of a picture drawn over the 1600 x 1200 layout band lands on the window.
    Rgb bandPixel(int px, int py)
    {
        return pixel(game.m_layoutLeft + px * game.m_layoutWidth / 1600, py * game.m_screenHeight / 1200);
    }
    ScreenManager* screens() { return game.m_screenManager; }
    eScreenState current() { return screens()->m_currentState; }
    bool idle(eScreenState s) { return current() == s && screens()->current()->m_transitionState == TRANSITION_NONE; }

    testutil::TempFolder folder;
    bool started = false;
};

}
