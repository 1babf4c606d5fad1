// Mouse and keyboard states from synthetic engine events, and the game actions
// built on them.
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "physics/PhysicsManager.h"
#include "screens/ScreenManager.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <vector>

using namespace irr;
using MK = MouseKeyboardManager;

namespace {

// A cursor over a window of a fixed size that the test moves by hand.
class FakeCursor : public gui::ICursorControl {
public:
    // The window size used to convert relative positions; SetUp copies it into game.m_screenWidth
    // and m_screenHeight.
    s32 w = 800, h = 600;
    core::position2di pos{400, 300};
    bool visible = true;
    // Counts only calls to the relative (float) setPosition, the form used to move the cursor
    // back; the integer overloads move it without counting.
    int recentres = 0;
    void setVisible(bool v) override { visible = v; }
    bool isVisible() const override { return visible; }
    void setPosition(const core::position2d<f32>& p) override { setPosition(p.X, p.Y); }
    void setPosition(f32 x, f32 y) override
    {
        ++recentres;
        // Relative coordinates are scaled by the window size: (0.5, 0.5) becomes (400, 300).
        pos = core::position2di(s32(x * f32(w)), s32(y * f32(h)));
    }
    void setPosition(const core::position2d<s32>& p) override { pos = p; }
    void setPosition(s32 x, s32 y) override { pos = core::position2di(x, y); }
    const core::position2d<s32>& getPosition() override { return pos; }
    core::position2d<f32> getRelativePosition() override
    {
        return core::position2df(f32(pos.X) / f32(w), f32(pos.Y) / f32(h));
    }
    void setReferenceRect(core::rect<s32>*) override {}
};

class FakeScreens : public ScreenManager {
public:
    bool mouseVisible = false;
    // Tells the input code whether a screen shows the mouse; the edge test sets it to show a menu
    // cursor.
    bool isMouseVisible() const override { return mouseVisible; }
};

class InputTest : public ::testing::Test {
protected:
    FakeCursor cursor;
    FakeScreens screens;
    // These members are put into the global game in SetUp and taken out in TearDown, because they
    // are destroyed with the fixture.
    PhysicsManager physics;
    // Made with no device; the last test shows that with a device the mouse and keyboard manager
    // becomes the device's event receiver.
    InputManager input{nullptr};
    MK& mk = *input.m_mouseKeyboard;

    void SetUp() override
    {
        input.init();
        // Each fresh init is followed by setting the fake cursor again, as the per-case loops
        // below also do.
        mk.m_cursor = &cursor;
        game.m_screenWidth = cursor.w;
        game.m_screenHeight = cursor.h;
        game.m_physicsManager = &physics;
        game.m_screenManager = &screens;
        // The first step reads the cursor at (400, 300), so later displacements are measured from
        // that position.
        step(); // settle the reference on the starting position
    }
    void TearDown() override
    {
        game.m_physicsManager = nullptr;
        game.m_screenManager = nullptr;
    }

    void key(EKEY_CODE k, bool down)
    {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = k;
        e.KeyInput.PressedDown = down;
        // OnEvent must return false for every event so the GUI still receives it.
        EXPECT_FALSE(mk.OnEvent(e)); // the GUI sees every event too
    }
    void mouse(EMOUSE_INPUT_EVENT ev)
    {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = ev;
        EXPECT_FALSE(mk.OnEvent(e));
    }
    // A drawn frame ends: states age and collection opens.
    void frame() { input.startEventProcess(); }
    // A logic step begins: collection closes and the cursor is read.
    void step() { input.endEventProcess(); }
    // Moves the cursor directly, without counting a recentre.
    void move(s32 dx, s32 dy) { cursor.pos += core::position2di(dx, dy); }
};

// ------------------------------------------------------------ key and button states

enum Ev { KEY_DOWN, KEY_UP, BTN_DOWN, BTN_UP };

struct StateCase {
    const char* name;
    // One inner list per open period, between a frame and the next step; after holds the expected
    // state read after each of those steps.
    std::vector<std::vector<Ev>> periods; // events of each open period, one step after each
    std::vector<u32> after;               // state read at each step
};

TEST_F(InputTest, StateMachineFromEvents)
{
    const u32 U = MK::STATE_UP, H = MK::STATE_HELD, P = MK::STATE_PRESSED, R = MK::STATE_RELEASED,
              T = MK::STATE_TAPPED;
    // Repeated downs while held do not press again, a down and up in one period give TAPPED, and
    // an up then down in one period gives a new PRESSED.
    const StateCase cases[] = {
        {"key press", {{KEY_DOWN}, {}, {}}, {P, H, H}},
        {"key auto-repeat", {{KEY_DOWN, KEY_DOWN, KEY_DOWN}, {KEY_DOWN}, {}}, {P, H, H}},
        {"key press, repeat, release in one period", {{KEY_DOWN, KEY_DOWN, KEY_UP}, {}}, {T, U}},
        {"key release later", {{KEY_DOWN}, {}, {KEY_UP}, {}}, {P, H, R, U}},
        {"stray key-up", {{KEY_UP}, {KEY_UP}}, {U, U}},
        {"key again after release in one period", {{KEY_DOWN, KEY_UP, KEY_DOWN}, {}}, {P, H}},
        {"key tapped twice in one period", {{KEY_DOWN, KEY_UP, KEY_DOWN, KEY_UP}, {}}, {T, U}},
        {"key held, released and pressed again", {{KEY_DOWN}, {KEY_UP, KEY_DOWN}, {}}, {P, P, H}},
        {"key held, released, tapped", {{KEY_DOWN}, {KEY_UP, KEY_DOWN, KEY_UP}, {}}, {P, T, U}},
        {"button press and release in one period", {{BTN_DOWN, BTN_UP}, {}}, {T, U}},
        {"button held across periods", {{BTN_DOWN}, {BTN_DOWN}, {BTN_UP}, {}}, {P, H, R, U}},
        {"button down twice in one period", {{BTN_DOWN, BTN_DOWN}}, {H}},
        {"button tap, then press in one period", {{BTN_DOWN, BTN_UP, BTN_DOWN}, {}}, {P, H}},
        {"button taps in consecutive periods", {{BTN_DOWN, BTN_UP}, {BTN_DOWN, BTN_UP}, {}}, {T, T, U}},
        {"stray button-up", {{BTN_UP}}, {U}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh init so no state carries over between cases.
        input.init();
        mk.m_cursor = &cursor;
        for (size_t i = 0; i < c.periods.size(); ++i) {
            frame();
            for (Ev e : c.periods[i]) {
                switch (e) {
                case KEY_DOWN: key(KEY_KEY_W, true); break;
                case KEY_UP: key(KEY_KEY_W, false); break;
                case BTN_DOWN: mouse(EMIE_LMOUSE_PRESSED_DOWN); break;
                case BTN_UP: mouse(EMIE_LMOUSE_LEFT_UP); break;
                }
            }
            step();
            // The first event of the first period picks what is read: no events or KEY_DOWN or
            // KEY_UP (the first two enum values) read key W, button events read the left button.
            bool keys = c.periods[0].empty() || c.periods[0][0] <= KEY_UP;
            u32 got = keys ? mk.m_keys[KEY_KEY_W] : mk.m_leftButton;
            EXPECT_EQ(c.after[i], got) << "at step " << i;
        }
    }
}

// A tap (down and up between two steps) is one press for every action built on
// it, for each button and for the keys the game reacts to.
struct TapCase {
    const char* name;
    bool key;
    EKEY_CODE code;             // key tapped
    EMOUSE_INPUT_EVENT down, up; // button tapped
    bool (*action)(const InputManager&);
};

TEST_F(InputTest, TapBetweenTwoStepsCountsAsOnePress)
{
    // A key case uses code and leaves the button events at EMIE_COUNT; a button case sets code to
    // KEY_KEY_CODES_COUNT.
    const TapCase cases[] = {
        {"left click skips content", false, KEY_KEY_CODES_COUNT, EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP,
         [](const InputManager& i) { return i.onSkipContent(); }},
        {"left click presses a menu item", false, KEY_KEY_CODES_COUNT, EMIE_LMOUSE_PRESSED_DOWN,
         EMIE_LMOUSE_LEFT_UP, [](const InputManager& i) { return i.guiSelectorPressed(false); }},
        {"left click releases a menu button", false, KEY_KEY_CODES_COUNT, EMIE_LMOUSE_PRESSED_DOWN,
         EMIE_LMOUSE_LEFT_UP, [](const InputManager& i) { return i.guiSelectorReleased(false); }},
        {"left click grabs", false, KEY_KEY_CODES_COUNT, EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP,
         [](const InputManager& i) { return i.onGrabbing(); }},
        {"left click lifts the left foot", false, KEY_KEY_CODES_COUNT, EMIE_LMOUSE_PRESSED_DOWN,
         EMIE_LMOUSE_LEFT_UP, [](const InputManager& i) { return i.onFootControlled(FOOT_LEFT); }},
        {"right click lifts the right foot", false, KEY_KEY_CODES_COUNT, EMIE_RMOUSE_PRESSED_DOWN,
         EMIE_RMOUSE_LEFT_UP, [](const InputManager& i) { return i.onFootControlled(FOOT_RIGHT); }},
        {"middle click switches mode", false, KEY_KEY_CODES_COUNT, EMIE_MMOUSE_PRESSED_DOWN, EMIE_MMOUSE_LEFT_UP,
         [](const InputManager& i) { return i.onModeSwitch(); }},
        {"space switches mode", true, KEY_SPACE, EMIE_COUNT, EMIE_COUNT,
         [](const InputManager& i) { return i.onModeSwitch(); }},
        {"escape pauses", true, KEY_ESCAPE, EMIE_COUNT, EMIE_COUNT,
         [](const InputManager& i) { return i.onPausePressed(); }},
        {"escape skips content", true, KEY_ESCAPE, EMIE_COUNT, EMIE_COUNT,
         [](const InputManager& i) { return i.onSkipContent(); }},
        {"E resets the camera", true, KEY_KEY_E, EMIE_COUNT, EMIE_COUNT,
         [](const InputManager& i) { return i.onCameraReset(); }},
        {"P breaks things", true, KEY_KEY_P, EMIE_COUNT, EMIE_COUNT,
         [](const InputManager& i) { return i.onDebugKeyDown('P'); }},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        input.init();
        mk.m_cursor = &cursor;
        // The tap happens only in the period before step 1, so each action must be true at step 1
        // and false at steps 0, 2 and 3.
        for (int s = 0; s < 4; ++s) {
            frame();
            if (s == 1) {
                if (c.key) {
                    key(c.code, true);
                    key(c.code, false);
                } else {
                    mouse(c.down);
                    mouse(c.up);
                }
            }
            step();
            EXPECT_EQ(s == 1, c.action(input)) << "at step " << s;
        }
    }
}

TEST_F(InputTest, EventsWhileClosedAreLostAndBadKeyCodesIgnored)
{
    // After the step closed collection, nothing changes until a frame reopens it.
    key(KEY_KEY_W, true);
    mouse(EMIE_RMOUSE_PRESSED_DOWN);
    EXPECT_FALSE(mk.isKeyDown(KEY_KEY_W));
    EXPECT_FALSE(mk.rightMouseDown());

    frame();
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    // A code outside the key table must be ignored, leaving every key UP.
    e.KeyInput.Key = EKEY_CODE(0x1234);
    e.KeyInput.PressedDown = true;
    EXPECT_FALSE(mk.OnEvent(e));
    step();
    for (int k = 0; k < MK::KEY_COUNT; ++k)
        EXPECT_EQ(u32(MK::STATE_UP), mk.m_keys[k]) << k;
}

TEST_F(InputTest, StatesAgeWhenNoFrameIsDrawn)
{
    // Space and the middle button go down in one period; the steps after it run with no frame, as
    // when the window is minimised.
    frame();
    key(KEY_SPACE, true);
    mouse(EMIE_MMOUSE_PRESSED_DOWN);
    step();
    EXPECT_TRUE(input.onModeSwitch());
    // The window is minimised: steps go on without drawn frames.
    step();
    // A press lasts one step: the next step turns it into HELD without a frame, so the mode switch
    // fires once while the key still reads down.
    EXPECT_FALSE(input.onModeSwitch());
    EXPECT_TRUE(mk.isKeyDown(KEY_SPACE));
    step();
    EXPECT_EQ(u32(MK::STATE_HELD), mk.m_keys[KEY_SPACE]);
}

// ------------------------------------------------------------ actions

struct ActionCase {
    const char* name;
    u32 left, right;
    EKEY_CODE control; // KEY_KEY_CODES_COUNT for none
    bool onGrab, isGrab, onFoot0, onFoot1, isFoot0, isFoot1;
};

TEST_F(InputTest, GrabAndFootActions)
{
    const u32 U = MK::STATE_UP, H = MK::STATE_HELD, P = MK::STATE_PRESSED;
    const EKEY_CODE none = KEY_KEY_CODES_COUNT;
    // Holding any control key turns a left press into the right foot and stops it from grabbing; a
    // held left button grabs but only a press starts the grab.
    const ActionCase cases[] = {
        {"left pressed", P, U, none, true, true, true, false, true, false},
        {"left held", H, U, none, false, true, false, false, true, false},
        {"right pressed", U, P, none, false, false, false, true, false, true},
        {"right held", U, H, none, false, false, false, false, false, true},
        {"control + left pressed", P, U, KEY_CONTROL, false, false, false, true, false, true},
        {"left control + left pressed", P, U, KEY_LCONTROL, false, false, false, true, false, true},
        {"right control + left pressed", P, U, KEY_RCONTROL, false, false, false, true, false, true},
        {"right control + left held", H, U, KEY_RCONTROL, false, false, false, false, false, true},
        {"nothing", U, U, none, false, false, false, false, false, false},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        input.init();
        mk.m_leftButton = c.left;
        mk.m_rightButton = c.right;
        if (c.control != none)
            mk.m_keys[c.control] = MK::STATE_HELD;
        EXPECT_EQ(c.onGrab, input.onGrabbing());
        EXPECT_EQ(c.isGrab, input.isGrabbing());
        EXPECT_EQ(c.onFoot0, input.onFootControlled(FOOT_LEFT));
        EXPECT_EQ(c.onFoot1, input.onFootControlled(FOOT_RIGHT));
        EXPECT_EQ(c.isFoot0, input.isFootControlled(FOOT_LEFT));
        EXPECT_EQ(c.isFoot1, input.isFootControlled(FOOT_RIGHT));
        // Foot indices outside 0 and 1 are never controlled.
        EXPECT_FALSE(input.isFootControlled(2));
        EXPECT_FALSE(input.onFootControlled(-1));
    }
}

TEST_F(InputTest, KeyActions)
{
    // W, S, A and D map to camera directions 0 to 3; asking for -1 or 4 must give false.
    const EKEY_CODE dirs[] = {KEY_KEY_W, KEY_KEY_S, KEY_KEY_A, KEY_KEY_D};
    for (int d = 0; d < 4; ++d) {
        input.init();
        mk.m_keys[dirs[d]] = MK::STATE_HELD;
        for (int q = -1; q <= 4; ++q)
            EXPECT_EQ(q == d, input.isCameraControlled(q)) << d << " asked " << q;
    }

    input.init();
    frame();
    key(KEY_KEY_E, true);
    key(KEY_ESCAPE, true);
    key(KEY_KEY_P, true);
    step();
    EXPECT_TRUE(input.onCameraReset());
    EXPECT_TRUE(input.onDebugKeyDown('P'));
    EXPECT_FALSE(input.onDebugKeyDown('Q'));
    // Pause reacts to escape only while physics is enabled.
    EXPECT_TRUE(input.onPausePressed());
    physics.m_bEnabled = false;
    EXPECT_FALSE(input.onPausePressed());
    // Escape held does not skip; the skip comes on the step where it is released, and by then the
    // camera reset, a one-step action, has gone.
    EXPECT_FALSE(input.onSkipContent());
    frame();
    key(KEY_ESCAPE, false);
    step();
    EXPECT_TRUE(input.onSkipContent()); // skipping waits for the release
    EXPECT_FALSE(input.onCameraReset());

    frame();
    mouse(EMIE_LMOUSE_PRESSED_DOWN);
    step();
    // A left press skips content at once, unlike escape.
    EXPECT_TRUE(input.onSkipContent());
    EXPECT_TRUE(input.guiSelectorPressed(true));
    EXPECT_TRUE(input.guiSelectorDown(false));
    EXPECT_FALSE(input.guiSelectorReleased(false));
    // resetMouseBtns clears the button states, so the selector no longer reads down.
    input.resetMouseBtns();
    EXPECT_FALSE(input.guiSelectorDown(false));
}

// ------------------------------------------------------------ mouse motion

TEST_F(InputTest, DisplacementSigns)
{
    frame();
    // dx = 10, dy = -5: the arm gives (-dx, 0, -dy) = (-10, 0, 5) and the legs give (dx, 0, -dy) =
    // (10, 0, 5), with the cursor at (410, 295).
    move(10, -5); // right and up
    step();
    EXPECT_EQ(core::vector3df(-10, 0, 5), input.getArmDisplacement());
    EXPECT_EQ(core::vector3df(10, 0, 5), input.getLegDisplacement());
    EXPECT_EQ(core::vector2d<int>(410, 295), input.getCursorPosition());

    // A held right button or a pressed left button moves the arm's vertical motion from Z into Y:
    // (-10, 5, 0).
    mk.m_rightButton = MK::STATE_HELD;
    EXPECT_EQ(core::vector3df(-10, 5, 0), input.getArmDisplacement());
    mk.m_rightButton = MK::STATE_UP;
    mk.m_leftButton = MK::STATE_PRESSED;
    EXPECT_EQ(core::vector3df(-10, 5, 0), input.getArmDisplacement());
}

TEST_F(InputTest, MotionStaysContinuousAcrossARecentre)
{
    // Move steadily right and down: each step must report the same motion,
    // including the step that reaches the edge and the one after the jump back.
    for (int i = 0; i < 30; ++i) {
        frame();
        move(30, 12);
        step();
        SCOPED_TRACE(i);
        EXPECT_EQ(core::vector3df(30, 0, -12), input.getLegDisplacement());
    }
    EXPECT_GE(cursor.recentres, 2);
    // The cursor is hidden while it is being moved back.
    EXPECT_FALSE(cursor.visible);
    EXPECT_GT(cursor.pos.X, 0);
    EXPECT_LT(cursor.pos.X, 800);
}

TEST_F(InputTest, FullScreenCursorIsReadAsX11ReportsIt)
{
    game.m_fullscreen = true;
    // A 768 px full-screen height, with the Y position read as it is given: 300 then 290 gives
    // mouseY 290 and an upward move of 10, reported as +10 in Z.
    game.m_screenHeight = cursor.h = 768;
    cursor.pos = core::position2di(400, 300);
    frame();
    step();
    frame();
    cursor.pos = core::position2di(400, 290);
    step();
    game.m_fullscreen = false;
    EXPECT_EQ(290, mk.mouseY());
    EXPECT_EQ(core::vector3df(0, 0, 10), input.getLegDisplacement()); // up is still up
}

TEST_F(InputTest, CursorLeftAtTheEdgeWhereAMenuShowsItOrPhysicsIsOff)
{
    for (int which = 0; which < 2; ++which) {
        // Case 0 shows a menu cursor with physics on, case 1 hides it with physics off; in neither
        // case is the cursor moved back at 760 px, 95 % of the width.
        screens.mouseVisible = which == 0;
        physics.m_bEnabled = which == 0;
        cursor.pos = core::position2di(760, 300); // 95 % of the width
        cursor.recentres = 0;
        frame();
        step();
        EXPECT_EQ(0, cursor.recentres) << which;
        EXPECT_EQ(760, mk.mouseX());
        frame();
        move(-10, 0);
        step();
        EXPECT_EQ(core::vector3df(-10, 0, 0), input.getLegDisplacement()) << which;
    }
}

TEST_F(InputTest, AnUnfocusedWindowKeepsItsCursorAndTheReceiverGoesWithTheManager)
{
    // A null device has no window, so it never reports focus.
    IrrlichtDevice* device = testutil::createNullDevice(); // no window: never focused
    ASSERT_NE(nullptr, device);
    ASSERT_FALSE(device->isWindowFocused());
    {
        // Scoped so the manager is destroyed before the receiver is checked.
        InputManager windowed(device);
        EXPECT_EQ(windowed.m_mouseKeyboard, device->getEventReceiver());
        windowed.init();
        MK& m = *windowed.m_mouseKeyboard;
        m.m_cursor = &cursor;
        for (bool fullscreen : {false, true}) {
            game.m_fullscreen = fullscreen;
            cursor.pos = core::position2di(790, 300);
            cursor.recentres = 0;
            windowed.startEventProcess();
            windowed.endEventProcess();
            // In full screen the window counts as focused whatever the device says.
            EXPECT_EQ(fullscreen ? 1 : 0, cursor.recentres) << fullscreen;
        }
        game.m_fullscreen = false;
    }
    // Destroying the manager removes it as the device's receiver.
    EXPECT_EQ(nullptr, device->getEventReceiver());
    device->drop();
}

}
