// The TrueType font on the OpenGL driver: text lands inside its measured box in
// its colour, a clip rectangle cuts it, and the page textures leave with the font.
#include "TestUtil.h"
#include "shell/Game.h"
#include "shell/engine/CGUITTFont.h"

#include <gtest/gtest.h>
#include <GL/gl.h>
#include <vector>

using namespace irr;

namespace {
// Window size in pixels; every readback covers the whole W by H frame at 4 bytes a pixel.
const s32 W = 320, H = 96;

// Tallies from one readback: lit pixels inside and outside the expected box, plus the strongest
// red and blue seen among lit pixels, so a test checks colour as well as place.
struct Lit {
    int inside = 0, outside = 0;
    u32 maxRed = 0, maxBlue = 0;
};

class TTFontGL : public ::testing::Test {
protected:
    // Each test gets an OpenGL window of W by H and a size-24 font. The work folder is entered
    // first so that the relative font path resolves.
    void SetUp() override
    {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_OPENGL;
        p.WindowSize = core::dimension2du(W, H);
        p.LoggingLevel = ELL_ERROR;
        p.Doublebuffer = false; // llvmpipe's front buffer reads back black
        device = testutil::createWindowDevice(p);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        Game::s_workFolderOverride = testutil::buildFolder();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        // ASSERT_NE stops the test here if the file cannot be opened or parsed.
        font = CGUITTFont::createTTFont(device->getGUIEnvironment(), "Content/Font/Revarare.ttf", 24, true, true);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // The font is dropped before the device that made it.
        if (font)
            font->drop();
        Game::s_workFolderOverride.clear();
        if (device)
            device->drop();
    }
    // Draws the text once on black and counts the lit pixels inside and outside `box`.
    Lit drawAndCount(const wchar_t* text, core::recti where, video::SColor colour, const core::recti& box,
                     const core::recti* clip = nullptr)
    {
        // The frame is cleared to opaque black so that any lit pixel comes from the draw.
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        font->draw(text, where, colour, false, false, clip);
        std::vector<u8> px(size_t(W * H * 4));
        // The pixels are read before endScene, while the frame holds exactly what was drawn.
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        driver->endScene();
        Lit lit;
        for (s32 y = 0; y < H; ++y)
            for (s32 x = 0; x < W; ++x) {
                // OpenGL returns rows bottom-up, so screen row y sits at row H-1-y. For y = 0 that
                // is byte offset (95 * 320 + x) * 4.
                const u8* c = &px[size_t(((H - 1 - y) * W + x) * 4)];
                // A pixel counts as lit only when R+G+B reaches 60, so faint antialiased fringes
                // are ignored: (20,20,19) sums to 59 and is skipped.
                if (c[0] + c[1] + c[2] < 60)
                    continue;
                (box.isPointInside(core::position2di(x, y)) ? lit.inside : lit.outside)++;
                lit.maxRed = core::max_(lit.maxRed, u32(c[0]));
                lit.maxBlue = core::max_(lit.maxBlue, u32(c[2]));
            }
        return lit;
    }

    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    CGUITTFont* font = nullptr;
};

TEST_F(TTFontGL, TextIsDrawnInItsColourInsideItsMeasuredBox)
{
    // The measured size is used as the text's own box at (20, 30).
    const core::dimension2du size = font->getDimension(L"Tidelin 42");
    const core::recti box(20, 30, 20 + s32(size.Width), 30 + s32(size.Height));
    const Lit red = drawAndCount(L"Tidelin 42", box, video::SColor(255, 255, 0, 0), box);
    EXPECT_GT(red.inside, 100);
    // No lit pixel outside the box shows the measurement covers every drawn pixel.
    EXPECT_EQ(0, red.outside);
    EXPECT_GT(red.maxRed, 200u);
    // Pure red text must leave the blue channel at zero everywhere.
    EXPECT_EQ(0u, red.maxBlue);

    // Centred in a wider rectangle, the same text moves to the middle.
    const core::recti wide(0, 0, W, H);
    // The +1 on the right and bottom absorbs the halving. For a width of 151: left (320-151)/2 =
    // 84, right (320+151)/2+1 = 236.
    const core::recti centred((W - s32(size.Width)) / 2, (H - s32(size.Height)) / 2, (W + s32(size.Width)) / 2 + 1,
                              (H + s32(size.Height)) / 2 + 1);
    std::vector<u8> px(size_t(W * H * 4));
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    // Both centring flags are on, horizontally and vertically, within the whole window.
    font->draw(L"Tidelin 42", wide, video::SColor(255, 255, 255, 255), true, true);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    driver->endScene();
    int in = 0, out = 0;
    for (s32 y = 0; y < H; ++y)
        for (s32 x = 0; x < W; ++x)
            if (px[size_t(((H - 1 - y) * W + x) * 4)] > 60)
                (centred.isPointInside(core::position2di(x, y)) ? in : out)++;
    EXPECT_GT(in, 100);
    EXPECT_EQ(0, out);
}

TEST_F(TTFontGL, ClipRectangleCutsTheText)
{
    const core::dimension2du size = font->getDimension(L"WWWWWWWW");
    const core::recti box(10, 20, 10 + s32(size.Width), 20 + s32(size.Height));
    // Spans the left half of the wide-glyph run at full height. It is both the counting box and
    // the clip, so any glyph part past it counts as outside.
    const core::recti leftHalf(0, 0, 10 + s32(size.Width) / 2, H);
    const Lit lit = drawAndCount(L"WWWWWWWW", box, video::SColor(255, 255, 255, 255), leftHalf, &leftHalf);
    EXPECT_GT(lit.inside, 100);
    EXPECT_EQ(0, lit.outside);
}

TEST_F(TTFontGL, PagesLeaveTheDriverWithTheFont)
{
    // Texture count before the second font exists.
    const u32 before = driver->getTextureCount();
    // Enough different glyphs at a large size to need more than one page.
    CGUITTFont* big = CGUITTFont::createTTFont(device->getGUIEnvironment(), "Content/Font/Revarare.ttf", 120);
    ASSERT_NE(big, nullptr);
    core::stringw text;
    // Codes 0x21 up to 0x17E, 350 characters, are all drawn once at size 120.
    for (wchar_t c = 0x21; c < 0x17f; ++c)
        text += c;
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    big->draw(text, core::recti(0, 0, W, H), video::SColor(255, 255, 255, 255));
    driver->endScene();
    EXPECT_GT(big->getPageCount(), 1u);
    // Each page is one driver texture, so the count rises by exactly the page count.
    EXPECT_EQ(before + big->getPageCount(), driver->getTextureCount());
    // New glyphs on a page already on the card do not add a texture.
    const u32 pages = big->getPageCount();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    // Two Cyrillic letters. They may fill existing pages or need at most one new texture.
    big->draw(L"\x0416\x0436", core::recti(0, 0, W, H), video::SColor(255, 255, 255, 255));
    driver->endScene();
    EXPECT_LE(driver->getTextureCount(), before + pages + 1);
    big->drop();
    // Dropping the font takes every one of its page textures off the driver.
    EXPECT_EQ(before, driver->getTextureCount());
}

}
