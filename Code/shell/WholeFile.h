#pragma once
#include <irrlicht.h>
#include <string>

// Files the game writes (config.xml, the save) replace the old one only when the
// new one is whole: written beside it, every write, the flush and the close
// succeeded, it reads back as written and its text closes its top element. On a
// full disk the old file stays, and one line naming the file is logged.
namespace wholefile {

// Writes `bytes` as `path` (through `path` + ".tmp"); `top` is the element the
// text must open first and close last. True when the file was replaced.
bool replace(irr::io::IFileSystem* fs, const std::string& path, const std::string& bytes, const wchar_t* top,
             irr::ILogger* logger);

// True when `bytes` hold XML whose first element is `top` and which closes it.
bool closesTopElement(irr::io::IFileSystem* fs, const std::string& bytes, const wchar_t* top);

// An engine write file that grows in memory (the engine's writers want a file).
class MemoryWriteFile : public irr::io::IWriteFile {
public:
    explicit MemoryWriteFile(const irr::io::path& name) : m_name(name) {}
    irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getPos() const override { return m_pos; }
    const irr::io::path& getFileName() const override { return m_name; }
    const std::string& bytes() const { return m_bytes; }

private:
    irr::io::path m_name;
    std::string m_bytes;
    long m_pos = 0;
};

}
