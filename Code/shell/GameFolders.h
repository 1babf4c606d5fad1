#pragma once
// Where the game's files live. The data folder holds Content/ (and textures/):
// beside the program, or the installed data folder. The settings and the save go
// beside the data when that folder is writable (a build, an unpacked copy), else
// into the user's XDG config and data folders.
#include <functional>
#include <string>

namespace gamefolders {

// The data folder for the program at `programPath`: its own folder when that holds
// Content/; else <prefix>/share/tidelin for a program in <prefix>/bin; else one of
// the three folders above the program's (a build tree's tests, tools and
// benchmarks); else `installedData`. Empty when none of them holds Content/.
std::string dataFolderFor(const std::string& programPath, const std::string& installedData);

struct UserFolders {
    std::string settings; // config.xml
    std::string saves;    // the save file
};

// Both beside the data when it is writable; else $XDG_CONFIG_HOME/tidelin and
// $XDG_DATA_HOME/tidelin, each defaulting under $HOME as the XDG rules say (a
// relative XDG path is ignored). Empty when there is no home either.
UserFolders userFoldersFor(const std::string& dataFolder, bool dataWritable,
                           const std::function<const char*(const char*)>& getenv);

// Makes a folder and its missing parents, private to the user; true when it is there.
bool makeFolders(const std::string& path);

// True when the folder exists and this process may create files in it.
bool isWritableFolder(const std::string& path);

}
