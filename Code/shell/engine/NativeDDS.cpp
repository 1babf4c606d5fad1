#include "shell/engine/NativeDDS.h"
#include <cstring>
#include <new>

namespace irr {
namespace video {
namespace nativedds {

namespace {
u32 readU32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
const u32 HeaderBlock = sizeof(ddsBuffer);
// Larger than any texture a driver makes; past it the sizes only overflow and
// ask the driver for gigabytes.
const u32 MaxSide = 16384;
}

eDDSPixelFormat DDSDecodePixelFormat(u32 fourCC)
{
    switch (fourCC) {
    case 0:
        return DDS_PF_ARGB8888;
    case MAKE_IRR_ID('D', 'X', 'T', '1'):
        return DDS_PF_DXT1;
    case MAKE_IRR_ID('D', 'X', 'T', '2'):
        return DDS_PF_DXT2;
    case MAKE_IRR_ID('D', 'X', 'T', '3'):
        return DDS_PF_DXT3;
    case MAKE_IRR_ID('D', 'X', 'T', '4'):
        return DDS_PF_DXT4;
    case MAKE_IRR_ID('D', 'X', 'T', '5'):
        return DDS_PF_DXT5;
    default:
        return DDS_PF_UNKNOWN;
    }
}

bool isDDSHeader(const void* data, u32 size)
{
    const u8* p = static_cast<const u8*>(data);
    return p && size >= HeaderBlock && std::memcmp(p, "DDS ", 4) == 0 && readU32(p + 4) == 124 &&
           readU32(p + 12) <= MaxSide && readU32(p + 16) <= MaxSide;
}

CNativeDDSImage::CNativeDDSImage(u8* buffer, u32 size)
    : m_data(buffer), m_dataSize(size)
{
    // Fields are read bytewise: the buffer need not be aligned, the file is little-endian.
    m_size.Height = readU32(buffer + 12);
    m_size.Width = readU32(buffer + 16);
    m_format = DDSDecodePixelFormat(readU32(buffer + 84));
}

CNativeDDSImage::~CNativeDDSImage() { delete[] m_data; }

u32 CNativeDDSImage::getBytesPerPixel() const
{
    if (m_format == DDS_PF_ARGB8888)
        return 4;
    return m_format == DDS_PF_DXT1 ? 1 : 2;
}

u32 CNativeDDSImage::getPitch() const
{
    // Every image holds at least the header block (the loader refuses less).
    return m_size.Height ? (m_dataSize - HeaderBlock) / m_size.Height : 0;
}

bool CImageLoaderNativeDDS::isALoadableFileExtension(const io::path& filename) const
{
    return core::hasFileExtension(filename, "dds");
}

bool CImageLoaderNativeDDS::isALoadableFileFormat(io::IReadFile* file) const
{
    if (!file)
        return false;
    u8 block[HeaderBlock];
    const s32 got = file->read(block, HeaderBlock);
    return got == s32(HeaderBlock) && isDDSHeader(block, HeaderBlock);
}

IImage* CImageLoaderNativeDDS::loadImage(io::IReadFile* file) const
{
    if (!file)
        return 0;
    const long size = file->getSize() - file->getPos();
    // Too short for the header block, or too big for the image's 32-bit size.
    if (size < long(HeaderBlock) || size > 0x7fffffffL)
        return 0;
    u8* buffer = new (std::nothrow) u8[size_t(size)];
    if (!buffer)
        return 0;
    if (file->read(buffer, s32(size)) != s32(size) || !isDDSHeader(buffer, u32(size))) {
        delete[] buffer;
        return 0;
    }
    return new CNativeDDSImage(buffer, u32(size));
}

IImageLoader* createImageLoaderDDS() { return new CImageLoaderNativeDDS(); }

}
}
}
