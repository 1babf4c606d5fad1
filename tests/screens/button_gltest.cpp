// Picture buttons and the screen base: placement, hover and click, fades, the
// background rule and the Yes/No dialog.
#include "ScreenFixture.h"
#include "screens/Screen_Button.h"
#include "screens/Screen_Main.h"
#include "screens/Screen_Pause.h"

using namespace irr;
using namespace screentest;

namespace {

// Its 340 x 90 size is what every expected width and height in these tests scales from; Hover is
// passed as the second picture, and in the click table also as the third.
const char* const Picture = "Content/Screens/Buttons/Failure/RestartWHT.png"; // 340 x 90
const char* const Hover = "Content/Screens/Buttons/Failure/RestartBLK.png";

// In the fixture's 1024 x 768 window a button's position is a fraction of the layout band across
// and of the screen height down, and its size is the picture size times height over 1200,
// truncated.
TEST_F(ScreenTest, ButtonSizeFollowsTheScreenHeightAndPlacementTheLayoutBand)
{
    Screen_Button b(0.5f, 0.25f, Picture, Hover, nullptr);
    // 1024 x 768: band 1024 wide from 0 (1.334 x 768 = 1024.5).
    EXPECT_EQ(b.m_x, game.m_layoutLeft + s32(f32(game.m_layoutWidth) * 0.5f));
    // 0.25 of the 768-pixel height gives 192.
    EXPECT_EQ(b.m_y, 192);
    EXPECT_EQ(b.m_width, 217);  // 340 * 768 / 1200 = 217.6
    EXPECT_EQ(b.m_height, 57);  // 90 * 768 / 1200 = 57.6
    // The hit rectangle runs from the position to the position plus the scaled size, so its far
    // corner is at m_x + 217, m_y + 57.
    EXPECT_EQ(b.m_rect, core::recti(b.m_x, b.m_y, b.m_x + 217, b.m_y + 57));
    // With nullptr as the third picture no selected picture is loaded.
    EXPECT_EQ(b.m_selectedPicture, nullptr);
}

// A release counts as a click only with the cursor inside; a click plays the short click, gives
// the button focus and drops its hover.
TEST_F(ScreenTest, ButtonHoverAndClickTable)
{
    struct Case {
        const char* what;
        int dx, dy;  // cursor relative to the top-left corner; -1 = just outside
        bool release;
        bool clicked, hovered;
    };
    // The edge row puts the cursor exactly on the rectangle's lower-right corner (217, 57) and
    // still clicks, while one pixel further down (58) or left (-1) misses.
    const Case cases[] = {
        {"inside, no release", 10, 10, false, false, true},
        {"inside, release", 10, 10, true, true, false},
        {"on the right and bottom edge, release", 217, 57, true, true, false},
        {"on the top-left corner, release", 0, 0, true, true, false},
        {"left of it, release", -1, 10, true, false, false},
        {"below it, release", 10, 58, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen_Button b(0.2f, 0.2f, Picture, Hover, Hover);
        b.m_hovered = true; // a stale hover state is replaced
        sound->played.clear();
        // cursorAt only sets the mouse layer's fields, which handleInput reads directly, so no
        // screen update is needed between them.
        cursorAt(b.m_x + c.dx, b.m_y + c.dy);
        if (c.release)
            releaseLeft();
        EXPECT_EQ(b.handleInput(), c.clicked);
        EXPECT_EQ(b.m_hovered, c.hovered);
        EXPECT_EQ(b.m_focus, c.clicked);
        EXPECT_EQ(sound->count(SOUND_SHORT_CLICK), c.clicked ? 1 : 0);
        // Putting the left button back to up keeps a release from leaking into the next case.
        clearInput();
    }
}

TEST_F(ScreenTest, ButtonHoverSoundPlaysOnceInItsLifeAndNotAfterAClick)
{
    Screen_Button b(0.2f, 0.2f, Picture, Hover, nullptr);
    // Each round moves the cursor onto the button, then to (0, 700), below a button that ends near
    // y = 210, drawing after each move; three entries must still sound only once.
    for (int round = 0; round < 3; ++round) {
        cursorAt(b.m_x + 5, b.m_y + 5);
        b.handleInput();
        b.draw();
        cursorAt(0, 700);
        b.handleInput();
        b.draw();
    }
    EXPECT_EQ(sound->count(SOUND_HOVER), 1);

    // A separate button, clicked on its very first input; after the input is cleared it is still
    // under the cursor when drawn, yet no second hover sound plays.
    Screen_Button clicked(0.5f, 0.5f, Picture, Hover, nullptr);
    cursorAt(clicked.m_x + 5, clicked.m_y + 5);
    releaseLeft();
    EXPECT_TRUE(clicked.handleInput());
    clearInput();
    clicked.handleInput();
    clicked.draw();
    EXPECT_EQ(sound->count(SOUND_HOVER), 1) << "a click before the first hovered frame skips the hover sound";
}

// A picture that fails to load leaves the button nothing to hit, so even a release at its top-left
// corner is no click; drawing it is exercised too.
TEST_F(ScreenTest, AButtonWithAMissingPictureIsNeverHit)
{
    Screen_Button b(0.2f, 0.2f, "Content/Screens/NoSuchPicture.png", Hover, nullptr);
    cursorAt(b.m_x, b.m_y);
    releaseLeft();
    EXPECT_FALSE(b.handleInput());
    b.draw();
}

// ---------------------------------------------------------------- screen base

TEST_F(ScreenTest, FadesMoveOneStepPerCallWhateverTheElapsedTime)
{
    // A fresh screen starts its fade-in at alpha 50 and climbs in fives to 255.
    Screen s;
    s.init();
    std::vector<int> seen{s.m_alpha};
    // Five seconds would cover many steps if elapsed time were used; the loop shows each update
    // moves exactly one step.
    setDelta(5.0f); // a long stall still moves one step
    while (s.m_transitionState == TRANSITION_IN)
        s.update(), seen.push_back(s.m_alpha);
    // 50 to 250 in fives is 41 values, and the final clamp to 255 makes 42.
    ASSERT_EQ(seen.size(), 42u); // 50, 55, ..., 250, 255
    EXPECT_EQ(seen[1], 55);
    EXPECT_EQ(seen[40], 250);
    EXPECT_EQ(seen[41], 255);

    setDelta(0.0167f);
    // The fade-out goes from 255 to 0 in fives, 255 / 5 = 51 updates.
    s.unload();
    int steps = 0;
    while (s.m_transitionState == TRANSITION_OUT)
        s.update(), ++steps;
    EXPECT_EQ(steps, 51);
    EXPECT_EQ(s.m_alpha, 0);

    // A step shorter than the step timer waits.
    s.init();
    // With 0.01 s per step and only 0.004 s elapsed, the step timer is not reached, so alpha stays
    // at its starting 50.
    s.m_stepTimer = 0.01f;
    setDelta(0.004f);
    s.update();
    EXPECT_EQ(s.m_alpha, 50);
}

TEST_F(ScreenTest, BackgroundFillsTheBandAtWidth1600AndOtherwiseKeepsItsMarginInPicturePixels)
{
    // A 1600-wide picture matches the layout band, so it is stretched over the band at full height
    // with no bars.
    Screen::BackgroundPlace band = Screen::placeBackground(core::dimension2du(1600, 1200));
    EXPECT_FALSE(band.bars);
    EXPECT_EQ(band.picture, core::recti(game.m_layoutLeft, 0, game.m_layoutLeft + game.m_layoutWidth, 768));

    // 800 x 600 on 1024 x 768: S = 800, c = 0: the picture covers the window.
    Screen::BackgroundPlace other = Screen::placeBackground(core::dimension2du(800, 600));
    // Any other width is flagged for bars, even when, as here, they come out with no width.
    EXPECT_TRUE(other.bars);
    EXPECT_EQ(other.picture, core::recti(0, 0, 1024, 768));
    // A narrow picture is centred with black bars.
    Screen::BackgroundPlace narrow = Screen::placeBackground(core::dimension2du(600, 600));
    EXPECT_EQ(narrow.picture, core::recti(100, 0, 1024 - 100, 768)); // S = 800, c = -100
    EXPECT_EQ(narrow.leftBar, core::recti(0, 0, 100, 768));
    EXPECT_EQ(narrow.rightBar, core::recti(1024 - 100, 0, 1024, 768));
}

// A bare screen that counts calls to doConfirmation, so a case can see whether its click reached
// it.
struct AskingScreen : Screen {
    int confirmed = 0;
    void doConfirmation() override { ++confirmed; }
};

TEST_F(ScreenTest, ConfirmationYesActsOnceNoOnlyHidesAndOutsideDoesNothing)
{
    struct Case {
        const char* what;
        Screen_Button* AskingScreen::*button; // null: a click outside both
        int confirmed;
        bool stillShown;
    };
    const Case cases[] = {
        {"yes", &AskingScreen::m_yesButton, 1, false},
        {"no", &AskingScreen::m_noButton, 0, false},
        {"outside", nullptr, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AskingScreen s;
        s.m_showConfirmation = true;
        s.m_confirmId = 12;
        if (c.button) {
            // The member pointer picks the yes or no button of this case's fresh screen.
            Screen_Button* b = s.*c.button;
            cursorAt(b->m_x + 3, b->m_y + 3);
        } else {
            // The window's top-left corner lies outside both buttons of the dialog box.
            cursorAt(2, 2);
        }
        releaseLeft();
        s.handleConfirmationInput();
        EXPECT_EQ(s.confirmed, c.confirmed);
        EXPECT_EQ(s.m_showConfirmation, c.stillShown);
        // Neither button keeps focus once the dialog has handled the click.
        EXPECT_FALSE(s.m_yesButton->m_focus);
        EXPECT_FALSE(s.m_noButton->m_focus);
        // An answered click is not seen again by anything behind the dialog.
        EXPECT_EQ(game.m_inputManager->guiSelectorReleased(), c.stillShown);
        s.draw();
        clearInput();
    }
}

TEST_F(ScreenTest, DialogIsPlacedForA768HighScreen)
{
    // 300 x 150 at 768 high keeps its size; at 1536 it doubles.
    EXPECT_EQ(Screen::placeDialog(core::dimension2du(300, 150)), core::recti(358, 268, 658, 418));
    // Height and band are set by hand, so placement is recomputed from the game's fields without a
    // new window.
    game.m_screenHeight = 1536;
    game.m_layoutLeft = 0;
    game.m_layoutWidth = 2049;
    EXPECT_EQ(Screen::placeDialog(core::dimension2du(300, 150)), core::recti(717, 537, 717 + 600, 537 + 300));
}

TEST_F(ScreenTest, EveryQuestionBoxHoldsItsButtons)
{
    // Players saw Yes and No under the Restart box: each box must be drawn
    // around its buttons, with paper to spare below them.
    Screen* base = screenAs<Screen>(SCREEN_BLANK);
    Screen_Pause* notebook = screenAs<Screen_Pause>(SCREEN_PAUSE);
    Screen_Main* title = screenAs<Screen_Main>(SCREEN_MAIN);
    ASSERT_TRUE(base && notebook && title);
    const struct {
        const char* what;
        video::ITexture* picture;
        Screen_Button* first;
        Screen_Button* second;
    } dialogs[] = {
        {"are you sure", base->m_confirmPicture, base->m_yesButton, base->m_noButton},
        {"restart the room", notebook->m_confirmRestartPicture, notebook->m_yesButton, notebook->m_noButton},
        {"continue or new game", title->m_continueNewGamePicture, title->m_continueButton, title->m_newGameButton},
    };
    // One hundredth of the 768-pixel height, 7 pixels by integer division, kept clear on every
    // side of each button.
    const int margin = 768 / 100;
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(d.picture && d.first && d.second);
        // The box is placed from the picture's original size, the same call the dialog test
        // checks.
        const core::recti box = Screen::placeDialog(d.picture->getOriginalSize());
        for (Screen_Button* b : {d.first, d.second}) {
            ASSERT_GT(b->m_width, 0);
            EXPECT_GE(b->m_rect.UpperLeftCorner.X, box.UpperLeftCorner.X + margin);
            EXPECT_LE(b->m_rect.LowerRightCorner.X, box.LowerRightCorner.X - margin);
            EXPECT_GE(b->m_rect.UpperLeftCorner.Y, box.UpperLeftCorner.Y + margin);
            EXPECT_LE(b->m_rect.LowerRightCorner.Y, box.LowerRightCorner.Y - margin);
        }
    }
}

}
