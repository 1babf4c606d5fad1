#include "shell/Config.h"
#include "shell/Game.h"

#include <cstdio>
#include <sys/stat.h>

using namespace irr;

namespace {
const char* const kFileName = "config.xml";
const char* const kTempName = "config.xml.tmp";

// The keys that must all be there for a file to count as complete ("Fullscreen" is not asked for).
const char* const kRequiredKeys[] = {
    "ScreenWidth", "ScreenHeight", "DisableShadows", "ShadowQuality", "DisableReflection",
    "DisableSound", "CamInvertedX", "DisableFastPhysics", "SFXVolume", "NewGame", "ShaderLevel",
};

IrrlichtDevice* createFileDevice()
{
    return createDevice(video::EDT_NULL, core::dimension2du(640, 480), 16, false, false, false, 0);
}
}

Config::~Config()
{
    if (m_attributes)
        m_attributes->drop();
}

void Config::addDefaults(io::IAttributes* a)
{
    a->addInt("ScreenWidth", 1024);
    a->addInt("ScreenHeight", 768);
    a->addBool("Fullscreen", true);
    a->addBool("DisableShadows", false);
    a->addInt("ShadowQuality", 2048);
    a->addBool("DisableSound", false);
    a->addBool("CamInvertedX", false);
    a->addBool("DisableReflection", false);
    a->addBool("DisableFastPhysics", true);
    a->addFloat("SFXVolume", 1.0f);
    a->addBool("NewGame", true);
    a->addInt("ShaderLevel", 3);
}

void Config::clampValues(io::IAttributes* a)
{
    if (a->existsAttribute("ShadowQuality")) {
        // Only these shadow-map sizes exist; take the nearest.
        s32 q = a->getAttributeAsInt("ShadowQuality");
        s32 v = q < 768 ? 512 : (q < 1536 ? 1024 : 2048);
        if (v != q)
            a->setAttribute("ShadowQuality", v);
    }
    if (a->existsAttribute("SFXVolume")) {
        f32 v = a->getAttributeAsFloat("SFXVolume");
        f32 c = (v >= 0.f) ? (v <= 1.f ? v : 1.f) : 0.f; // NaN reads as 0
        if (c != v || v != v)
            a->setAttribute("SFXVolume", c);
    }
    // A zero or negative size would make the layout divide by zero.
    const struct { const char* key; s32 lo; } sizes[] = {{"ScreenWidth", 640}, {"ScreenHeight", 480}};
    for (const auto& s : sizes) {
        if (!a->existsAttribute(s.key))
            continue;
        s32 v = a->getAttributeAsInt(s.key);
        s32 c = v < s.lo ? s.lo : (v > 16384 ? 16384 : v);
        if (c != v)
            a->setAttribute(s.key, c);
    }
}

bool Config::load()
{
    IrrlichtDevice* nullDevice = createFileDevice();
    IrrlichtDevice* device = nullDevice ? nullDevice : game.getDevice();
    if (!device) {
        // Nothing to read the file with; the run cannot go on.
        game.quit();
        return false;
    }
    io::IFileSystem* fs = device->getFileSystem();
    Game::enterWorkFolder(fs, false);

    io::IXMLReader* reader = nullptr;
    for (int i = 0; i < 10 && !reader; ++i)
        reader = fs->createXMLReader(kFileName);

    if (m_attributes)
        m_attributes->drop();
    m_attributes = fs->createEmptyAttributes(nullptr);

    bool complete = false;
    if (reader) {
        bool ok = m_attributes->read(reader, false, L"Game");
        reader->drop();
        if (ok) {
            complete = true;
            for (const char* key : kRequiredKeys)
                complete = complete && m_attributes->existsAttribute(key);
        }
    }
    if (nullDevice)
        nullDevice->drop();

    if (complete) {
        clampValues(m_attributes);
        return true;
    }
    m_attributes->clear();
    addDefaults(m_attributes);
    save();
    return false;
}

bool Config::save() const
{
    if (!m_attributes)
        return false;
    IrrlichtDevice* nullDevice = createFileDevice();
    if (!nullDevice)
        return false;
    io::IFileSystem* fs = nullDevice->getFileSystem();
    Game::enterWorkFolder(fs, false);
    io::path tempPath = fs->getAbsolutePath(kTempName);
    io::path finalPath = fs->getAbsolutePath(kFileName);

    bool ok = false;
    io::IXMLWriter* writer = fs->createXMLWriter(tempPath);
    if (writer) {
        ok = m_attributes->write(writer, true, L"Game");
        writer->drop(); // closes the file
    }
    nullDevice->drop();

    struct stat st;
    if (ok && (::stat(tempPath.c_str(), &st) != 0 || st.st_size == 0))
        ok = false;
    if (ok)
        ok = std::rename(tempPath.c_str(), finalPath.c_str()) == 0;
    if (!ok && writer)
        std::remove(tempPath.c_str());
    return ok;
}

void Config::drawDiagCaption()
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    s32 fps = device->getVideoDriver()->getFPS();
    if (fps != m_lastFps) {
        device->setWindowCaption(L"Tidelin");
        m_lastFps = fps;
    }
}
