/*
 * Loads .irr scene files through a guarded XML reader. readSceneNode walks the document
 * recursively and passes attribute, material, animator and user-data blocks to their helpers. A
 * process-wide stack of normalized file keys, held for the length of each load, lets a nested load
 * refuse a file already in progress. Every refusal or failure seeks the file to its end, so the
 * next loader the scene manager asks finds nothing left to read. loadScene counts opened and
 * closed scene elements through m_count to tell a whole file from one cut short.
 */
#include "shell/engine/SceneLoader.h"
#include "shell/engine/GuardedXml.h"
#include <cctype>
#include <algorithm>
#include <cwchar>

using namespace irr;

namespace sceneload {
namespace {
std::vector<std::string>& stack()
{
    static std::vector<std::string> files;
    return files;
}

// Keeps a file on the load stack for the length of its load.
struct Entry {
    // Entry lives as a local in loadScene, so pushes and pops follow the nesting of loads.
    explicit Entry(std::string key) { stack().push_back(std::move(key)); }
    ~Entry() { stack().pop_back(); }
};
}

// Example: with working directory /game, "Levels/../A.irr" becomes "/game/Levels/../A.irr". It is
// flattened to "/game/A.irr/", cut to "/game/A.irr" and lowered to "/game/a.irr".
std::string fileKey(io::IFileSystem* fs, const io::path& fileName)
{
    // Not the file system's absolute path: it resolves through the disk, and a name
    // that only exists in the case-insensitive mount comes back cut short.
    io::path full = fileName;
    if (fs && (full.size() == 0 || full[0] != '/'))
        full = fs->getWorkingDirectory() + "/" + full;
    if (fs)
        fs->flattenFilename(full, "/"); // resolves "." and "..", ends in '/'
    std::string key(full.c_str());
    // Checking size > 1 keeps a lone "/" intact.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    // Names that differ only in case give the same key.
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool isLoading(io::IFileSystem* fs, const io::path& fileName)
{
    const std::string key = fileKey(fs, fileName);
    // Every entry is compared, so a file anywhere in the chain of nested loads counts, not just
    // the innermost one.
    for (const std::string& s : stack())
        if (s == key)
            return true;
    return false;
}

const std::vector<std::string>& loadStack() { return stack(); }
}

namespace {
bool is(const wchar_t* name, const wchar_t* what) { return name && std::wcscmp(name, what) == 0; }

// Reads past the rest of the element the reader stands on.
void skipElement(io::IXMLReader* reader)
{
    if (reader->getNodeType() != io::EXN_ELEMENT || reader->isEmptyElement())
        return;
    // depth counts the non-empty elements still open. The loop ends at the matching end tag or
    // when the reader runs out.
    int depth = 1;
    while (depth > 0 && reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT && !reader->isEmptyElement())
            ++depth;
        else if (reader->getNodeType() == io::EXN_ELEMENT_END)
            --depth;
    }
}
}

TideSceneLoader::TideSceneLoader(scene::ISceneManager* smgr, io::IFileSystem* fs, ILogger* logger)
    : m_smgr(smgr), m_fs(fs), m_logger(logger)
{
    // The scene manager owns its loaders: holding it would keep both alive.
    if (m_logger)
        m_logger->grab();
}

TideSceneLoader::~TideSceneLoader()
{
    if (m_logger)
        m_logger->drop();
}

bool TideSceneLoader::isALoadableFileExtension(const io::path& filename) const
{
    return core::hasFileExtension(filename, "irr");
}

// Any open file is claimed; whether its content is usable is decided in loadScene.
bool TideSceneLoader::isALoadableFileFormat(io::IReadFile* file) const { return file != 0; }

void TideSceneLoader::log(const c8* text, const c8* hint, ELOG_LEVEL level) const
{
    if (m_logger)
        m_logger->log(text, hint, level);
}

bool TideSceneLoader::loadScene(io::IReadFile* file, scene::ISceneUserDataSerializer* serializer,
                                scene::ISceneNode* rootNode)
{
    if (!file) {
        log("Unable to open scene file", "", ELL_ERROR);
        return false;
    }
    std::string key = sceneload::fileKey(m_fs, file->getFileName());
    if (sceneload::isLoading(m_fs, file->getFileName())) {
        log("Scene file is already being loaded, not loading it inside itself", file->getFileName().c_str(),
            ELL_ERROR);
        // The scene manager hands a file we refuse to its next loader; leave that
        // one nothing to read, or it would load the cycle for us.
        file->seek(file->getSize());
        return false;
    }
    io::IXMLReader* reader = createGuardedXMLReader(m_fs, file);
    if (!reader) {
        log("Scene is not a valid XML file", file->getFileName().c_str(), ELL_ERROR);
        // Nor may the engine's own reader, asked next, parse it.
        file->seek(file->getSize());
        return false;
    }
    // The key is pushed only after the reader exists, so a file refused as bad XML never goes on
    // the stack.
    sceneload::Entry entry(std::move(key));

    io::IAttributes* params = m_smgr->getParameters();
    const bool instances = params->getAttributeAsBool(scene::COLLADA_CREATE_SCENE_INSTANCES);
    // The setting is saved and restored around the read, so a load leaves it as it found it;
    // nested loads do the same in turn.
    params->setAttribute(scene::COLLADA_CREATE_SCENE_INSTANCES, false);

    // Whole only when the scene element was closed: a file cut short (or noise)
    // would otherwise count as a level that loaded.
    SceneCount count;
    SceneCount* outer = m_count;
    // A nested load through this loader counts into its own SceneCount, and the outer count takes
    // over again afterwards.
    m_count = &count;
    while (reader->read())
        readSceneNode(reader, rootNode, serializer, 0);
    m_count = outer;

    params->setAttribute(scene::COLLADA_CREATE_SCENE_INSTANCES, instances);
    reader->drop();
    // Example: "<irr_scene><node>" with no end tags gives opened 1 and closed 0, so the load
    // fails.
    if (count.opened == 0 || count.closed < count.opened) {
        log("Scene file is cut short or holds no scene, loaded only in part", file->getFileName().c_str(),
            ELL_ERROR);
        file->seek(file->getSize());
        return false;
    }
    return true;
}

scene::ISceneNode* TideSceneLoader::createNode(const c8* typeName, scene::ISceneNode* parent)
{
    // Last registered first: the game's factory comes after the engine's.
    scene::ISceneNode* node = 0;
    // The index is signed so that the count minus one reaches -1 and stops the loop when no
    // factory is registered.
    for (s32 i = s32(m_smgr->getRegisteredSceneNodeFactoryCount()) - 1; i >= 0 && !node; --i)
        if (scene::ISceneNodeFactory* factory = m_smgr->getSceneNodeFactory(u32(i)))
            node = factory->addSceneNode(typeName, parent);
    if (!node)
        log("Could not create scene node of unknown type", typeName, ELL_INFORMATION);
    return node;
}

void TideSceneLoader::readSceneNode(io::IXMLReader* reader, scene::ISceneNode* parent,
                                    scene::ISceneUserDataSerializer* serializer, int depth)
{
    const bool element = reader->getNodeType() == io::EXN_ELEMENT;
    const wchar_t* tag = reader->getNodeName();
    scene::ISceneNode* node = 0;
    // depth grows by one for each nested node or scene element, so an element at MaxNesting is
    // skipped together with its whole content.
    if (element && depth >= MaxNesting) {
        log("Scene file nested too deeply, element skipped", core::stringc(tag).c_str(), ELL_ERROR);
        skipElement(reader);
        return;
    }
    const bool sceneElement = element && is(tag, L"irr_scene");
    if (sceneElement && m_count) {
        ++m_count->opened;
        // An empty <irr_scene/> counts as closed at once, since no end tag will follow it.
        m_count->closed += reader->isEmptyElement();
    }
    if (sceneElement)
        node = parent ? parent : m_smgr->getRootSceneNode();
    else if (element && parent && is(tag, L"node"))
        node = createNode(core::stringc(reader->getAttributeValueSafe(L"type")).c_str(), parent);

    const bool hasContent = !(element && reader->isEmptyElement());
    while (hasContent && reader->read()) {
        const wchar_t* name = reader->getNodeName();
        const io::EXML_NODE type = reader->getNodeType();
        // An end tag of either kind ends this level, whichever element opened it.
        if (type == io::EXN_ELEMENT_END) {
            // Only the scene element's own loop counts its closing.
            if (sceneElement && m_count && is(name, L"irr_scene"))
                ++m_count->closed;
            if (is(name, L"node") || is(name, L"irr_scene"))
                break;
            continue;
        }
        if (type != io::EXN_ELEMENT)
            continue;
        // When the node could not be created, its attributes are still read, so the reader moves
        // past them, and then dropped.
        if (is(name, L"attributes") && node != parent) {
            io::IAttributes* attr = readAttributes(reader);
            if (node)
                node->deserializeAttributes(attr);
            attr->drop();
        } else if (is(name, L"materials")) {
            readMaterials(reader, node);
        } else if (is(name, L"animators")) {
            readAnimators(reader, node);
        } else if (is(name, L"userData")) {
            readUserData(reader, node, serializer);
        } else if (is(name, L"node")) {
            readSceneNode(reader, node, serializer, depth + 1);
        } else if (is(name, L"irr_scene")) {
            readSceneNode(reader, parent, serializer, depth + 1);
        } else {
            // Includes the scene's own attributes when loading under a node: they
            // are not applied, and their content is read as unknown elements.
            log("Found unknown element in irrlicht scene file", core::stringc(name).c_str(), ELL_INFORMATION);
        }
    }
    // Called after all children and blocks of the node have been read.
    if (node && serializer)
        serializer->OnCreateNode(node);
}

io::IAttributes* TideSceneLoader::readAttributes(io::IXMLReader* reader)
{
    io::IAttributes* attr = m_fs->createEmptyAttributes(m_smgr->getVideoDriver());
    // An empty element has nothing to read; the engine's reader would run on
    // into the next attribute block.
    if (!reader->isEmptyElement())
        attr->read(reader, true);
    return attr;
}

void TideSceneLoader::readMaterials(io::IXMLReader* reader, scene::ISceneNode* node)
{
    // The n-th attributes block goes to material n. Example: a node with two materials and three
    // blocks ignores the third.
    u32 index = 0;
    forEachAttributeBlock(reader, L"materials", [&](io::IAttributes* attr) {
        if (node && node->getMaterialCount() > index)
            m_smgr->getVideoDriver()->fillMaterialStructureFromAttributes(node->getMaterial(index), attr);
        ++index;
    });
}

void TideSceneLoader::readAnimators(io::IXMLReader* reader, scene::ISceneNode* node)
{
    forEachAttributeBlock(reader, L"animators", [&](io::IAttributes* attr) {
        if (!node)
            return;
        core::stringc typeName = attr->getAttributeAsString("Type");
        // The reference returned here is dropped once the animator's attributes are read.
        if (scene::ISceneNodeAnimator* anim = m_smgr->createSceneNodeAnimator(typeName.c_str(), node)) {
            anim->deserializeAttributes(attr);
            anim->drop();
        }
    });
}

void TideSceneLoader::readUserData(io::IXMLReader* reader, scene::ISceneNode* node,
                                   scene::ISceneUserDataSerializer* serializer)
{
    forEachAttributeBlock(reader, L"userData", [&](io::IAttributes* attr) {
        if (node && serializer)
            serializer->OnReadUserData(node, attr);
    });
}

template <class Fn>
void TideSceneLoader::forEachAttributeBlock(io::IXMLReader* reader, const wchar_t* container, Fn fn)
{
    // An empty container holds no blocks and has no end tag to wait for.
    if (reader->isEmptyElement())
        return;
    while (reader->read()) {
        if (reader->getNodeType() == io::EXN_ELEMENT_END && is(reader->getNodeName(), container))
            return;
        if (reader->getNodeType() == io::EXN_ELEMENT && is(reader->getNodeName(), L"attributes")) {
            io::IAttributes* attr = readAttributes(reader);
            fn(attr);
            attr->drop();
        }
    }
}
