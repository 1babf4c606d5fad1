#include "shell/engine/GuardedObj.h"

#include <vector>

using namespace irr;

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One corner of a face ("p", "p/t", "p/t/n", "p//n") against the counts read so
// far, the way the engine reads it: each part keeps only its digits and minus
// signs, an empty or zero part means "none", a negative one counts back from the
// end, and a fourth part starts over at the position.
bool cornerInRange(const std::string& word, const u32 counts[3])
{
    std::string part;
    u32 type = 0;
    auto close = [&]() {
        if (part.size() > 15)
            return false; // the engine's word buffer holds fifteen
        s64 value = 0;
        size_t k = 0;
        bool negative = false;
        if (k < part.size() && part[k] == '-') {
            negative = true;
            ++k;
        }
        for (; k < part.size() && part[k] >= '0' && part[k] <= '9'; ++k)
            value = value * 10 + (part[k] - '0');
        if (negative)
            value = -value;
        const s64 index = value < 0 ? value + s64(counts[type]) : value - 1;
        // Texture coordinates and normals may be absent (-1); a position may not.
        if (index == -1 && type != 0)
            return true;
        return index >= 0 && index < s64(counts[type]);
    };
    for (char c : word) {
        if ((c >= '0' && c <= '9') || c == '-') {
            part += c;
        } else if (c == '/') {
            if (!close())
                return false;
            part.clear();
            type = (type + 1) % 3;
        }
    }
    return close();
}

// A face needs three good corners; the engine's triangulation of an empty face
// reads before its corner list.
bool faceInRange(const std::string& line, const u32 counts[3])
{
    size_t p = 1; // past the 'f' (any line starting with it is a face to the engine)
    while (p < line.size() && !isBlank(line[p]) && line[p] != '\n')
        ++p;
    int corners = 0;
    while (p < line.size()) {
        while (p < line.size() && (isBlank(line[p]) || line[p] == '\n'))
            ++p;
        const size_t start = p;
        while (p < line.size() && !isBlank(line[p]) && line[p] != '\n')
            ++p;
        if (p == start)
            continue;
        if (!cornerInRange(line.substr(start, p - start), counts))
            return false;
        ++corners;
    }
    return corners >= 3;
}
}

GuardedObjLoader::GuardedObjLoader(scene::IMeshLoader* engineLoader, io::IFileSystem* fs, ILogger* logger)
    : m_engineLoader(engineLoader), m_fs(fs), m_logger(logger)
{
    if (m_engineLoader)
        m_engineLoader->grab();
}

GuardedObjLoader::~GuardedObjLoader()
{
    if (m_engineLoader)
        m_engineLoader->drop();
}

bool GuardedObjLoader::isALoadableFileExtension(const io::path& filename) const
{
    return m_engineLoader && core::hasFileExtension(filename, "obj");
}

std::string GuardedObjLoader::withoutBadFaces(const std::string& text, int& dropped)
{
    dropped = 0;
    u32 counts[3] = {0, 0, 0}; // positions, texture coordinates, normals
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, next - start);
        bool keep = true;
        // Counted only where the engine surely counts, so a count is never too high.
        if (line.size() > 1 && line[0] == 'v' && line[1] == ' ')
            ++counts[0];
        else if (line.size() > 1 && line[0] == 'v' && line[1] == 't')
            ++counts[1];
        else if (line.size() > 1 && line[0] == 'v' && line[1] == 'n')
            ++counts[2];
        else if (!line.empty() && line[0] == 'f')
            keep = faceInRange(line, counts);
        if (keep)
            out += line;
        else
            ++dropped;
        start = next;
    }
    return out;
}

scene::IAnimatedMesh* GuardedObjLoader::createMesh(io::IReadFile* file)
{
    if (!file || !m_engineLoader)
        return 0;
    const long size = file->getSize();
    if (size < 0 || size > 0x3fffffffL)
        return 0;
    std::string text(size_t(size), '\0');
    file->seek(0);
    if (size > 0 && file->read(&text[0], s32(size)) != s32(size))
        return 0;

    int dropped = 0;
    std::string good = withoutBadFaces(text, dropped);
    if (dropped == 0) {
        file->seek(0);
        return m_engineLoader->createMesh(file);
    }
    if (m_logger) {
        core::stringc line = "Faces that name no vertex, left out: ";
        line += dropped;
        m_logger->log(line.c_str(), file->getFileName().c_str(), ELL_WARNING);
    }
    scene::IAnimatedMesh* mesh = 0;
    if (m_fs) {
        // Under the file's own name, so its material file is found beside it.
        char* copy = new char[good.size() + 1];
        std::copy(good.begin(), good.end(), copy);
        io::IReadFile* cleaned = m_fs->createMemoryReadFile(copy, s32(good.size()), file->getFileName(), true);
        if (cleaned) {
            mesh = m_engineLoader->createMesh(cleaned);
            cleaned->drop();
        }
    }
    if (!mesh) {
        // Something non-null, or the engine would hand the file to its own reader next.
        scene::SMesh* empty = new scene::SMesh();
        scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(empty);
        empty->drop();
        mesh = animated;
    }
    // Nothing is left pointing at the bad file.
    file->seek(file->getSize());
    return mesh;
}
