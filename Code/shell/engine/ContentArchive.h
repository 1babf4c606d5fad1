#pragma once
// The game's data folders as the engine's file system sees them: found whatever
// the case of the path asked for ("content/levels/..." and "Content/Levels/..."),
// through symbolic links (a "Content" that links elsewhere), and also when asked
// for by an absolute path under the data folder, which the engine's loaders do for
// files beside a mesh. The engine's own folder mount follows no link.
#include <irrlicht.h>

#include <string>
#include <vector>

class ContentArchive : public irr::io::IFileArchive {
public:
    // Lists the given folders of `root` (each may be a link) as they are now;
    // files made later are opened by their exact names, outside the archive.
    ContentArchive(const std::string& root, const std::vector<std::string>& folders);
    ~ContentArchive() override;

    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
    const irr::io::IFileList* getFileList() const override;
    irr::io::E_FILE_ARCHIVE_TYPE getType() const override { return irr::io::EFAT_FOLDER; }

    // The folder the archive lists, ending in '/'.
    const std::string& root() const { return m_root; }

    // Mounts the game's data folders of `root` on a file system, in place of any
    // mounted earlier. False when nothing could be listed.
    static bool mount(irr::io::IFileSystem* fs, const std::string& root);

private:
    class List;
    std::string m_root;
    List* m_list;
};
