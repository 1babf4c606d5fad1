#pragma once
#include <irrlicht.h>

// DirectDraw Surface files handed on undecoded: the image keeps the whole file,
// reports the size from the header and a pixel-format index from the FourCC, and
// offers no pixels. Registered with the driver through addExternalImageLoader.
namespace irr {
namespace video {
namespace nativedds {

// The header block the loader looks at: the 128-byte header and the first four
// payload bytes. A file shorter than this is refused.
struct ddsBuffer {
    c8 magic[4]; // "DDS "
    u32 size;    // 124
    u32 flags;
    u32 height;
    u32 width;
    u32 unused[16]; // pitch or linear size, depth, mip-map count, reserved, pixel-format size and flags
    u32 fourCC;
    u32 rest[10];
    u8 firstPayload[4];
};
static_assert(sizeof(ddsBuffer) == 132, "the header block is 132 bytes");

enum eDDSPixelFormat {
    DDS_PF_ARGB8888 = 0, // no FourCC
    DDS_PF_DXT1,
    DDS_PF_DXT2,
    DDS_PF_DXT3,
    DDS_PF_DXT4,
    DDS_PF_DXT5,
    DDS_PF_UNKNOWN
};

// The index for a FourCC read as a little-endian 32-bit value.
eDDSPixelFormat DDSDecodePixelFormat(u32 fourCC);
// True when the block starts with "DDS " and the header size 124, and neither
// side is over 16384.
bool isDDSHeader(const void* data, u32 size);

class CNativeDDSImage : public IImage {
public:
    // Takes ownership of `buffer` (new[]), `size` bytes, at least a header block.
    CNativeDDSImage(u8* buffer, u32 size);
    ~CNativeDDSImage() override;

    void* lock() override { return m_data; }
    void unlock() override {}
    const core::dimension2d<u32>& getDimension() const override { return m_size; }
    u32 getBitsPerPixel() const override { return getBytesPerPixel() * 8; }
    u32 getBytesPerPixel() const override;
    u32 getImageDataSizeInBytes() const override { return m_dataSize; }
    u32 getImageDataSizeInPixels() const override { return m_size.Width * m_size.Height; }
    SColor getPixel(u32, u32) const override { return SColor(0); }
    void setPixel(u32, u32, const SColor&, bool = false) override {}
    ECOLOR_FORMAT getColorFormat() const override { return ECF_UNKNOWN; }
    u32 getRedMask() const override { return 0; }
    u32 getGreenMask() const override { return 0; }
    u32 getBlueMask() const override { return 0; }
    u32 getAlphaMask() const override { return 0; }
    u32 getPitch() const override;
    // The data stays compressed: nothing is copied or filled.
    void copyToScaling(void*, u32, u32, ECOLOR_FORMAT = ECF_A8R8G8B8, u32 = 0) override {}
    void copyToScaling(IImage*) override {}
    void copyTo(IImage*, const core::position2d<s32>& = core::position2d<s32>(0, 0)) override {}
    void copyTo(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const core::rect<s32>* = 0) override {}
    void copyToWithAlpha(IImage*, const core::position2d<s32>&, const core::rect<s32>&, const SColor&,
                         const core::rect<s32>* = 0) override {}
    void copyToScalingBoxFilter(IImage*, s32 = 0, bool = false) override {}
    void fill(const SColor&) override {}

    eDDSPixelFormat getPixelFormat() const { return m_format; }

private:
    u8* m_data;
    u32 m_dataSize;
    eDDSPixelFormat m_format;
    core::dimension2d<u32> m_size;
};

class CImageLoaderNativeDDS : public IImageLoader {
public:
    bool isALoadableFileExtension(const io::path& filename) const override;
    bool isALoadableFileFormat(io::IReadFile* file) const override;
    // Null for a file too short for the header block or whose header is bad.
    IImage* loadImage(io::IReadFile* file) const override;
};

IImageLoader* createImageLoaderDDS();

}
}
}
