#pragma once
#include <irrlicht.h>
#include <string>
#include <vector>

// The game's reader of .irr scene files, registered in front of the engine's own.
//
// Unlike the engine's reader, loading under a given node leaves that node's own
// attributes alone (the file's scene attributes are not applied to it), and a file
// that is already being loaded further up (a sub-level that includes itself,
// directly or through other files) is refused. A file that never closes its
// scene element (cut short, or noise) loads what it can, is logged once with its
// name and reports failure.
class TideSceneLoader : public irr::scene::ISceneLoader {
public:
    TideSceneLoader(irr::scene::ISceneManager* smgr, irr::io::IFileSystem* fs, irr::ILogger* logger);
    ~TideSceneLoader() override;

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    bool isALoadableFileFormat(irr::io::IReadFile* file) const override;
    bool loadScene(irr::io::IReadFile* file, irr::scene::ISceneUserDataSerializer* serializer = 0,
                   irr::scene::ISceneNode* rootNode = 0) override;

    // Elements nested deeper than this are skipped (a broken file must not
    // exhaust the stack).
    static const int MaxNesting = 256;

private:
    void readSceneNode(irr::io::IXMLReader* reader, irr::scene::ISceneNode* parent,
                       irr::scene::ISceneUserDataSerializer* serializer, int depth);
    irr::scene::ISceneNode* createNode(const irr::c8* typeName, irr::scene::ISceneNode* parent);
    irr::io::IAttributes* readAttributes(irr::io::IXMLReader* reader);
    void readMaterials(irr::io::IXMLReader* reader, irr::scene::ISceneNode* node);
    void readAnimators(irr::io::IXMLReader* reader, irr::scene::ISceneNode* node);
    void readUserData(irr::io::IXMLReader* reader, irr::scene::ISceneNode* node,
                      irr::scene::ISceneUserDataSerializer* serializer);
    // Calls `fn` with each "attributes" block inside the element `container`.
    template <class Fn>
    void forEachAttributeBlock(irr::io::IXMLReader* reader, const wchar_t* container, Fn fn);
    void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level) const;

    // Scene elements begun and closed in the file being loaded.
    struct SceneCount {
        int opened = 0;
        int closed = 0;
    };
    SceneCount* m_count = 0;
    irr::scene::ISceneManager* m_smgr;
    irr::io::IFileSystem* m_fs;
    irr::ILogger* m_logger;
};

// The scene files being loaded right now, outermost first. A node that loads a
// file under itself may ask before it loads; the loader refuses such a file anyway.
namespace sceneload {
// The key a file name is kept under: its absolute path, lower case (content is
// mounted case-insensitively, so "Content/A.irr" and "content/a.irr" are one file).
std::string fileKey(irr::io::IFileSystem* fs, const irr::io::path& fileName);
// True while `fileName` is being loaded.
bool isLoading(irr::io::IFileSystem* fs, const irr::io::path& fileName);
// Keys of the files being loaded, outermost first.
const std::vector<std::string>& loadStack();
}
