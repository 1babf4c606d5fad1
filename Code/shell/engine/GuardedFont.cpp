/*
 * Loads bitmap fonts only after their XML description passes a check. getFont opens the
 * description as a regular file, runs isSafeDescription over a guarded XML reader, and hands the
 * name to the GUI environment only when the check passes. Names that are not .xml go straight to
 * the environment.
 */
#include "shell/engine/GuardedFont.h"
#include "shell/engine/FileGuard.h"
#include "shell/engine/GuardedXml.h"

#include <set>

using namespace irr;

namespace guardedfont {

bool isSafeDescription(io::IFileSystem* fs, io::IReadFile* file)
{
    io::IXMLReader* xml = createGuardedXMLReader(fs, file);
    if (!xml)
        return false;
    std::set<s32> textures;
    std::set<s32> used;
    bool safe = true;
    // The loop stops at the first bad element. The check of used indices below still runs, but it
    // keeps false.
    while (safe && xml->read()) {
        if (xml->getNodeType() != io::EXN_ELEMENT)
            continue;
        const core::stringw name = xml->getNodeName();
        if (name == L"Texture") {
            const s32 index = xml->getAttributeValueAsInt(L"index");
            // Example: index 256 fails against MaxTextureIndex 255, and so does -1.
            safe = index >= 0 && index <= MaxTextureIndex;
            textures.insert(index);
        } else if (name == L"c") {
            safe = xml->getAttributeValue(L"c") != 0;
            used.insert(xml->getAttributeValueAsInt(L"i")); // missing: texture 0
        }
    }
    xml->drop();
    // The check runs after the whole read, so a texture may be declared before or after the
    // characters that name it.
    for (s32 index : used)
        safe = safe && textures.count(index) > 0;
    return safe;
}

gui::IGUIFont* getFont(gui::IGUIEnvironment* gui, const io::path& fileName, ILogger* logger)
{
    if (!gui)
        return 0;
    io::IFileSystem* fs = gui->getFileSystem();
    // Only descriptions need the check; the engine reads pictures itself.
    if (core::hasFileExtension(fileName, "xml") && fs) {
        io::IReadFile* file = fileguard::openRegularFile(fs, fileName, logger);
        // A missing file, folder or pipe gives no font at all, rather than the engine's own
        // attempt at it.
        if (!file)
            return 0;
        const bool safe = isSafeDescription(fs, file);
        file->drop();
        if (!safe) {
            if (logger)
                logger->log("Broken font description, keeping the built-in font", fileName.c_str(), ELL_ERROR);
            return 0;
        }
    }
    return gui->getFont(fileName);
}

}
