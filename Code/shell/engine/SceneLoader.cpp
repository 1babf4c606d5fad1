#include "shell/engine/SceneLoader.h"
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
    explicit Entry(std::string key) { stack().push_back(std::move(key)); }
    ~Entry() { stack().pop_back(); }
};
}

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
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool isLoading(io::IFileSystem* fs, const io::path& fileName)
{
    const std::string key = fileKey(fs, fileName);
    for (const std::string& s : stack())
        if (s == key)
            return true;
    return false;
}

const std::vector<std::string>& loadStack() { return stack(); }
}

namespace {
bool is(const wchar_t* name, const wchar_t* what) { return name && std::wcscmp(name, what) == 0; }

// The engine's reader takes "<!" for a comment, or with '[' for a CDATA section,
// and measures it from fixed offsets. One that closes within a few characters
// ("<!>", "<![CDAT]]>") comes out with a negative length, which the reader turns
// into a 16 GiB string and a copy far past its text. No well-formed comment or
// CDATA section is that short. `at(i)` is the i-th character of the text.
template <class At> bool hasTooShortDeclaration(size_t length, At at)
{
    for (size_t b = 1; b < length; ++b) { // b: the '!'
        if (at(b) != '!' || at(b - 1) != '<')
            continue;
        if (at(b + 1) == '[') {
            // The reader steps eight characters (stopping at a zero), then looks
            // for the first "]]>" ending there or later.
            bool zero = false;
            for (size_t k = 1; k <= 8; ++k)
                zero = zero || at(b + k) == 0;
            if (zero)
                continue;
            for (size_t p = b + 8; p <= b + 9 && at(p) != 0; ++p)
                if (at(p) == '>' && at(p - 1) == ']' && at(p - 2) == ']')
                    return true;
        } else {
            // Nested '<' and '>' are counted; the comment ends at the '>' that
            // brings the count to zero, which must lie five or more past the '!'.
            int count = 1;
            for (size_t p = b + 1; count > 0 && p < b + 5 && p < length; ++p)
                count += at(p) == '<' ? 1 : at(p) == '>' ? -1 : 0;
            if (count == 0)
                return true;
        }
    }
    return false;
}

// The engine's XML reader runs past the end of its text on some broken files (an
// unclosed tag, comment or declaration: it looks for the closing '>' without
// checking for the end). Hand it a copy that ends in enough '>' to stop every such
// search, framed by line breaks, in the file's own character encoding. A file the
// reader cannot read safely even so gives no copy.
io::IReadFile* guardedCopy(io::IFileSystem* fs, io::IReadFile* file)
{
    const long size = file->getSize() - file->getPos();
    if (size < 0 || size > 0x3fffffffL)
        return 0;
    std::vector<u8> data(size_t(size), 0);
    if (size > 0 && file->read(data.data(), s32(size)) != s32(size))
        return 0;

    // The reader's own choice of encoding: by byte-order mark, looked for in the
    // text followed by the four zero bytes it appends, else 8-bit.
    auto b = [&](size_t i) -> u8 { return i < data.size() ? data[i] : 0; };
    u32 unit = 1;
    bool bigEndian = false;
    if (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF)
        unit = 4, bigEndian = true;
    else if (b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0)
        unit = 4;
    else if (b(0) == 0xFE && b(1) == 0xFF)
        unit = 2, bigEndian = true;
    else if (b(0) == 0xFF && b(1) == 0xFE)
        unit = 2;

    size_t opens = 0;
    for (u8 c : data)
        opens += (c == '<');
    data.resize((data.size() + unit - 1) / unit * unit, 0);
    auto put = [&](u8 c) {
        for (u32 i = 0; i < unit; ++i)
            data.push_back(u8((bigEndian ? i == unit - 1 : i == 0) ? c : 0));
    };
    put('\n');
    for (size_t i = 0; i <= opens; ++i)
        put('>');
    put('\n');

    auto at = [&](size_t i) -> u32 {
        u32 c = 0;
        for (u32 k = 0; k < unit && (i + 1) * unit <= data.size(); ++k)
            c |= u32(data[i * unit + k]) << (8 * (bigEndian ? unit - 1 - k : k));
        return c;
    };
    if (hasTooShortDeclaration(data.size() / unit, at))
        return 0;

    u8* copy = new u8[data.size()];
    std::copy(data.begin(), data.end(), copy);
    return fs->createMemoryReadFile(copy, s32(data.size()), file->getFileName(), true);
}

// Reads past the rest of the element the reader stands on.
void skipElement(io::IXMLReader* reader)
{
    if (reader->getNodeType() != io::EXN_ELEMENT || reader->isEmptyElement())
        return;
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
    io::IXMLReader* reader = 0;
    if (io::IReadFile* copy = guardedCopy(m_fs, file)) {
        reader = m_fs->createXMLReader(copy); // reads the whole text at once
        copy->drop();
    }
    if (!reader) {
        log("Scene is not a valid XML file", file->getFileName().c_str(), ELL_ERROR);
        // Nor may the engine's own reader, asked next, parse it.
        file->seek(file->getSize());
        return false;
    }
    sceneload::Entry entry(std::move(key));

    io::IAttributes* params = m_smgr->getParameters();
    const bool instances = params->getAttributeAsBool(scene::COLLADA_CREATE_SCENE_INSTANCES);
    params->setAttribute(scene::COLLADA_CREATE_SCENE_INSTANCES, false);

    while (reader->read())
        readSceneNode(reader, rootNode, serializer, 0);

    params->setAttribute(scene::COLLADA_CREATE_SCENE_INSTANCES, instances);
    reader->drop();
    return true;
}

scene::ISceneNode* TideSceneLoader::createNode(const c8* typeName, scene::ISceneNode* parent)
{
    // Last registered first: the game's factory comes after the engine's.
    scene::ISceneNode* node = 0;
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
    if (element && depth >= MaxNesting) {
        log("Scene file nested too deeply, element skipped", core::stringc(tag).c_str(), ELL_ERROR);
        skipElement(reader);
        return;
    }
    if (element && is(tag, L"irr_scene"))
        node = parent ? parent : m_smgr->getRootSceneNode();
    else if (element && parent && is(tag, L"node"))
        node = createNode(core::stringc(reader->getAttributeValueSafe(L"type")).c_str(), parent);

    const bool hasContent = !(element && reader->isEmptyElement());
    while (hasContent && reader->read()) {
        const wchar_t* name = reader->getNodeName();
        const io::EXML_NODE type = reader->getNodeType();
        if (type == io::EXN_ELEMENT_END) {
            if (is(name, L"node") || is(name, L"irr_scene"))
                break;
            continue;
        }
        if (type != io::EXN_ELEMENT)
            continue;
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
