#pragma once
#include <irrlicht.h>
#include <string>
#include <vector>

namespace testutil {

// A fresh, empty folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Replaces the file (never writes through a hard link to the build's content).
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    static std::string readFile(const std::string& path);
    bool exists(const std::string& name) const;
    // Gives the folder the build's Content/: hard-linked where the file system
    // allows it (fast, and real folders for the engine's case-insensitive mount,
    // which does not follow symlinks), copied where it does not.
    bool addBuiltContent() const;

private:
    std::string m_path;
};

// A small disk for the files the game writes: a tmpfs of `bytes` mounted on a
// fresh folder when the process may mount (tests run as root), else a plain
// folder where a limit on the size of new files stands in for the free space.
class SmallDisk {
public:
    explicit SmallDisk(size_t bytes);
    ~SmallDisk();
    const std::string& path() const { return m_folder.path(); }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    const TempFolder& folder() const { return m_folder; }
    bool mounted() const { return m_mounted; }
    // Leaves about `freeBytes` for new data (whole pages on the tmpfs).
    void fill(size_t freeBytes);
    // Frees what fill took.
    void empty();

private:
    TempFolder m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    unsigned long long m_oldLimit[2] = {0, 0};
};

// The build's content folder (where the game's Content/ sits).
std::string buildFolder();

// An OpenGL window device, or null without a display. Xvfb resets when its
// last client leaves and refuses connections meanwhile: a window test that
// follows another one retries for a moment instead of failing.
irr::IrrlichtDevice* createWindowDevice(const irr::SIrrlichtCreationParameters& params);

// OpenAL Soft picks its output once per process. A test that switches it (to
// no output, or to the wave writer) marks that here, and the tests that need
// the null output skip from then on; ctest runs every test in a process of its own.
void markAudioOutputSwitched();
bool audioOutputSwitched();

// Input through the X server to a window device's window, read by its next run():
// the pointer moved to a window spot, the left button going down or up there.
void warpPointer(irr::IrrlichtDevice* device, int x, int y);
void sendLeftButton(irr::IrrlichtDevice* device, bool down, int x, int y);

// Top-level windows on the X display now, or -1 without a display.
int countTopLevelWindows();
// Resizes a window as a user dragging its corner would (through the X server).
bool resizeWindow(unsigned long window, int width, int height);

// A null-driver device for headless tests; logs only errors.
irr::IrrlichtDevice* createNullDevice();

// Collects the lines the engine logs.
class LogCatcher : public irr::IEventReceiver {
public:
    explicit LogCatcher(irr::IrrlichtDevice* device);
    ~LogCatcher();
    bool OnEvent(const irr::SEvent& event) override;
    std::vector<std::string> lines;
    bool contains(const std::string& text) const;

private:
    irr::IrrlichtDevice* m_device;
};

}
