/*
 * Presents the game's data folders to the engine as a folder archive whose lookups ignore ASCII
 * case and follow symbolic links. The constructor walks each folder once into a List, which sorts
 * the entries by lower-case key and drops later duplicates; findFile then binary-searches that
 * key. keyOf turns a requested name into a key: it turns backslashes into slashes, strips the root
 * from absolute names (as given or as realpath resolves it), and flattens dot segments. Files open
 * by the real path recorded at scan time, and mount replaces any earlier ContentArchive on a file
 * system.
 */
#include "shell/engine/ContentArchive.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

using namespace irr;

namespace {
// The game's data folders below the data folder.
const char* const DataFolders[] = {"Content", "textures"};
// Deeper than any content tree; stops a chain of links that never repeats.
const int MaxDepth = 24;

// Lower-cases A to Z only; other bytes, UTF-8 included, are compared as they stand.
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// "a/./b//c/../d" -> "a/b/d"; false when ".." climbs above the start.
bool flatten(const std::string& in, std::string& out)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // `<=` lets a trailing slash or an empty input yield a final empty part, which is skipped, so
    // "a/" flattens to "a".
    while (start <= in.size()) {
        size_t end = in.find('/', start);
        if (end == std::string::npos)
            end = in.size();
        const std::string part = in.substr(start, end - start);
        // "../x" fails, while "a/../x" gives "x".
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    return true;
}

std::string withSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}
}

class ContentArchive::List : public io::IFileList {
public:
    struct Entry {
        std::string key; // relative path, lower case: what lookups compare
        io::path relative, name, full;
        u32 size = 0;
        bool folder = false;
    };

    explicit List(const std::string& root) : m_root(root)
    {
        // The resolved root lets keyOf accept absolute names that reach the data folder through a
        // link; if realpath fails, only the root as given matches.
        char real[PATH_MAX];
        if (::realpath(root.c_str(), real))
            m_realRoot = withSlash(real);
    }

    // Lists depth first. onPath holds the device and inode of each folder on the current chain, so
    // a link back to an ancestor stops there, while one folder reached by two separate links is
    // listed under both names.
    void scan(const std::string& relative, int depth, std::set<std::pair<dev_t, ino_t>>& onPath)
    {
        const std::string here = m_root + relative;
        struct stat st;
        // stat follows links, so a folder given as a link is scanned as a folder.
        if (depth > MaxDepth || ::stat(here.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return;
        // A link back to a folder above is a loop, not more content.
        const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
        if (!onPath.insert(id).second)
            return;
        // The folder is listed itself, so findFile with isFolder true finds it.
        add(relative, 0, true);
        if (DIR* dir = ::opendir(here.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(dir)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            ::closedir(dir);
            // Sorting by byte order fixes which case variant finish keeps: "Readme" comes before
            // "readme", whatever order readdir gives.
            std::sort(names.begin(), names.end());
            for (const std::string& n : names) {
                const std::string child = relative + "/" + n;
                struct stat cs;
                if (::stat((m_root + child).c_str(), &cs) != 0)
                    continue; // a dangling link
                if (S_ISDIR(cs.st_mode))
                    scan(child, depth + 1, onPath);
                else if (S_ISREG(cs.st_mode))
                    add(child, cs.st_size > 0xffffffffLL ? 0xffffffffu : u32(cs.st_size), false);
            }
        }
        // Removed on the way out, so only ancestors count as a loop.
        onPath.erase(id);
    }

    void finish()
    {
        // stable_sort keeps the scan order among equal keys, and unique keeps the first of them.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
        // Two names that differ only in case: the first listed is the one found.
        m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                    [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                        m_entries.end());
    }

    // The key of a name asked for, or false when it cannot lie in the archive.
    bool keyOf(const io::path& filename, std::string& key) const
    {
        std::string s = filename.c_str();
        std::replace(s.begin(), s.end(), '\\', '/');
        // An absolute name must start with the root, compared without case. For the root "/data/",
        // the name "/Data/Content/A.png" leaves "Content/A.png", which gives the key
        // "content/a.png".
        if (!s.empty() && s[0] == '/') {
            const std::string lower = lowerAscii(s);
            if (lower.compare(0, m_root.size(), lowerAscii(m_root)) == 0)
                s = s.substr(m_root.size());
            else if (!m_realRoot.empty() && lower.compare(0, m_realRoot.size(), lowerAscii(m_realRoot)) == 0)
                s = s.substr(m_realRoot.size());
            else
                return false;
        }
        // A name that climbs above the root with ".." is not in the archive.
        if (!flatten(s, key))
            return false;
        key = lowerAscii(key);
        return true;
    }

    u32 getFileCount() const override { return u32(m_entries.size()); }
    const io::path& getFileName(u32 index) const override { return at(index).name; }
    const io::path& getFullFileName(u32 index) const override { return at(index).full; }
    u32 getFileSize(u32 index) const override { return at(index).size; }
    // Entries are loose files on disk, so there is no offset into a container.
    u32 getFileOffset(u32) const override { return 0; }
    u32 getID(u32 index) const override { return index; }
    bool isDirectory(u32 index) const override { return at(index).folder; }
    // A file and a folder with the same key do not match each other: asking for a folder's name as
    // a file gives -1.
    s32 findFile(const io::path& filename, bool isFolder = false) const override
    {
        std::string key;
        if (!keyOf(filename, key))
            return -1;
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [](const Entry& e, const std::string& k) { return e.key < k; });
        if (it == m_entries.end() || it->key != key || it->folder != isFolder)
            return -1;
        return s32(it - m_entries.begin());
    }
    const io::path& getPath() const override { return m_rootPath; }
    // The path is taken as relative to the root. The entry is appended unsorted, so findFile's
    // binary search relies on sort() running afterwards.
    u32 addItem(const io::path& fullPath, u32, u32 size, bool isDirectory, u32) override
    {
        add(fullPath.c_str(), size, isDirectory);
        return u32(m_entries.size() - 1);
    }
    void sort() override { finish(); }

private:
    // An out-of-range index gets a static empty entry instead of a read past the vector.
    const Entry& at(u32 index) const
    {
        static const Entry none;
        return index < m_entries.size() ? m_entries[index] : none;
    }
    void add(const std::string& relative, u32 size, bool folder)
    {
        Entry e;
        std::string flat;
        // Names that flatten to nothing, or climb above the root, are not added.
        if (!flatten(relative, flat) || flat.empty())
            return;
        e.key = lowerAscii(flat);
        e.relative = flat.c_str();
        const size_t slash = flat.rfind('/');
        e.name = (slash == std::string::npos ? flat : flat.substr(slash + 1)).c_str();
        // The full path keeps the case found on disk, and it is what createAndOpenFile opens.
        e.full = (m_root + flat).c_str();
        e.size = size;
        e.folder = folder;
        m_entries.push_back(e);
    }

    std::string m_root, m_realRoot;
    // Built from m_root, which is declared earlier and so is already set.
    io::path m_rootPath{m_root.c_str()};
    std::vector<Entry> m_entries;
};

ContentArchive::ContentArchive(const std::string& root, const std::vector<std::string>& folders)
    : m_root(withSlash(root)), m_list(new List(m_root))
{
    std::set<std::pair<dev_t, ino_t>> onPath;
    for (const std::string& f : folders)
        m_list->scan(f, 0, onPath);
    // Sorted once after all folders are scanned, so keys from different folders share one ordered
    // list.
    m_list->finish();
}

ContentArchive::~ContentArchive() { m_list->drop(); }

io::IReadFile* ContentArchive::createAndOpenFile(const io::path& filename)
{
    const s32 index = m_list->findFile(filename, false);
    return index < 0 ? nullptr : createAndOpenFile(u32(index));
}

io::IReadFile* ContentArchive::createAndOpenFile(u32 index)
{
    // Folders and out-of-range indices give null, so only files found at scan time open.
    if (index >= m_list->getFileCount() || m_list->isDirectory(index))
        return nullptr;
    return io::createReadFile(m_list->getFullFileName(index));
}

const io::IFileList* ContentArchive::getFileList() const { return m_list; }

bool ContentArchive::mount(io::IFileSystem* fs, const std::string& root)
{
    if (!fs || root.empty())
        return false;
    // One data folder per file system: the newest replaces any earlier one.
    for (u32 i = fs->getFileArchiveCount(); i-- > 0;)
        if (dynamic_cast<ContentArchive*>(fs->getFileArchive(i)))
            fs->removeFileArchive(i);
    auto* archive = new ContentArchive(withSlash(root), std::vector<std::string>(std::begin(DataFolders), std::end(DataFolders)));
    // The file system takes over our reference (it does not grab an archive
    // handed to it, and drops it when the archive is removed).
    if (archive->getFileList()->getFileCount() > 0 && fs->addFileArchive(archive))
        return true;
    archive->drop();
    return false;
}
