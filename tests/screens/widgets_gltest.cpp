// The option widgets in a 1024 x 768 window with the generated pictures: where
// they sit, how the slider drags, clamps and snaps, how boxes and the shadow
// choice take clicks, and what they draw.
#include "ScreenFixture.h"
#include "FakeModes.h"
#include "screens/OptionWidgets.h"

#include <GL/gl.h>
#include <functional>

using namespace irr;
using namespace screentest;

namespace {

// Folder of the title-button pictures; titlePicture appends a file name to it by plain
// concatenation, so the trailing slash must stay.
const char* const Title = "Content/Screens/Buttons/Title/";

std::string titlePicture(const char* name) { return std::string(Title) + name; }

// Fixture over ScreenTest that adds a held left button and a count of matching pixels read back
// from a drawn frame.
class WidgetTest : public ScreenTest {
public:
    // Sets the held state directly, without a press, which is what the drag frames between a press
    // and a release need.
    void holdLeft() { mouse().m_leftButton = MouseKeyboardManager::STATE_HELD; }
    // One frame drawn by `draw`; answers how many pixels of `area` match `pick`.
    int countPixels(const std::function<void()>& draw, const core::recti& area,
                    const std::function<bool(int, int, int)>& pick)
    {
        video::IVideoDriver* driver = device->getVideoDriver();
        // Clearing to opaque black means a pixel the draw call leaves untouched fails every pick
        // used here.
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        draw();
        const s32 w = area.getWidth(), h = area.getHeight();
        // Four bytes per pixel, matching the GL_RGBA / GL_UNSIGNED_BYTE read below.
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
        // GL rows count up from the bottom, so the row is the screen height minus the area's lower
        // edge; for area 0..200 on 768 rows it is 568. The read comes after draw and before
        // endScene, so it sees this frame's drawing.
        glReadPixels(area.UpperLeftCorner.X, game.m_screenHeight - area.LowerRightCorner.Y, w, h, GL_RGBA,
                     GL_UNSIGNED_BYTE, px.data());
        driver->endScene();
        int n = 0;
        // Steps one RGBA pixel at a time; alpha is ignored.
        for (size_t i = 0; i < px.size(); i += 4)
            n += pick(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
        return n;
    }
};

bool lampYellow(int r, int g, int b) { return r > 200 && g > 150 && b < 150; }
bool white(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

TEST_F(WidgetTest, PictureHoldersArePlacedOnTheBandAndSizedForA1200HighScreen)
{
    // 1024 x 768: the band is 1024 wide from 0.
    Obj2dInfo knob(0.5f, 0.25f, ObjSlider::DefaultKnob); // 40 x 64
    // The position is the fraction of the band: 0.5 * 1024 = 512 and 0.25 * 768 = 192.
    EXPECT_EQ(knob.m_x, 512);
    EXPECT_EQ(knob.m_y, 192);
    EXPECT_EQ(knob.m_width, 25);  // 40 * 768 / 1200 = 25.6
    EXPECT_EQ(knob.m_height, 40); // 64 * 768 / 1200 = 40.96
    // Right and bottom are x + width and y + height: 512 + 25 = 537, 192 + 40 = 232.
    EXPECT_EQ(knob.m_rect, core::recti(512, 192, 537, 232));
    EXPECT_TRUE(knob.contains({537, 232})) << "edges count";
    EXPECT_FALSE(knob.contains({538, 232}));

    // Every picture takes the first one's size; a missing first picture makes nothing.
    Obj2dInfo three(0.1f, 0.1f, ObjSlider::DefaultKnob, ObjSlider::DefaultBar, ObjCheck::DefaultMarker);
    EXPECT_EQ(three.m_width, 25);
    EXPECT_NE(three.m_picTexture, nullptr);
    // A first picture that cannot be loaded gives a zero size even though the second one exists.
    Obj2dInfo missing(0.1f, 0.1f, "Content/Screens/NoSuchPicture.png", ObjSlider::DefaultKnob);
    EXPECT_EQ(missing.m_width, 0);
    EXPECT_EQ(missing.m_height, 0);
    // Nothing is drawn, so no pixel in the top-left 200 square rises above the black clear.
    EXPECT_EQ(countPixels([&] { missing.drawBkg(); missing.drawImg(); }, core::recti(0, 0, 200, 200),
                          [](int r, int g, int b) { return r + g + b > 0; }),
              0);
}

TEST_F(WidgetTest, SliderDragsFromBarOrKnobClampsToItsTravelAndEndsOnAnyRelease)
{
    // The travel ends are 0.55 * 1024 and 0.782 * 1024, which gives a range of 237.568.
    ObjSlider s(0.55f, 0.62f, 0.782f); // travel 563.2 .. 800.768, knob 25 wide
    const f32 range = 800.768f - 563.2f;
    s.setNewVals(0.f);
    // Two pixels below the bar's top, so the cursor is inside the bar.
    const s32 barY = s.m_bar.m_y + 2;

    // A press on the bar, away from the knob, starts a drag and centres the knob there.
    cursorAt(700, barY);
    pressLeft();
    s.update();
    clearInput();
    EXPECT_TRUE(s.m_dragging);
    // The knob is centred on the cursor: 700 minus half of 25, cut to 12, gives 688.
    EXPECT_EQ(s.m_knob.m_x, 700 - 12);
    EXPECT_NEAR(s.getPercent(), (688.f - 563.2f) / range, 1e-5f);

    // The value must be above lo and at most hi. The right end clamps the knob to 800, giving (800
    // - 563.2) / 237.568 ≈ 0.9968. The left end gives 563, about -0.0008. "inside" gives 612 - 12
    // = 600, about 0.155.
    struct Case {
        const char* what;
        s32 cursorX;
        s32 knobX;
        float lo, hi; // the value's bounds
    } drags[] = {
        {"beyond the right end", 1000, 800, 1.f - 1.f / range, 1.f},
        {"beyond the left end", 10, 563, -1.f / range, 0.f},
        {"inside", 612, 600, 0.15f, 0.16f},
    };
    for (const Case& c : drags) {
        SCOPED_TRACE(c.what);
        cursorAt(c.cursorX, 100); // the cursor may leave the bar while dragging
        holdLeft();
        s.update();
        EXPECT_EQ(s.m_knob.m_x, c.knobX);
        EXPECT_EQ(s.m_knob.m_rect.UpperLeftCorner.X, c.knobX);
        EXPECT_GT(s.getPercent(), c.lo);
        EXPECT_LE(s.getPercent(), c.hi);
        // No release is reported while the button is still held.
        EXPECT_FALSE(s.didUnclick());
    }

    // A release far away ends the drag and is reported, for one frame.
    cursorAt(10, 10);
    releaseLeft();
    s.update();
    EXPECT_FALSE(s.m_dragging);
    // The release counts even with the cursor far off the slider.
    EXPECT_TRUE(s.didUnclick());
    clearInput();
    s.update();
    // After the input is cleared, the next update no longer reports the release.
    EXPECT_FALSE(s.didUnclick());

    // A press elsewhere drags nothing, and its release is reported all the same.
    const s32 before = s.m_knob.m_x;
    // x 100 lies left of the travel's 563 start, so this press misses the bar.
    cursorAt(100, barY);
    pressLeft();
    s.update();
    EXPECT_FALSE(s.didUnclick());
    cursorAt(700, barY);
    releaseLeft();
    s.update();
    EXPECT_EQ(s.m_knob.m_x, before);
    EXPECT_TRUE(s.didUnclick());

    // A value from the configuration is taken as it is, beyond the bar too.
    s.setNewVals(1.5f);
    EXPECT_EQ(s.getPercent(), 1.5f);
    // 1.5 * 237.568 + 563.2 = 919.552, cut to 919; nothing clamps a set value.
    EXPECT_EQ(s.m_knob.m_x, s32(1.5f * range + 563.2f));
}

TEST_F(WidgetTest, CheckBoxTogglesOnPressAndReportsAChangeFromTheValueSet)
{
    struct Case {
        const char* what;
        bool initial;
        // Inside presses toggle the box; outside ones leave it as it is.
        int pressesInside, pressesOutside;
        // changed compares the final state with the value given to setIsChecked, not with the
        // number of toggles.
        bool checked, changed;
    } cases[] = {
        {"one press", false, 1, 0, true, true},
        {"two presses", false, 2, 0, false, false},
        {"three presses from on", true, 3, 0, false, true},
        {"presses outside only", true, 0, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjCheck box(0.295f, 0.765f, titlePicture("FullScreenB.png").c_str(), titlePicture("FullScreen.png").c_str());
        box.setIsChecked(c.initial);
        // Five pixels into the box from its corner.
        const core::vector2d<s32> inside(box.m_box.m_x + 5, box.m_box.m_y + 5);
        for (int i = 0; i < c.pressesInside; ++i) {
            cursorAt(inside.X, inside.Y);
            pressLeft();
            box.update();
            // Clearing the input and running a frame between presses makes each press a new one
            // and not a hold.
            clearInput();
            box.update();
        }
        for (int i = 0; i < c.pressesOutside; ++i) {
            // Forty pixels above the inside point, off the box.
            cursorAt(inside.X, inside.Y - 40);
            pressLeft();
            box.update();
            clearInput();
        }
        EXPECT_EQ(box.getIsChecked(), c.checked);
        EXPECT_EQ(box.hasChanged(), c.changed);
        // Hover follows the last cursor position, so any outside press leaves it false.
        EXPECT_EQ(box.m_hovered, c.pressesOutside == 0 && c.pressesInside > 0);
    }

    // The marker shows while the box is on, and only then.
    ObjCheck box(0.295f, 0.765f, titlePicture("FullScreenB.png").c_str(), titlePicture("FullScreen.png").c_str());
    // The marker's x is 0.305 * 1024 = 312.32, cut to 312.
    EXPECT_EQ(box.m_marker.m_x, s32(0.305f * 1024.f));
    const core::recti markerArea = box.m_marker.m_rect;
    box.setIsChecked(true);
    // Only a checked box's marker gives lamp-yellow pixels against the black clear.
    EXPECT_GT(countPixels([&] { box.draw(); }, markerArea, lampYellow), 5);
    box.setIsChecked(false);
    EXPECT_EQ(countPixels([&] { box.draw(); }, markerArea, lampYellow), 0);
}

TEST_F(WidgetTest, ShadowChoiceSelectsOneSizeByValueOrByClick)
{
    Screen_ShadowOp op(0.125f, 0.8675f);
    // end() gives 0 before any size is chosen.
    EXPECT_EQ(op.end(), 0);
    // 2048 stands leftmost, 512 rightmost.
    EXPECT_LT(op.m_high.m_picture.m_x, op.m_medium.m_picture.m_x);
    EXPECT_LT(op.m_medium.m_picture.m_x, op.m_low.m_picture.m_x);

    struct Case {
        int value;
        bool low, medium, high;
    } values[] = {
        {512, true, false, false},
        {2048, false, false, true},
        {300, false, false, true}, // kept as it was
        {1024, false, true, false},
    };
    for (const Case& c : values) {
        SCOPED_TRACE(c.value);
        op.updateVals(c.value);
        EXPECT_EQ(op.end(), c.value);
        EXPECT_EQ(op.m_low.m_selected, c.low);
        EXPECT_EQ(op.m_medium.m_selected, c.medium);
        EXPECT_EQ(op.m_high.m_selected, c.high);
    }

    const Obj2dInfo& high = op.m_high.m_picture;
    cursorAt(high.m_x + 3, high.m_y + 3);
    // The first frame only hovers, because no press has been given yet.
    op.update();
    EXPECT_TRUE(op.m_high.m_hovered);
    EXPECT_FALSE(op.m_high.m_selected) << "hovering alone selects nothing";
    pressLeft();
    // The press on the hovered 2048 picture selects it and clears the other two.
    op.update();
    EXPECT_EQ(op.end(), 2048);
    EXPECT_TRUE(op.m_high.m_selected);
    EXPECT_FALSE(op.m_medium.m_selected);
    EXPECT_FALSE(op.m_low.m_selected);
    clearInput();

    // The in-game form reads the notebook's folder.
    Screen_ShadowOp inGame(0.1f, 0.1f, true);
    // The third argument switches the label's picture to a different texture.
    EXPECT_NE(inGame.m_label.m_bkgTexture, op.m_label.m_bkgTexture);
}

TEST_F(WidgetTest, ResolutionSliderStartsOnTheWindowsModeAndSnapsToTrueColourModes)
{
    // Five modes, of which entries 1 and 3 are 16-bit.
    FakeModes modes{{800, 600, 24}, {1024, 768, 16}, {1024, 768, 24}, {1152, 864, 16}, {1280, 1024, 24}};
    ResolutionSlider r(0.54f, 0.805f, 0.772f, &modes); // travel 552.96 .. 790.528
    // The window's 1024 x 768 matches an entry, so the slider starts there.
    EXPECT_EQ(r.m_startWidth, 1024u);
    EXPECT_EQ(r.m_startHeight, 768u);
    // 1024 x 768 at 24 bits is entry 2, and 2 / (5 - 1) = 0.5.
    EXPECT_FLOAT_EQ(r.getPercent(), 0.5f) << "mode 2 of 5";
    // The expected 670 is 118 + 552: half the 237.568 travel and the 552.96 start, each cut to
    // whole pixels, rather than 671 from cutting their sum.
    EXPECT_EQ(r.m_knob.m_x, 118 + 552);
    // The text stands left of the knob's place at the start of the travel.
    EXPECT_EQ(r.m_textRect, core::recti(552 - 171, 618 - 6, 552 + 25 - 39, 618 + 40 + 6));
    EXPECT_NE(r.m_font, device->getGUIEnvironment()->getBuiltInFont()) << "Resolutions.xml was loaded";

    // At cursor 636 the knob stands near 0.3 of the travel, over the 16-bit 1024 x 768 entry. The
    // slider moves on to entry 2 and puts the knob back at 670.
    struct Case {
        const char* what;
        s32 cursorX;
        u32 w, h;
        s32 knobX;
    } drags[] = {
        {"the right end", 1000, 1280, 1024, 237 + 552},
        {"over a 16-bit mode: the next true-colour one", 636, 1024, 768, 118 + 552},
        {"the left end", 0, 800, 600, 552},
    };
    // A press on the knob itself starts the drag.
    cursorAt(r.m_knob.m_x + 3, r.m_knob.m_y + 3);
    pressLeft();
    r.update();
    for (const Case& c : drags) {
        SCOPED_TRACE(c.what);
        // y 10 is well off the slider; a drag follows only x.
        cursorAt(c.cursorX, 10);
        holdLeft();
        r.update();
        EXPECT_EQ(r.m_width, c.w);
        EXPECT_EQ(r.m_height, c.h);
        EXPECT_EQ(r.m_knob.m_x, c.knobX) << "the knob stands on the chosen mode";
    }
    releaseLeft();
    r.update();
    clearInput();
    EXPECT_FALSE(r.m_dragging);

    // The chosen size is written beside the slider in white.
    EXPECT_GT(countPixels([&] { r.draw(); }, r.m_textRect, white), 20);
}

TEST_F(WidgetTest, ResolutionSliderWithoutTheWindowsModeKeepsTheWindowSize)
{
    struct Case {
        const char* what;
        FakeModes modes;
        u32 w, h;
        s32 knobAfterDrag;
    };
    Case cases[] = {
        {"no modes (Xvfb): the knob follows, the size stays", FakeModes{}, 1024, 768, 700 - 12},
        {"one mode: the knob stays at the left end, the size is that mode's", FakeModes{{800, 600, 16}}, 800, 600,
         552},
    };
    // Taken by non-const reference because the slider is given a pointer to the case's modes.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResolutionSlider r(0.54f, 0.805f, 0.772f, &c.modes);
        // The window size matches no entry, so the slider starts at the left end with value 0.
        EXPECT_EQ(r.m_knob.m_x, 552);
        EXPECT_EQ(r.getPercent(), 0.f);
        cursorAt(r.m_knob.m_x + 2, r.m_knob.m_y + 2);
        pressLeft();
        r.update();
        cursorAt(700, 10);
        holdLeft();
        r.update();
        releaseLeft();
        r.update();
        clearInput();
        EXPECT_EQ(r.m_width, c.w);
        EXPECT_EQ(r.m_height, c.h);
        EXPECT_EQ(r.m_knob.m_x, c.knobAfterDrag);
    }
}

}
