#pragma once
#include <irrlicht.h>

// Outside files are read only when they are regular files: a folder reports an
// absurd size to the engine's readers, and a named pipe blocks the open itself.
namespace fileguard {

// True when `path` names a regular file (or a link to one).
bool isRegularFile(const irr::io::path& path);
// True when `path` names something that is there but no regular file.
bool isOtherThanRegularFile(const irr::io::path& path);
// Opens `name` through the file system (mounted folders included) when it is a
// regular file; null otherwise, with one line in `logger` when it is there but
// no regular file (then `refused`, when given, is set).
irr::io::IReadFile* openRegularFile(irr::io::IFileSystem* fs, const irr::io::path& name, irr::ILogger* logger,
                                    bool* refused = 0);
// Loads the scene file `name` under `root` (the scene's root when null) through
// the game's scene loader (the scene manager's loaders when it is not installed),
// once it is known to be a regular file; one line in `logger` when it cannot be
// opened. False also for a file that did not load whole.
bool loadSceneFile(irr::scene::ISceneManager* smgr, const irr::io::path& name,
                   irr::scene::ISceneUserDataSerializer* serializer = 0, irr::scene::ISceneNode* root = 0,
                   irr::ILogger* logger = 0);

}
