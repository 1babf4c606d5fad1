/*
 * Finds the game's data folder and the player's settings and save folders on a POSIX file system,
 * using stat, access, mkdir and the password database. dataFolderFor tries its candidate folders
 * in a fixed order and takes the first one with a Content subfolder. userFoldersFor either reuses
 * a writable data folder or builds XDG paths through the getenv it is given, and makeFolders then
 * creates whatever is missing. The path helpers split strings at '/' only and never normalise
 * them.
 */
#include "shell/GameFolders.h"

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gamefolders {

namespace {
bool isFolder(const std::string& path)
{
    struct stat st;
    // An empty path is rejected before stat is called; a link to a folder counts as a folder
    // because stat follows links.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool holdsContent(const std::string& folder) { return isFolder(folder + "/Content"); }

std::string parentOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The root keeps its slash, so "/usr" gives "/", while a name with no slash gives "" and stops
    // any climb.
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string lastPart(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& folder, const char* name)
{
    // Avoids a double slash at the root: join("/", "x") is "/x".
    return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string baseFolder(const std::function<const char*(const char*)>& getenv, const char* variable,
                       const char* underHome, const std::string& home)
{
    const char* v = getenv(variable);
    if (v && v[0] == '/')
        return v;
    return home.empty() ? std::string() : home + "/" + underHome;
}
}

std::string dataFolderFor(const std::string& programPath, const std::string& installedData)
{
    const std::string bin = parentOf(programPath);
    if (holdsContent(bin))
        return bin;
    if (lastPart(bin) == "bin") {
        const std::string installed = join(parentOf(bin), "share/tidelin");
        if (holdsContent(installed))
            return installed;
    }
    std::string dir = bin;
    // Climbs at most three levels, stopping early at the root or at an empty parent; for
    // /a/b/c/d/bin/prog it checks /a/b/c/d, then /a/b/c, then /a/b.
    for (int up = 0; up < 3 && !dir.empty() && dir != "/"; ++up) {
        dir = parentOf(dir);
        if (holdsContent(dir))
            return dir;
    }
    if (holdsContent(installedData))
        return installedData;
    return std::string();
}

UserFolders userFoldersFor(const std::string& dataFolder, bool dataWritable,
                           const std::function<const char*(const char*)>& getenv)
{
    // A writable data folder takes both files, so no home lookup is needed.
    if (dataWritable && !dataFolder.empty())
        return {dataFolder, dataFolder};
    std::string home;
    if (const char* h = getenv("HOME"))
        if (h[0] == '/')
            home = h;
    // HOME counts only when it is absolute; otherwise the password entry's home is tried, under
    // the same rule.
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()))
            if (pw->pw_dir && pw->pw_dir[0] == '/')
                home = pw->pw_dir;
    UserFolders f;
    const std::string config = baseFolder(getenv, "XDG_CONFIG_HOME", ".config", home);
    const std::string data = baseFolder(getenv, "XDG_DATA_HOME", ".local/share", home);
    if (!config.empty())
        f.settings = config + "/tidelin";
    if (!data.empty())
        f.saves = data + "/tidelin";
    return f;
}

bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (isFolder(path))
        return true;
    const std::string parent = parentOf(path);
    if (!parent.empty() && parent != path && !makeFolders(parent))
        return false;
    // Parents are made first by the recursion. EEXIST still counts as success when the path is now
    // a folder, which covers a folder created between the check and mkdir.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && isFolder(path));
}

bool isWritableFolder(const std::string& path) { return isFolder(path) && ::access(path.c_str(), W_OK | X_OK) == 0; }

}
