/*
 * Checks two pure layout helpers of Game against tables of screen sizes. computeLayout gives the
 * screen's aspect ratio and a band four thirds of the screen height wide, with its left edge.
 * fitToDesktop shrinks a configured window size to the desktop size. Each table row is run under a
 * trace of its size, so a failing row names itself.
 */
#include "shell/Game.h"

#include <gtest/gtest.h>

TEST(Layout, FourThreeBandFollowsTheScreenHeight)
{
    // left and width are the expected band edge and band width in pixels; for 1024x768 the band is
    // 768 * 4 / 3 = 1024 and fills the screen.
    struct Case { int w, h; float aspect; int left, width; };
    const Case cases[] = {
        {1024, 768, 1.3333f, 0, 1024},
        {1920, 1080, 1.7778f, 239, 1440},
        {1280, 800, 1.6f, 106, 1067},
        {1280, 1024, 1.25f, -43, 1366}, // narrower than 4:3: the band is wider than the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        float aspect = 0;
        int left = 0, width = 0;
        Game::computeLayout(c.w, c.h, aspect, left, width);
        EXPECT_NEAR(aspect, c.aspect, 1e-4);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(width, c.width);
    }
}

TEST(Layout, AConfiguredSizeFitsTheDesktop)
{
    // Each dimension is clamped on its own, so 100000x768 on a 1280x1024 desktop keeps its height
    // of 768 and takes the desktop width of 1280.
    struct Case { int w, h, desktopW, desktopH, fitW, fitH; };
    const Case cases[] = {
        {100000, 768, 1280, 1024, 1280, 768},
        {1920, 1080, 1280, 1024, 1280, 1024},
        {1024, 768, 1280, 1024, 1024, 768},
        {1280, 1024, 1280, 1024, 1280, 1024},
        {1920, 1080, 0, 0, 1920, 1080}, // desktop unknown: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        int w = c.w, h = c.h;
        Game::fitToDesktop(w, h, c.desktopW, c.desktopH);
        EXPECT_EQ(w, c.fitW);
        EXPECT_EQ(h, c.fitH);
    }
}
