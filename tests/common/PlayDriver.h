#pragma once
// Plays the real game as a player would: the program's own Game::init, its
// window and its frame loop (Game::update, then Game::draw), with input that
// goes the way the device's own goes. Buttons and keys are posted to the
// device (IrrlichtDevice::postEventFromUser, which hands them to the game's
// receiver), and the mouse moves the window's real pointer through the cursor
// control the game reads. Time runs on a fixed clock the driver advances by one
// step per frame, so a run does not depend on the machine's speed.
//
// Needs a display (Xvfb in the test script). One driver at a time.
#include "TestUtil.h"

#include <irrlicht.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TideBody;
class PhysicsObject;
class TriggerObject;
struct NxVec3;

namespace play {

struct Settings {
    // The window and the shadows; the rest of config.xml keeps the game's defaults.
    int width = 640;
    int height = 480;
    bool shadows = true;
    // The shadow map's size (512, 1024 or 2048); 0 keeps the game's default
    // (2048). At that size the software renderer spends about half of every
    // frame clearing and filling the map: a play that looks at the bodies
    // rather than the picture takes the smallest.
    int shadowQuality = 512;
    // Single buffering lets a test read the drawn frame back (llvmpipe reads
    // a black front buffer otherwise).
    bool readablePixels = true;
    // The time one step stands for: a little above the game's 0.0167 s frame
    // gate, so every step runs the logic and draws; longer for a game drawn
    // slowly on a loaded machine.
    std::uint64_t stepMicros = 17000;
};

enum Button { LEFT, RIGHT, MIDDLE };

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class Driver {
public:
    Driver();
    ~Driver();

    // Starts the game in a folder of its own with the built content.
    bool start(const Settings& settings = Settings());
    // The game's folder (its Content/ is the build's).
    const std::string& folder() const { return m_dir.path(); }
    // Loads a level as the loading screen does and enters play.
    bool enterLevel(const char* level);
    // Ends the game as closing the window does (Game::final).
    void stop();

    // ---------------------------------------------------------- input
    void press(Button b);
    void release(Button b);
    // Down for one step, then up.
    void click(Button b);
    void keyDown(irr::EKEY_CODE key);
    void keyUp(irr::EKEY_CODE key);
    // Down for one step, then up.
    void tapKey(irr::EKEY_CODE key);
    // Moves the pointer by (dx, dy) window pixels (y grows downward); the game
    // reads it at its next step.
    void moveMouse(int dx, int dy);
    bool isDown(Button b) const { return m_down[b]; }

    // ---------------------------------------------------------- time
    void step(int count = 1);
    // Steps while the condition holds, at most `limit` steps; answers the steps taken.
    template <class F> int stepWhile(F condition, int limit)
    {
        int n = 0;
        while (n < limit && condition()) {
            step();
            ++n;
        }
        return n;
    }
    double seconds() const;
    int steps() const { return m_steps; }
    // Called after every step's logic and drawing, for a test that watches
    // the whole way rather than where a move ends; empty to stop.
    void watch(std::function<void()> observer) { m_watch = std::move(observer); }

    // ---------------------------------------------------------- what the player sees
    TideBody* player() const;
    // Level nodes by their name in the scene file.
    PhysicsObject* object(const char* name) const;
    TriggerObject* trigger(const char* name) const;
    irr::core::vector3df nodePosition(const char* name) const;
    // The drawn frame's pixel at window coordinates (y from the top).
    Rgb pixel(int x, int y) const;
    // Where a world point lands on the window; false behind the camera.
    bool project(const irr::core::vector3df& world, irr::core::position2di& out) const;
    // Draws the frame again, say from a camera the test placed.
    void redraw();
    // Writes the last frame to a PNG (for looking at a run).
    bool screenshot(const std::string& file) const;
    // With TIDE_PLAY_SHOTS naming a folder, a picture every `every` steps goes there.
    void shootEvery(int every, const std::string& prefix);

private:
    void postMouse(irr::EMOUSE_INPUT_EVENT kind);
    void readFrame() const;

    testutil::TempFolder m_dir;
    bool m_running = false;
    bool m_down[3] = {false, false, false};
    std::uint64_t m_startClock = 0;
    int m_steps = 0;
    Settings m_settings;
    int m_shootEvery = 0;
    std::string m_shootPrefix;
    std::function<void()> m_watch;
    mutable std::vector<unsigned char> m_frame;
    mutable int m_frameStep = -1;
};

}
