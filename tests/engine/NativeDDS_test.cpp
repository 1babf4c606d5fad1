/*
 * Unit tests of the native DDS image loader on a null device: the FourCC-to-format table, the
 * sizes and pitch it reports, refusal of short or malformed files, the extension check and its
 * registration through installEngineAdditions. DDS files are built in memory by ddsFile and handed
 * to the loader as memory read files through DDSFixture.
 */
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/NativeDDS.h"
#include "TestUtil.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace irr;
using namespace irr::video::nativedds;

namespace {

// Writes the 32-bit value little-endian, lowest byte first.
void putU32(std::string& s, size_t at, u32 v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xff);
}

// A DDS file: header with the given size and FourCC, then `payload` bytes.
std::string ddsFile(u32 width, u32 height, const char* fourCC, size_t payload)
{
    std::string s(128 + payload, '\0');
    std::memcpy(&s[0], "DDS ", 4);
    putU32(s, 4, 124);
    putU32(s, 12, height);
    putU32(s, 16, width);
    if (fourCC)
        std::memcpy(&s[84], fourCC, 4);
    // A varying byte pattern, so a comparison with the image data can tell the payload apart from
    // zeros.
    for (size_t i = 128; i < s.size(); ++i)
        s[i] = char(i * 7);
    return s;
}

class DDSFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { device->drop(); }
    io::IReadFile* memFile(const std::string& data, const char* name = "t.dds")
    {
        // The memory file does not own its bytes, so they live in keep; each call overwrites keep,
        // so only the latest memory file is valid.
        keep = data;
        return device->getFileSystem()->createMemoryReadFile(&keep[0], s32(keep.size()), name, false);
    }
    video::IImage* load(const std::string& data)
    {
        io::IReadFile* f = memFile(data);
        // The caller owns and must drop the image, which is null when the loader refuses the data.
        video::IImage* img = loader.loadImage(f);
        f->drop();
        return img;
    }
    bool loadable(const std::string& data)
    {
        io::IReadFile* f = memFile(data);
        bool ok = loader.isALoadableFileFormat(f);
        f->drop();
        return ok;
    }
    IrrlichtDevice* device = nullptr;
    CImageLoaderNativeDDS loader;
    std::string keep;
};

struct FormatCase {
    const char* fourCC;
    eDDSPixelFormat index;
    u32 bytesPerPixel;
};
// Names each parameter case in gtest's output by its FourCC.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << (c.fourCC ? c.fourCC : "none"); }

class DDSFormats : public DDSFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DDSFormats, HeaderTable)
{
    const FormatCase& c = GetParam();
    // A 4 by 4 image with a 16-byte payload for every format in the table.
    video::IImage* img = load(ddsFile(4, 4, c.fourCC, 16));
    ASSERT_NE(img, nullptr);
    // Assumes the loader's images are CNativeDDSImage; the colour format stays unknown because
    // nothing is decoded.
    EXPECT_EQ(static_cast<CNativeDDSImage*>(img)->getPixelFormat(), c.index);
    EXPECT_EQ(img->getBytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(img->getBitsPerPixel(), 8 * c.bytesPerPixel);
    EXPECT_EQ(img->getColorFormat(), video::ECF_UNKNOWN);
    img->drop();
}

// A header without a FourCC stands for ARGB8888; an unlisted FourCC such as ATI2 still loads, as
// an unknown format.
INSTANTIATE_TEST_SUITE_P(FourCC, DDSFormats,
                         ::testing::Values(FormatCase{nullptr, DDS_PF_ARGB8888, 4},
                                           FormatCase{"DXT1", DDS_PF_DXT1, 1},
                                           FormatCase{"DXT2", DDS_PF_DXT2, 2},
                                           FormatCase{"DXT3", DDS_PF_DXT3, 2},
                                           FormatCase{"DXT4", DDS_PF_DXT4, 2},
                                           FormatCase{"DXT5", DDS_PF_DXT5, 2},
                                           FormatCase{"ATI2", DDS_PF_UNKNOWN, 2}));

TEST_F(DDSFixture, SizeAndPitchOf256By128)
{
    // The payload is chosen so the whole file is 65664 bytes, which the image then reports as its
    // data size.
    std::string file = ddsFile(256, 128, "DXT5", 65664 - 128);
    ASSERT_EQ(file.size(), 65664u);
    video::IImage* img = load(file);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getDimension(), core::dimension2du(256, 128));
    EXPECT_EQ(img->getImageDataSizeInPixels(), 32768u);
    EXPECT_EQ(img->getImageDataSizeInBytes(), 65664u);
    EXPECT_EQ(img->getPitch(), 511u);
    // The locked data is the file as read, header included.
    EXPECT_EQ(std::memcmp(img->lock(), file.data(), file.size()), 0) << "the whole file, undecoded";
    EXPECT_EQ(img->getPixel(3, 3).color, 0u);

    video::IImage* target = device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, {4, 4});
    target->fill(video::SColor(255, 1, 2, 3));
    // Neither copy changes the target, which keeps its fill colour.
    img->copyTo(target);
    img->copyToScaling(target);
    EXPECT_EQ(target->getPixel(1, 1), video::SColor(255, 1, 2, 3));
    target->drop();
    img->drop();

    // A height of zero is accepted and gives a pitch of zero.
    video::IImage* flat = load(ddsFile(16, 0, "DXT1", 64));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getPitch(), 0u);
    flat->drop();
}

TEST_F(DDSFixture, ShortOrBadFilesAreRefused)
{
    const std::string good = ddsFile(4, 4, "DXT1", 8);
    std::string wrongSize = good;
    putU32(wrongSize, 4, 123);
    std::string noBlank = good;
    noBlank[3] = 'X';
    // Each case is refused both by the format check and by the loader itself.
    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},
        {"magic only", "DDS "},
        {"header without payload", good.substr(0, 128)},
        {"one byte short of the block", good.substr(0, 131)},
        {"header size 123", wrongSize},
        {"magic without blank", noBlank},
        {"garbage", std::string(300, '\x5a')},
        {"width past the largest texture", ddsFile(16385, 4, "DXT1", 8)},
        {"height past the largest texture", ddsFile(4, 16385, "DXT1", 8)},
        {"sides whose product overflows", ddsFile(0x80000000u, 0x80000000u, "DXT1", 8)},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(loadable(b.second)) << b.first;
        video::IImage* img = load(b.second);
        EXPECT_EQ(img, nullptr) << b.first;
        if (img)
            img->drop();
    }
    // With 131 bytes refused above, 132 bytes is the shortest file that loads.
    EXPECT_TRUE(loadable(good.substr(0, 132)));
    EXPECT_TRUE(loadable(ddsFile(16384, 16384, "DXT1", 8))) << "the largest side still loads";
    // Null input is refused rather than read.
    EXPECT_FALSE(loader.isALoadableFileFormat(nullptr));
    EXPECT_EQ(loader.loadImage(nullptr), nullptr);
}

TEST_F(DDSFixture, ExtensionTest)
{
    EXPECT_TRUE(loader.isALoadableFileExtension("Textures/Wall.DDS"));
    EXPECT_TRUE(loader.isALoadableFileExtension("wall.dds"));
    EXPECT_FALSE(loader.isALoadableFileExtension("wall.png"));
    // A bare dds with no dot is not taken as an extension.
    EXPECT_FALSE(loader.isALoadableFileExtension("dds"));
}

TEST_F(DDSFixture, TheDriverUsesItOnceInstalled)
{
    // The fixture's device starts without the additions; a second install must leave the loader
    // count as it was.
    installEngineAdditions(device);
    video::IVideoDriver* driver = device->getVideoDriver();
    const u32 count = driver->getImageLoaderCount();
    installEngineAdditions(device);
    EXPECT_EQ(driver->getImageLoaderCount(), count);

    io::IReadFile* f = memFile(ddsFile(64, 32, "DXT3", 2048), "wall.dds");
    // Both the image path and the texture path pick the DDS loader by itself, from the file alone.
    video::IImage* img = driver->createImageFromFile(f);
    f->drop();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getDimension(), core::dimension2du(64, 32));
    img->drop();

    f = memFile(ddsFile(64, 32, "DXT3", 2048), "wall.dds");
    video::ITexture* tex = driver->getTexture(f);
    f->drop();
    EXPECT_NE(tex, nullptr);
}

}
