/*
 * Runs the game's own startup, frame loop and shutdown on a fixed clock, and posts the player's
 * mouse and keyboard input. start writes a config.xml into a temporary folder, points the game's
 * clock hooks at g_clock and its window hook at tweakWindow, then calls Game::init; stop clears
 * those hooks and resets the global game. step advances g_clock by the step length, keeps the
 * engine timer on it, and runs one update and draw; the input methods post events to the device
 * between steps. Frame reads are cached per step in m_frame, read from the front buffer bottom row
 * first.
 */
#include "PlayDriver.h"

#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "screens/ScreenManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "triggers/TriggerObject.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace play {

namespace {
// The one clock of the run, in microseconds.
std::uint64_t g_clock = 0;
// Both game clocks read g_clock; the millisecond one truncates, so after the first 17000 µs step
// from 1000000 it reads 1017.
std::uint64_t fixedClock() { return g_clock; }
u32 fixedMilliseconds() { return u32(g_clock / 1000u); }

bool g_singleBuffer = true;
// Called by the game while it fills its device parameters, through s_tweakCreationParameters; it
// reads g_singleBuffer, which start sets before init.
void tweakWindow(SIrrlichtCreationParameters& p)
{
    p.Doublebuffer = !g_singleBuffer;
    p.LoggingLevel = ELL_WARNING;
}
}

Driver::Driver() = default;

// A test that returns early still has final run and the hooks cleared.
Driver::~Driver() { stop(); }

bool Driver::start(const Settings& settings)
{
    // One run at a time; without an X display or the content in the temporary folder nothing
    // starts.
    if (m_running || !std::getenv("DISPLAY") || !m_dir.addBuiltContent())
        return false;
    m_settings = settings;
    // Set before the global game is reset and configured, so Config below and Game::init work in
    // the temporary folder.
    Game::s_workFolderOverride = m_dir.path();
    // A fresh global game, so nothing from an earlier run remains.
    game = Game();
    {
        // The game's own defaults, in a window of the asked size.
        Config config;
        // load fills the attributes with the game's defaults; if it yields none, start gives up
        // before any hook is installed.
        config.load();
        io::IAttributes* a = config.m_attributes;
        if (!a)
            return false;
        a->setAttribute("ScreenWidth", settings.width);
        a->setAttribute("ScreenHeight", settings.height);
        a->setAttribute("Fullscreen", false);
        a->setAttribute("DisableShadows", !settings.shadows);
        // 0 leaves the game's own shadow size in the file.
        if (settings.shadowQuality > 0)
            a->setAttribute("ShadowQuality", settings.shadowQuality);
        if (!config.save())
            return false;
    }
    // seconds() measures from m_startClock, so the clock's starting value does not show in it.
    g_clock = 1000000;
    m_startClock = g_clock;
    Timer::setClock(&fixedClock);
    PhysicsManager::s_realTime = &fixedMilliseconds;
    // Must be set before init, which creates the window through tweakWindow.
    g_singleBuffer = settings.readablePixels;
    Game::s_tweakCreationParameters = &tweakWindow;
    // A failed init still clears the hooks and resets the game through stop.
    if (game.init() < 0) {
        stop();
        return false;
    }
    m_running = true;
    // The engine's clock (animators, particles) follows the fixed one too.
    game.getDevice()->getTimer()->setSpeed(0.f);
    game.getDevice()->getTimer()->setTime(fixedMilliseconds());
    m_steps = 0;
    return true;
}

bool Driver::enterLevel(const char* level)
{
    if (!m_running || !game.m_levelManager || !game.m_screenManager)
        return false;
    game.m_levelManager->m_currentLevel = level;
    // The loading screen does the load during the next update, so one step runs it; success means
    // a player exists and no screen is left on the stack.
    game.m_screenManager->switchScreen(SCREEN_LOADING);
    step();
    return game.m_player != nullptr && game.m_screenManager->isEmpty();
}

void Driver::stop()
{
    if (m_running) {
        // Buttons still held come up first, so the game sees them released before final.
        for (Button b : {LEFT, RIGHT, MIDDLE})
            if (m_down[b])
                release(b);
        game.final();
        m_running = false;
    }
    // Runs even when the game never started, so a failed start leaves no hook behind.
    game = Game();
    Game::s_workFolderOverride.clear();
    Game::s_tweakCreationParameters = nullptr;
    Timer::setClock(nullptr);
    PhysicsManager::s_realTime = nullptr;
}

// ---------------------------------------------------------------- input

void Driver::postMouse(EMOUSE_INPUT_EVENT kind)
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    SEvent e;
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    core::position2di at = device->getCursorControl()->getPosition();
    e.MouseInput.X = at.X;
    e.MouseInput.Y = at.Y;
    e.MouseInput.Wheel = 0.f;
    e.MouseInput.Shift = false;
    e.MouseInput.Control = false;
    // m_down is set before this is called, so a press event's button mask already includes its own
    // button and a release's does not.
    e.MouseInput.ButtonStates = (m_down[LEFT] ? EMBSM_LEFT : 0) | (m_down[RIGHT] ? EMBSM_RIGHT : 0) |
                                (m_down[MIDDLE] ? EMBSM_MIDDLE : 0);
    device->postEventFromUser(e);
}

void Driver::press(Button b)
{
    // Indexed by Button: LEFT 0, RIGHT 1, MIDDLE 2.
    static const EMOUSE_INPUT_EVENT kinds[] = {EMIE_LMOUSE_PRESSED_DOWN, EMIE_RMOUSE_PRESSED_DOWN,
                                                EMIE_MMOUSE_PRESSED_DOWN};
    m_down[b] = true;
    postMouse(kinds[b]);
}

void Driver::release(Button b)
{
    static const EMOUSE_INPUT_EVENT kinds[] = {EMIE_LMOUSE_LEFT_UP, EMIE_RMOUSE_LEFT_UP, EMIE_MMOUSE_LEFT_UP};
    m_down[b] = false;
    postMouse(kinds[b]);
}

void Driver::click(Button b)
{
    press(b);
    step();
    release(b);
}

static void postKey(EKEY_CODE key, bool down)
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return;
    SEvent e;
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    // Only letters and space carry a character: KEY_KEY_C gives 'c', every other key 0.
    e.KeyInput.Char = key >= KEY_KEY_A && key <= KEY_KEY_Z ? wchar_t(key - KEY_KEY_A + L'a')
                                                            : (key == KEY_SPACE ? L' ' : 0);
    e.KeyInput.Shift = false;
    e.KeyInput.Control = false;
    device->postEventFromUser(e);
}

void Driver::keyDown(EKEY_CODE key) { postKey(key, true); }

void Driver::keyUp(EKEY_CODE key) { postKey(key, false); }

void Driver::tapKey(EKEY_CODE key)
{
    keyDown(key);
    step();
    keyUp(key);
}

void Driver::moveMouse(int dx, int dy)
{
    IrrlichtDevice* device = game.getDevice();
    if (!device || (dx == 0 && dy == 0))
        return;
    gui::ICursorControl* cursor = device->getCursorControl();
    core::position2di at = cursor->getPosition();
    // The pointer stays on the window, as a real one does.
    const core::dimension2du size = device->getVideoDriver()->getScreenSize();
    // Clamped to the window: on a 640 wide window, x at 630 moved by +20 stops at 639.
    at.X = core::clamp(at.X + dx, 0, s32(size.Width) - 1);
    at.Y = core::clamp(at.Y + dy, 0, s32(size.Height) - 1);
    cursor->setPosition(at);
    postMouse(EMIE_MOUSE_MOVED);
}

// ---------------------------------------------------------------- time

void Driver::step(int count)
{
    // If the game has quit, m_running turns false and every later step does nothing.
    for (int i = 0; i < count && m_running; ++i) {
        g_clock += m_settings.stepMicros;
        IrrlichtDevice* device = game.getDevice();
        // Engine time follows g_clock before the update, so animators see this step's time.
        device->getTimer()->setTime(fixedMilliseconds());
        if (!game.isRunning()) {
            m_running = false;
            break;
        }
        game.update();
        game.draw();
        ++m_steps;
        if (m_watch)
            m_watch();
        // With every 10, step 10 writes prefix plus "00010.png": 100000 + 10 with its first digit
        // cut gives five digits.
        if (m_shootEvery > 0 && m_steps % m_shootEvery == 0)
            screenshot(m_shootPrefix + std::to_string(100000 + m_steps).substr(1) + ".png");
    }
}

double Driver::seconds() const { return double(g_clock - m_startClock) * 1e-6; }

// ---------------------------------------------------------------- what the player sees

TideBody* Driver::player() const { return dynamic_cast<TideBody*>(game.m_player); }

PhysicsObject* Driver::object(const char* name) const
{
    return dynamic_cast<PhysicsObject*>(SceneTreeIterator::FindByName(name, true));
}

TriggerObject* Driver::trigger(const char* name) const
{
    return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByName(name, true));
}

core::vector3df Driver::nodePosition(const char* name) const
{
    scene::ISceneNode* node = SceneTreeIterator::FindByName(name, true);
    return node ? node->getAbsolutePosition() : core::vector3df();
}

void Driver::readFrame() const
{
    // The window is read at most once per step; redraw sets m_frameStep to -1 to force a new read.
    if (m_frameStep == m_steps || !game.getDevice())
        return;
    const core::dimension2du size = game.getDevice()->getVideoDriver()->getScreenSize();
    // Four bytes per pixel with rows packed (alignment 1), so a row is exactly Width * 4 bytes.
    m_frame.assign(size_t(size.Width) * size.Height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, GLsizei(size.Width), GLsizei(size.Height), GL_RGBA, GL_UNSIGNED_BYTE, m_frame.data());
    m_frameStep = m_steps;
}

void Driver::redraw()
{
    if (!m_running)
        return;
    game.draw();
    m_frameStep = -1;
}

Rgb Driver::pixel(int x, int y) const
{
    readFrame();
    if (!game.getDevice())
        return Rgb();
    const core::dimension2du size = game.getDevice()->getVideoDriver()->getScreenSize();
    if (x < 0 || y < 0 || x >= s32(size.Width) || y >= s32(size.Height))
        return Rgb();
    // OpenGL rows run from the bottom, so window row y is frame row Height-1-y: on a 480 high
    // window, y 0 is row 479.
    const unsigned char* p = &m_frame[(size_t(size.Height - 1 - y) * size.Width + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

bool Driver::project(const core::vector3df& world, core::position2di& out) const
{
    IrrlichtDevice* device = game.getDevice();
    scene::ICameraSceneNode* camera = device ? device->getSceneManager()->getActiveCamera() : nullptr;
    if (!camera)
        return false;
    // Clip coordinates: projection times view, applied to the point with w = 1.
    core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
    f32 v[4] = {world.X, world.Y, world.Z, 1.f};
    m.multiplyWith1x4Matrix(v);
    // A w at or below zero puts the point on or behind the camera plane.
    if (v[3] <= 0.f)
        return false;
    const core::dimension2du size = device->getVideoDriver()->getScreenSize();
    // Normalised -1..1 to pixels with y flipped: x 0 lands at Width/2, 320 on a 640 window, and y
    // 1 on the top row.
    out.X = s32((v[0] / v[3] * 0.5f + 0.5f) * f32(size.Width));
    out.Y = s32((0.5f - v[1] / v[3] * 0.5f) * f32(size.Height));
    return true;
}

bool Driver::screenshot(const std::string& file) const
{
    IrrlichtDevice* device = game.getDevice();
    if (!device)
        return false;
    readFrame();
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::dimension2du size = driver->getScreenSize();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
    if (!image)
        return false;
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x) {
            // Same bottom-up flip as pixel(), so the written picture is upright.
            const unsigned char* p = &m_frame[(size_t(size.Height - 1 - y) * size.Width + x) * 4];
            image->setPixel(x, y, video::SColor(255, p[0], p[1], p[2]));
        }
    bool ok = driver->writeImageToFile(image, file.c_str());
    image->drop();
    return ok;
}

void Driver::shootEvery(int every, const std::string& prefix)
{
    const char* folder = std::getenv("TIDE_PLAY_SHOTS");
    // An unset or empty variable turns the pictures off; screenshot() can still be called by hand.
    m_shootEvery = folder && *folder ? every : 0;
    m_shootPrefix = folder ? std::string(folder) + "/" + prefix : prefix;
}

}
