#include "shell/engine/FileGuard.h"
#include "shell/engine/SceneLoader.h"

#include <sys/stat.h>

using namespace irr;

namespace fileguard {

namespace {
bool statOf(const io::path& path, struct stat& st) { return path.size() > 0 && ::stat(path.c_str(), &st) == 0; }

io::IReadFile* refuse(ILogger* logger, const io::path& name, bool* refused)
{
    if (logger)
        logger->log("Not a regular file, not reading it", name.c_str(), ELL_ERROR);
    if (refused)
        *refused = true;
    return 0;
}
}

bool isRegularFile(const io::path& path)
{
    struct stat st;
    return statOf(path, st) && S_ISREG(st.st_mode);
}

bool isOtherThanRegularFile(const io::path& path)
{
    struct stat st;
    return statOf(path, st) && !S_ISREG(st.st_mode);
}

io::IReadFile* openRegularFile(io::IFileSystem* fs, const io::path& name, ILogger* logger, bool* refused)
{
    if (refused)
        *refused = false;
    if (!fs)
        return 0;
    // Asked before opening: opening a named pipe would wait for a writer.
    if (isOtherThanRegularFile(fs->getAbsolutePath(name)))
        return refuse(logger, name, refused);
    io::IReadFile* file = fs->createAndOpenFile(name);
    if (!file)
        return 0;
    // Found another way (a mounted folder ignores case): the real name tells.
    if (isOtherThanRegularFile(file->getFileName())) {
        file->drop();
        return refuse(logger, name, refused);
    }
    return file;
}

bool loadSceneFile(scene::ISceneManager* smgr, const io::path& name, scene::ISceneUserDataSerializer* serializer,
                   scene::ISceneNode* root, ILogger* logger)
{
    if (!smgr)
        return false;
    bool refused = false;
    io::IReadFile* file = openRegularFile(smgr->getFileSystem(), name, logger, &refused);
    if (!file) {
        if (logger && !refused)
            logger->log("Unable to open scene file", name.c_str(), ELL_ERROR);
        return false;
    }
    // Asked directly: the scene manager would hand a file the game's loader
    // refused to the engine's, which reads what is left of it and says yes.
    bool loaded = false;
    TideSceneLoader* loader = nullptr;
    for (u32 i = 0; i < smgr->getSceneLoaderCount() && !loader; ++i)
        loader = dynamic_cast<TideSceneLoader*>(smgr->getSceneLoader(i));
    if (loader)
        loaded = loader->loadScene(file, serializer, root);
    else
        loaded = smgr->loadScene(file, serializer, root);
    file->drop();
    return loaded;
}

}
