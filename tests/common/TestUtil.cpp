/*
 * Test helpers used across the suites: temporary folders that delete themselves, a small disk for
 * the game's writes, X11 input and window helpers for OpenGL devices, device creation, a
 * process-wide audio flag and a catcher for engine log lines. A TempFolder is made with mkdtemp
 * and removed with rm -rf on destruction, and SmallDisk builds on one, either mounting a tmpfs of
 * the given size on it or, without the right to mount, lowering the process's file-size limit. The
 * X helpers open their own display connection or reach the device's own display through the video
 * driver's exposed data.
 */
#include "TestUtil.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <X11/Xlib.h>

namespace testutil {

TempFolder::TempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place; when it fails the folder falls back to /tmp
    // itself.
    char tmpl[] = "/tmp/tidelin-test-XXXXXX";
    char* p = ::mkdtemp(tmpl);
    m_path = p ? p : "/tmp";
}

TempFolder::~TempFolder()
{
    // Only a folder carrying the mkdtemp prefix is deleted, so the /tmp fallback is never passed
    // to rm -rf.
    if (m_path.rfind("/tmp/tidelin-test-", 0) == 0) {
        // A game that worked in here leaves the process inside: the next test
        // would start in a folder that no longer exists.
        char cwd[4096];
        // Both sides get a trailing slash so that a working folder /tmp/tidelin-test-abcd does not
        // count as inside /tmp/tidelin-test-abc.
        if (::getcwd(cwd, sizeof(cwd)) && (std::string(cwd) + "/").rfind(m_path + "/", 0) == 0 &&
            ::chdir(buildFolder().c_str()) != 0)
            std::perror("chdir");
        // The path is wrapped in single quotes for the shell.
        std::string cmd = "rm -rf '" + m_path + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", m_path.c_str());
    }
}

void TempFolder::write(const std::string& name, const std::string& text) const
{
    // A new file, never written through: the built content comes in as hard links,
    // and writing through one would change the build's own copy for every test.
    std::remove(file(name).c_str());
    // Binary mode, so the text lands byte for byte with no newline translation.
    std::ofstream out(file(name), std::ios::binary);
    out << text;
}

std::string TempFolder::read(const std::string& name) const { return readFile(file(name)); }

// A file that cannot be opened reads as an empty string, since nothing is streamed out of the
// unopened buffer.
std::string TempFolder::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempFolder::exists(const std::string& name) const
{
    struct stat st;
    // True for anything stat can see, folders included.
    return ::stat(file(name).c_str(), &st) == 0;
}

bool TempFolder::addBuiltContent() const
{
    // The target ends in a slash so that cp places Content inside the folder rather than renaming
    // it.
    const std::string from = "'" + buildFolder() + "/Content'", to = "'" + m_path + "/'";
    // Errors of the hard-link attempt are hidden: a failure here only means the copy below is
    // tried.
    if (std::system(("cp -rl " + from + " " + to + " 2>/dev/null").c_str()) == 0)
        return true;
    // Hard links cannot cross file systems (a temporary folder on tmpfs, a build
    // folder mounted into a container): copy instead.
    return std::system(("rm -rf " + to + "Content && cp -r " + from + " " + to).c_str()) == 0;
}

SmallDisk::SmallDisk(size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes);
    // m_folder is declared before m_mounted, so its folder already exists here; without privilege
    // mount fails and m_mounted stays false.
    m_mounted = ::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Emptying first restores the file-size limit and removes the filler; MNT_DETACH lets the
    // unmount go through even while something still uses the mount, and the TempFolder member then
    // deletes the folder after this body.
    empty();
    if (m_mounted && ::umount2(m_folder.path().c_str(), MNT_DETACH) != 0)
        std::perror("umount");
}

void SmallDisk::fill(size_t freeBytes)
{
    // Undoing an earlier fill first means the limit saved below is always the one the process had
    // before any fill.
    empty();
    if (!m_mounted) {
        // Writes past this size fail with EFBIG, as they would with ENOSPC.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit applies to every file the whole process writes, not only to this folder; only
        // the soft limit is lowered and the hard one kept, and both are saved for empty to put
        // back.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        m_oldLimit[0] = old.rlim_cur;
        m_oldLimit[1] = old.rlim_max;
        rlimit limit{rlim_t(freeBytes), old.rlim_max};
        m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return;
    }
    const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    std::vector<char> page(4096, 'x');
    off_t size = 0;
    // Pages go in until a write fails, which on the tmpfs means the disk is full.
    for (ssize_t n; (n = ::write(fd, page.data(), page.size())) > 0;)
        size += n;
    // The free space asked for is rounded up to whole pages and cut back from the filler: with
    // 5000 free bytes and 1,048,576 written, 8192 is freed and 1,040,384 kept; asking for more
    // than was written truncates the filler to zero.
    const off_t keep = size - off_t((freeBytes + 4095) / 4096 * 4096);
    if (::ftruncate(fd, keep > 0 ? keep : 0) != 0)
        std::perror("ftruncate");
    ::close(fd);
}

void SmallDisk::empty()
{
    // Only a limit that fill set is restored.
    if (m_limited) {
        rlimit old{rlim_t(m_oldLimit[0]), rlim_t(m_oldLimit[1])};
        ::setrlimit(RLIMIT_FSIZE, &old);
        m_limited = false;
    }
    ::unlink(file("filler").c_str());
}

// TIDE_BUILD_DIR is a compile-time macro.
std::string buildFolder() { return TIDE_BUILD_DIR; }

namespace {
// Set once per process and never reset.
bool g_audioOutputSwitched = false;
}

void markAudioOutputSwitched() { g_audioOutputSwitched = true; }

bool audioOutputSwitched() { return g_audioOutputSwitched; }

int countTopLevelWindows()
{
    // A separate connection each call, independent of any device's display.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // The root's children are the top-level windows; if the query fails the count stays 0.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    if (children)
        XFree(children);
    XCloseDisplay(display);
    return int(count);
}

namespace {
Display* displayOf(irr::IrrlichtDevice* device)
{
    // Read as an OpenGL-on-X11 driver's data, so these helpers fit only window devices made that
    // way.
    return static_cast<Display*>(device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Display);
}
Window windowOf(irr::IrrlichtDevice* device)
{
    return Window(device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Window);
}
}

void warpPointer(irr::IrrlichtDevice* device, int x, int y)
{
    Display* display = displayOf(device);
    // With no source window, the pointer moves to x, y relative to the device's window; XFlush
    // sends the request without waiting for the server.
    XWarpPointer(display, None, windowOf(device), 0, 0, 0, 0, x, y);
    XFlush(display);
}

void sendLeftButton(irr::IrrlichtDevice* device, bool down, int x, int y)
{
    Display* display = displayOf(device);
    // Zeroed so every field not set below is empty.
    XEvent e = {};
    e.type = down ? ButtonPress : ButtonRelease;
    e.xbutton.display = display;
    e.xbutton.window = windowOf(device);
    e.xbutton.button = Button1;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    // Delivered straight to the device's window, not propagated, for the press or release mask
    // that matches the event.
    XSendEvent(display, e.xbutton.window, False, down ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(display);
}

bool resizeWindow(unsigned long window, int width, int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XResizeWindow(display, Window(window), unsigned(width), unsigned(height));
    // XSync waits until the server has handled the resize before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

namespace {
// The GL driver is loaded when a window opens and unloaded when its display
// closes; what it keeps for the process then shows at exit as leaks from an
// unknown place. Held loaded for the whole test program, the reports name it,
// and the sanitizer run's suppression file can keep to the driver.
struct KeepGLDriverLoaded {
    // Runs at program start as a static object, before any test opens a window.
    KeepGLDriverLoaded()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        std::vector<std::string> folders;
        // Folders from LIBGL_DRIVERS_PATH are tried before the fixed system folders.
        if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH")) {
            std::stringstream list(paths);
            for (std::string folder; std::getline(list, folder, ':');)
                folders.push_back(folder);
        }
        for (const char* f : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib64/dri",
                              "/usr/lib/dri"})
            folders.push_back(f);
        // The first driver that loads ends the search; RTLD_NODELETE keeps it mapped even once
        // every handle to it is closed, and this handle is never closed.
        for (const std::string& folder : folders)
            if (::dlopen((folder + "/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE))
                return;
    }
} keepGLDriverLoaded;
}

irr::IrrlichtDevice* createWindowDevice(const irr::SIrrlichtCreationParameters& params)
{
    // Up to 40 tries 50 ms apart, about two seconds in all.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (irr::IrrlichtDevice* device = irr::createDeviceEx(params))
            return device;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

irr::IrrlichtDevice* createNullDevice()
{
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.LoggingLevel = irr::ELL_ERROR;
    return irr::createDeviceEx(p);
}

LogCatcher::LogCatcher(irr::IrrlichtDevice* device) : m_device(device)
{
    // The catcher takes over the device's event receiver and does not bring back the one before
    // it.
    m_device->setEventReceiver(this);
    // The level is raised so information lines reach OnEvent, not only errors.
    m_device->getLogger()->setLogLevel(irr::ELL_INFORMATION);
}

LogCatcher::~LogCatcher()
{
    // Cleared only if no one has replaced the catcher in the meantime.
    if (m_device->getEventReceiver() == this)
        m_device->setEventReceiver(nullptr);
}

bool LogCatcher::OnEvent(const irr::SEvent& event)
{
    if (event.EventType == irr::EET_LOG_TEXT_EVENT) {
        lines.push_back(event.LogEvent.Text ? event.LogEvent.Text : "");
        // Returning true marks the log event handled, so the engine does not print it itself.
        return true;
    }
    return false;
}

bool LogCatcher::contains(const std::string& text) const
{
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

}
