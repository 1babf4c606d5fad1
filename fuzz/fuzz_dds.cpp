// Feeds arbitrary bytes to the DDS loader as a file named "f.dds".
#include "shell/engine/NativeDDS.h"
#include <cstdint>

using namespace irr;

// The loader is built once, like the device, and reused for every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IrrlichtDevice* device = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        return createDeviceEx(p);
    }();
    static video::nativedds::CImageLoaderNativeDDS loader;

    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<uint8_t*>(data), s32(size), "f.dds", false);
    if (loader.isALoadableFileFormat(file)) {
        // isALoadableFileFormat may have moved the read position, so the file goes back to its
        // start before the full load.
        file->seek(0);
        if (video::IImage* img = loader.loadImage(file)) {
            // Touching every size, then the last byte the image says it holds, turns a size that
            // disagrees with the buffer into a read outside it; volatile keeps these reads from
            // being optimised away.
            volatile u32 sink = img->getPitch() + img->getBytesPerPixel() + img->getImageDataSizeInPixels() +
                                img->getImageDataSizeInBytes() + img->getDimension().Width;
            const u8* bytes = static_cast<const u8*>(img->lock());
            sink = sink + bytes[img->getImageDataSizeInBytes() - 1];
            (void)sink;
            img->drop();
        }
    }
    // Reached through the extension alone, as the engine may do.
    file->seek(0);
    if (video::IImage* img = loader.loadImage(file))
        img->drop();
    file->drop();
    return 0;
}
