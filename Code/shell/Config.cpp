#include "shell/Config.h"
#include "shell/engine/FileGuard.h"
#include "shell/Game.h"
#include "shell/WholeFile.h"
#include "shell/engine/GuardedXml.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace irr;

namespace {
const char* const kFileName = "config.xml";

// The keys that must all be there for a file to count as complete ("Fullscreen" is not asked for).
// Each with the type the game writes: a key of another type (a hand-edited
// line that lost its element name) reads back as some other number.
const struct {
    const char* key;
    io::E_ATTRIBUTE_TYPE type;
} kRequiredKeys[] = {
    {"ScreenWidth", io::EAT_INT},         {"ScreenHeight", io::EAT_INT},      {"DisableShadows", io::EAT_BOOL},
    {"ShadowQuality", io::EAT_INT},       {"DisableReflection", io::EAT_BOOL}, {"DisableSound", io::EAT_BOOL},
    {"CamInvertedX", io::EAT_BOOL},       {"DisableFastPhysics", io::EAT_BOOL}, {"SFXVolume", io::EAT_FLOAT},
    {"NewGame", io::EAT_BOOL},            {"ShaderLevel", io::EAT_INT},
};

// Turns the engine writer's wide-character output (with its byte-order mark) into
// 8-bit text. The engine reads a file without a byte-order mark one byte per
// character, so a character up to 0xFF is written as that one byte and a value
// reads back as it was written. A wider character (never one the game writes)
// goes out as UTF-8 and reads back as its bytes.
std::string eightBitFromEngineText(const char* data, size_t bytes)
{
    std::string out;
    const size_t unit = sizeof(wchar_t);
    for (size_t i = 0; i + unit <= bytes; i += unit) {
        wchar_t wc;
        std::memcpy(&wc, data + i, unit);
        std::uint32_t c = std::uint32_t(wc);
        if (c == 0xFEFF)
            continue;
        if (c < 0x100) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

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
        f32 c = (v > 0.f) ? (v <= 1.f ? v : 1.f) : 0.f; // NaN reads as 0
        // -0 equals 0 but would be written back as "-0.000000".
        if (c != v || v != v || std::signbit(v))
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

    // Only a regular file: a named pipe there would hold the start until someone writes to it.
    const std::string path = Game::userFilePath(kFileName, Game::USER_SETTINGS);
    if (m_attributes)
        m_attributes->drop();
    m_attributes = fs->createEmptyAttributes(nullptr);
    bool complete = false;
    bool refused = false;
    for (int i = 0; i < 10 && !refused; ++i) {
        if (io::IReadFile* file = fileguard::openRegularFile(fs, path.c_str(), device->getLogger(), &refused)) {
            complete = readSettings(fs, file, m_attributes);
            file->drop();
            break;
        }
    }
    if (nullDevice)
        nullDevice->drop();

    if (complete)
        return true;
    m_attributes->clear();
    addDefaults(m_attributes);
    save();
    return false;
}

bool Config::readSettings(io::IFileSystem* fs, io::IReadFile* file, io::IAttributes* out)
{
    // The file may have been edited by hand: read it through the guarded reader.
    io::IXMLReader* reader = createGuardedXMLReader(fs, file);
    if (!reader)
        return false;
    // The settings live under the element "Game"; a file without it is not ours.
    bool isGame = false;
    while (reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT) {
            isGame = core::stringw(L"Game") == reader->getNodeName();
            break;
        }
    }
    bool complete = isGame && out->read(reader, false, L"Game");
    reader->drop();
    for (const auto& required : kRequiredKeys)
        complete = complete && out->existsAttribute(required.key) && out->getAttributeType(required.key) == required.type;
    if (complete)
        clampValues(out);
    return complete;
}

bool Config::save() const
{
    if (!m_attributes)
        return false;
    // The game's own file system when it runs: a second device would take the
    // game device's log lines away from its receiver.
    IrrlichtDevice* nullDevice = game.getDevice() ? nullptr : createFileDevice();
    IrrlichtDevice* device = nullDevice ? nullDevice : game.getDevice();
    if (!device)
        return false;
    io::IFileSystem* fs = device->getFileSystem();
    if (nullDevice)
        Game::enterWorkFolder(fs, false);
    const std::string path = Game::userFilePath(kFileName, Game::USER_SETTINGS);
    const std::string finalPath = fs->getAbsolutePath(path.c_str()).c_str();

    // The engine's writer puts out wide characters (UTF-32 here); write the same
    // XML as 8-bit text so the file stays plain text.
    std::vector<char> wide(1 << 20);
    io::IWriteFile* memory = fs->createMemoryWriteFile(wide.data(), s32(wide.size()), kFileName, false);
    bool ok = false;
    long used = 0;
    if (memory) {
        if (io::IXMLWriter* writer = fs->createXMLWriter(memory)) {
            ok = m_attributes->write(writer, true, L"Game");
            writer->drop();
        }
        used = memory->getPos();
        memory->drop();
    }
    if (ok && used > 0 && used < long(wide.size())) {
        // Replaces the old file only when the new one is whole (a full disk keeps it).
        const std::string text = eightBitFromEngineText(wide.data(), size_t(used));
        ok = wholefile::replace(fs, finalPath, text, L"Game", device->getLogger());
    } else {
        ok = false;
    }
    if (nullDevice)
        nullDevice->drop();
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
