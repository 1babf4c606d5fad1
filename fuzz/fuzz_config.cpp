// Feeds arbitrary bytes to the settings reader as "config.xml": no crash, and
// whatever it accepts holds values the game can use.
#include "shell/Config.h"
#include <cstdint>
#include <cstdlib>

using namespace irr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IrrlichtDevice* device = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        return createDeviceEx(p);
    }();
    io::IFileSystem* fs = device->getFileSystem();
    io::IReadFile* file = fs->createMemoryReadFile(const_cast<uint8_t*>(data), s32(size), "config.xml", false);
    io::IAttributes* settings = fs->createEmptyAttributes(nullptr);
    if (Config::readSettings(fs, file, settings)) {
        const s32 quality = settings->getAttributeAsInt("ShadowQuality");
        const f32 volume = settings->getAttributeAsFloat("SFXVolume");
        if ((quality != 512 && quality != 1024 && quality != 2048) || !(volume >= 0.f && volume <= 1.f))
            std::abort();
    }
    settings->drop();
    file->drop();
    return 0;
}
