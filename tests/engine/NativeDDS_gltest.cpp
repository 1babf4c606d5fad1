/*
 * Loads a DDS file from memory through an OpenGL window device with the engine additions installed
 * and checks that a texture comes out sized from the header alone. The payload is filler rather
 * than real block data.
 */
#include "TestUtil.h"
#include "shell/engine/EngineAdditions.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace irr;

// The engine's OpenGL texture path with an image that offers no pixels.
TEST(NativeDDSOpenGL, TextureFromADDSFileIsMadeWithoutItsPixels)
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_OPENGL;
    p.WindowSize = core::dimension2du(64, 64);
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = testutil::createWindowDevice(p);
    ASSERT_NE(device, nullptr);
    installEngineAdditions(device);

    // A 128-byte header zeroed and then filled in, followed by 65536 payload bytes.
    std::string file(128 + 65536, '\x33');
    std::memset(&file[0], 0, 128);
    std::memcpy(&file[0], "DDS ", 4);
    file[4] = 124;
    file[12] = char(128); // height 128
    // Offset 17 is the second byte of the little-endian width at offset 16, so a 1 there makes the
    // width 256.
    file[17] = 1;         // width 256
    std::memcpy(&file[84], "DXT5", 4);
    io::IReadFile* f =
        device->getFileSystem()->createMemoryReadFile(&file[0], s32(file.size()), "wall.dds", false);
    video::ITexture* tex = device->getVideoDriver()->getTexture(f);
    f->drop();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getOriginalSize(), core::dimension2du(256, 128));
    device->drop();
}
