// The whole game from a clean start: the first frames show the maker's splash picture.
#include "shell/Game.h"
#include "shell/Timer.h"
#include "screens/ScreenManager.h"
#include "TestUtil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>

using namespace irr;

namespace {

std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

struct Rgb { int r, g, b; };
Rgb readPixel(int x, int yFromTop)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, game.m_screenHeight - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

TEST(GameStart, CleanConfigShowsTheFirstSplashPicture)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test runs Xvfb)";
    testutil::TempFolder dir; // no config.xml: the game writes its defaults
    ASSERT_TRUE(dir.addBuiltContent());
    Game::s_workFolderOverride = dir.path();
    // A single-buffered window can be read back after the frame on llvmpipe.
    Game::s_tweakCreationParameters = [](SIrrlichtCreationParameters& p) { p.Doublebuffer = false; };
    game = Game();
    ASSERT_EQ(game.init(), 0);
    EXPECT_TRUE(dir.exists("config.xml"));
    ASSERT_NE(game.m_screenManager, nullptr);
    EXPECT_EQ(game.m_screenManager->m_currentState, SCREEN_SPLASH);

    Timer::setClock(&fakeClock);
    g_now = 5000000;
    delete game.m_frameTimer;
    game.m_frameTimer = new Timer(game.getDevice(), 0.0167f, L"Game");
    bool drawn = false;
    Rgb inside{0, 0, 0}, logo{0, 0, 0};
    for (int i = 0; i < 200 && !drawn; ++i) {
        g_now += 17000;
        if (!game.isRunning())
            break;
        game.update();
        if (!game.getDevice()->isWindowActive())
            continue;
        game.draw();
        glFinish();
        inside = readPixel(game.m_layoutLeft + 20, 20);
        drawn = inside.r + inside.g + inside.b > 0;
        if (drawn) {
            // The wave mark sits around the picture's centre, 520 of 1200 down.
            const int cx = game.m_layoutLeft + game.m_layoutWidth / 2;
            for (int dy = -60; dy <= 60 && logo.r == 0; dy += 2) {
                Rgb p = readPixel(cx, game.m_screenHeight * 520 / 1200 + dy);
                if (p.b - p.r > 40)
                    logo = p;
            }
        }
    }
    Timer::setClock(nullptr);
    EXPECT_TRUE(drawn) << "no frame showed the splash";
    EXPECT_EQ(game.m_screenManager->m_currentState, SCREEN_SPLASH);
    // The maker's picture: cream paper with a dusk-blue wave mark.
    EXPECT_NEAR(inside.r, 0xf4, 10);
    EXPECT_NEAR(inside.g, 0xef, 10);
    EXPECT_NEAR(inside.b, 0xe6, 10);
    EXPECT_GT(logo.b - logo.r, 40) << "the wave mark is missing";
    game.final();
    Game::s_tweakCreationParameters = nullptr;
    Game::s_workFolderOverride.clear();
    game = Game();
}

}
