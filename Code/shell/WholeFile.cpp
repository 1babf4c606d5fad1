/*
 * Replaces game files only when the new text is whole. replace first checks that the text opens
 * and closes its top element, then writes a sibling ".tmp" file and syncs it. It reads that file
 * back to compare, then renames it over the target. Each step runs only if the one before it
 * succeeded. errno is cleared at the start, so after a failure it names the step that failed, and
 * that reason goes into the single log line. MemoryWriteFile collects the text an engine writer
 * produces so it can be checked before anything touches the disk.
 */
#include "shell/WholeFile.h"
#include "shell/engine/GuardedXml.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace irr;

namespace wholefile {

namespace {
// Every byte out, the data on disk, the file closed; errno tells what failed.
bool writeAll(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    // Short writes continue from where they stopped, and a write cut off by a signal is retried.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else {
            // A write that makes no progress would loop forever, so it counts as a full disk.
            if (n == 0)
                errno = ENOSPC;
            ok = false;
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // The write or fsync failure's errno is kept so close cannot hide it; it is restored only when
    // nothing later set one.
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok && errno == 0)
        errno = saved;
    return ok;
}

bool readsBackAs(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string back;
    char buffer[65536];
    size_t n;
    // Reading stops once more bytes came back than were written, so an oversized file fails the
    // comparison without being read to its end.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && back.size() <= bytes.size())
        back.append(buffer, n);
    const bool ok = !std::ferror(f) && back == bytes;
    std::fclose(f);
    if (!ok && errno == 0)
        errno = EIO;
    return ok;
}
}

s32 MemoryWriteFile::write(const void* buffer, u32 sizeToWrite)
{
    if (!buffer)
        return 0;
    // Writes after a seek back overwrite in place and grow the buffer only past its end; seek
    // refuses positions beyond the end, so no gap is ever left unfilled.
    const size_t end = size_t(m_pos) + sizeToWrite;
    if (m_bytes.size() < end)
        m_bytes.resize(end);
    std::memcpy(&m_bytes[size_t(m_pos)], buffer, sizeToWrite);
    m_pos = long(end);
    return s32(sizeToWrite);
}

bool MemoryWriteFile::seek(long finalPos, bool relativeMovement)
{
    const long to = relativeMovement ? m_pos + finalPos : finalPos;
    if (to < 0 || size_t(to) > m_bytes.size())
        return false;
    m_pos = to;
    return true;
}

bool closesTopElement(io::IFileSystem* fs, const std::string& bytes, const wchar_t* top)
{
    if (!fs || bytes.empty())
        return false;
    io::IReadFile* file = fs->createMemoryReadFile(const_cast<char*>(bytes.data()), s32(bytes.size()), "written",
                                                   false);
    if (!file)
        return false;
    io::IXMLReader* reader = createGuardedXMLReader(fs, file);
    file->drop();
    if (!reader)
        return false;
    int depth = 0;
    bool opened = false, closed = false;
    // Stops as soon as the top element closes; anything after it is not read.
    while (reader->read() && !closed) {
        const io::EXML_NODE type = reader->getNodeType();
        if (type == io::EXN_ELEMENT) {
            if (!opened) {
                opened = true;
                if (core::stringw(top) != reader->getNodeName())
                    break;
                closed = reader->isEmptyElement();
            }
            // depth counts open non-empty elements. For "<config><a/></config>", config raises it
            // to 1, the empty a leaves it there, and the closing config tag brings it back to 0.
            depth += !reader->isEmptyElement();
        } else if (type == io::EXN_ELEMENT_END && opened) {
            closed = --depth == 0 && core::stringw(top) == reader->getNodeName();
        }
    }
    reader->drop();
    return closed;
}

bool replace(io::IFileSystem* fs, const std::string& path, const std::string& bytes, const wchar_t* top,
             ILogger* logger)
{
    const std::string temp = path + ".tmp";
    errno = 0;
    bool ok = closesTopElement(fs, bytes, top);
    ok = ok && writeAll(temp, bytes);
    ok = ok && readsBackAs(temp, bytes);
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (ok)
        return true;
    // errno is read before unlink, which could overwrite it. A text that fails the element check
    // set no errno, so its log line has no reason appended.
    const int error = errno;
    ::unlink(temp.c_str());
    if (logger) {
        std::string hint = path;
        if (error)
            hint += std::string(" (") + std::strerror(error) + ")";
        logger->log("Could not write the file whole, the old one stays", hint.c_str(), ELL_ERROR);
    }
    return false;
}

}
