#pragma once
#include <irrlicht.h>
#include <string>

// The engine's .obj reader takes face indices on trust: an index past the
// positions, texture coordinates or normals read so far reads past its lists,
// and an index of more than fifteen characters overruns its word buffer. This
// loader, asked before the engine's, checks every face line first. A file whose
// faces are all good goes to the engine's reader as it is; otherwise the bad
// faces are left out (one log line) and what remains is read, or an empty mesh
// is returned so the engine's reader never sees the file.
class GuardedObjLoader : public irr::scene::IMeshLoader {
public:
    GuardedObjLoader(irr::scene::IMeshLoader* engineLoader, irr::io::IFileSystem* fs, irr::ILogger* logger);
    ~GuardedObjLoader() override;

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile* file) override;

    // The text without its bad face lines; `dropped` counts them.
    static std::string withoutBadFaces(const std::string& text, int& dropped);

private:
    irr::scene::IMeshLoader* m_engineLoader;
    irr::io::IFileSystem* m_fs;
    irr::ILogger* m_logger;
};
