// A clip's texture on the OpenGL driver, drawn over the whole window the way
// full-screen videos are: the frame's colours land where the picture has them.
#include "VideoTestUtil.h"
#include "shell/video/CVideoMaster.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using namespace irr;
using namespace videotest;

namespace {

const s32 kW = 320, kH = 240;

struct Rgb { int r, g, b; };

Rgb readPixel(s32 x, s32 yFromTop)
{
    unsigned char p[4] = {};
    glReadPixels(x, kH - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Draws the texture over the window and reads three pixels before the frame is presented.
void drawAndRead(IrrlichtDevice* device, video::ITexture* tex, Rgb out[3])
{
    video::IVideoDriver* driver = device->getVideoDriver();
    ASSERT_TRUE(device->run());
    ASSERT_TRUE(driver->beginScene(true, true, video::SColor(255, 0, 0, 0)));
    const core::dimension2du size = tex->getOriginalSize();
    driver->draw2DImage(tex, core::recti(0, 0, kW, kH), core::recti(0, 0, s32(size.Width), s32(size.Height)));
    out[0] = readPixel(kW / 4, kH / 4);      // top left: red
    out[1] = readPixel(3 * kW / 4, kH / 4);  // top right: blue
    out[2] = readPixel(kW / 2, 7 * kH / 8);  // bottom band: green
    driver->endScene();
}

TEST(VideoDraw, FullScreenClipShowsItsFrameColours)
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2du(kW, kH);
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    ASSERT_NE(device, nullptr);

    testutil::TempFolder dir;
    const tool::ClipSpec spec = tool::ClipSpec::of(64, 48, 4, 0, 56);
    std::string file = dir.file("flags.ogg");
    ASSERT_TRUE(tool::writeTheoraClip(
        file, spec,
        [](int, std::uint32_t* px) {
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    px[y * 64 + x] = y >= 36 ? 0xff00c000u : (x < 32 ? 0xffe00000u : 0xff0000e0u);
        },
        nullptr));

    {
        CVideoMaster master(device, false, 2);
        u32 clock = 0;
        master.m_clock = [&] { return clock; };
        // Straight copy (texture as big as the picture) and the scaled copy.
        struct Case { E_SCALE_MODE mode; core::dimension2du texture; } cases[] = {
            {ESM_NONE, core::dimension2du(64, 48)}, {ESM_FIT_WINDOW, core::dimension2du(kW, kH)}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.mode));
            core::stringc name;
            video::ITexture* tex = master.addVideoClip(file.c_str(), name, c.mode, false, true);
            ASSERT_NE(tex, nullptr);
            EXPECT_EQ(tex->getOriginalSize(), c.texture);
            Rgb px[3];
            drawAndRead(device, tex, px);
            for (const Rgb& white : px)
                EXPECT_TRUE(white.r > 240 && white.g > 240 && white.b > 240) << "white before the first frame";
            master.update(); // decodes
            clock += 16;
            master.update(); // copies frame 0
            drawAndRead(device, tex, px);
            EXPECT_GT(px[0].r, 190);
            EXPECT_LT(px[0].g, 50);
            EXPECT_LT(px[0].b, 50);
            EXPECT_GT(px[1].b, 190);
            EXPECT_LT(px[1].r, 50);
            EXPECT_LT(px[1].g, 50);
            EXPECT_GT(px[2].g, 160);
            EXPECT_LT(px[2].r, 50);
            EXPECT_LT(px[2].b, 50);
        }
    }
    device->closeDevice();
    device->run();
    device->drop();
}

}
