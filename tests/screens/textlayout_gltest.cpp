// The writing of the screens where the game puts it, in a 1024 x 768 window:
// the text of a background picture (as its generator recorded it) and every
// widget or button drawn over it keep apart, so no line runs into a button or
// sits on another widget's label.
#include "ScreenFixture.h"
#include "TextLayout.h"
#include "screens/OptionWidgets.h"
#include "screens/Screen_Button.h"
#include "screens/Screen_Controls.h"
#include "screens/Screen_Options.h"
#include "screens/Screen_Pause_Page.h"

#include <sstream>

using namespace irr;
using namespace screentest;

namespace {

// Each test fills inks with boxes in window pixels, one per line of a picture's recorded text and
// one per visible widget picture, then calls expectApart to compare every pair; a test that checks
// a second layout clears inks first.
class ScreenTextTest : public ScreenTest {
protected:
    // The label is printed on failure, and expectApart also cuts it at its last space to tell a
    // slider's bar from its knob.
    struct Ink {
        core::recti box;
        std::string what;
    };
    std::vector<Ink> inks;

    // Each line of a background picture's text, where the picture is drawn.
    void addTextOf(const std::string& picture, const core::recti& drawnAt)
    {
        PictureText text;
        ASSERT_TRUE(readPictureText(picture, text)) << picture << " has no text layout";
        // Scales from the size the generator recorded to the size drawn; a picture recorded 1600
        // wide and drawn 1024 wide gives sx = 0.64.
        const f32 sx = f32(drawnAt.getWidth()) / f32(text.w), sy = f32(drawnAt.getHeight()) / f32(text.h);
        // The top-left corner is truncated down and the bottom-right has 0.999 added before
        // truncation, so the box never shrinks below the scaled text: x1 = 101 at sx 0.64 is
        // 64.64, which becomes 65.
        for (const TextLine& l : text.lines)
            inks.push_back({core::recti(drawnAt.UpperLeftCorner.X + s32(f32(l.x0) * sx),
                                        drawnAt.UpperLeftCorner.Y + s32(f32(l.y0) * sy),
                                        drawnAt.UpperLeftCorner.X + s32(f32(l.x1) * sx + 0.999f),
                                        drawnAt.UpperLeftCorner.Y + s32(f32(l.y1) * sy + 0.999f)),
                            "\"" + l.text + "\" of " + picture});
    }
    // A texture of the menu room, where its view shows it.
    void addTextOfSeen(const std::string& picture)
    {
        PictureText text;
        ASSERT_TRUE(readPictureText(picture, text)) << picture << " has no text layout";
        // seen holds the picture's place as fractions: [0] and [2] of the layout band's width, [1]
        // and [3] of the window height; a right edge not beyond the left means none was recorded.
        ASSERT_GT(text.seen[2], text.seen[0]) << picture << " does not say where it is seen";
        const f32 left = f32(game.m_layoutLeft), width = f32(game.m_layoutWidth), h = f32(game.m_screenHeight);
        // With a layout left of 128 and width 768, seen[0] = 0.25 puts the picture's left edge at
        // 128 + 192 = 320.
        addTextOf(picture, core::recti(s32(left + text.seen[0] * width), s32(text.seen[1] * h),
                                       s32(left + text.seen[2] * width), s32(text.seen[3] * h)));
    }
    // What a picture covers (its pixels that show), where it is drawn.
    void addPicture(video::ITexture* picture, const core::recti& drawnAt, const std::string& what)
    {
        ASSERT_NE(picture, nullptr) << what;
        // The image is read again from the texture's file path so its pixels can be scanned; it is
        // dropped once the scan is done.
        video::IImage* image = device->getVideoDriver()->createImageFromFile(picture->getName().getPath());
        ASSERT_NE(image, nullptr) << what;
        const core::dimension2du size = image->getDimension();
        // The box starts inverted so the first pixel with alpha above 40 sets it; if no pixel
        // passes, x1 stays -1 and the picture adds no ink.
        s32 x0 = s32(size.Width), y0 = s32(size.Height), x1 = -1, y1 = -1;
        for (u32 y = 0; y < size.Height; ++y)
            for (u32 x = 0; x < size.Width; ++x)
                if (image->getPixel(x, y).getAlpha() > 40) {
                    x0 = core::min_(x0, s32(x));
                    y0 = core::min_(y0, s32(y));
                    // The +1 makes x1 and y1 exclusive ends, matching the recti's lower-right
                    // corner.
                    x1 = core::max_(x1, s32(x) + 1);
                    y1 = core::max_(y1, s32(y) + 1);
                }
        image->drop();
        if (x1 < 0)
            return;
        // Same scaling and outward rounding as addTextOf, from the image's pixel size to the drawn
        // rectangle.
        const f32 sx = f32(drawnAt.getWidth()) / f32(size.Width), sy = f32(drawnAt.getHeight()) / f32(size.Height);
        inks.push_back({core::recti(drawnAt.UpperLeftCorner.X + s32(f32(x0) * sx), drawnAt.UpperLeftCorner.Y + s32(f32(y0) * sy),
                                    drawnAt.UpperLeftCorner.X + s32(f32(x1) * sx + 0.999f),
                                    drawnAt.UpperLeftCorner.Y + s32(f32(y1) * sy + 0.999f)),
                        what});
    }
    // A widget counts by its background texture over its own rectangle.
    void add(const Obj2dInfo& o, const std::string& what) { addPicture(o.m_bkgTexture, o.m_rect, what); }
    void add(const Screen_Button& b, const std::string& what)
    {
        // A button counts by its normal picture at its position and size.
        addPicture(b.m_normalPicture, core::recti(b.m_x, b.m_y, b.m_x + b.m_width, b.m_y + b.m_height), what);
    }
    void add(const ObjSlider& s, const std::string& what)
    {
        // The " bar" and " knob" endings let expectApart allow the knob to sit on its own bar.
        add(s.m_bar, what + " bar");
        add(s.m_knob, what + " knob");
    }
    void add(const Screen_ShadowOp& s)
    {
        // The shadow option counts as four inks: its label and the picture of each of its three
        // choices.
        add(s.m_label, "shadow label");
        add(s.m_low.m_picture, "shadow Low");
        add(s.m_medium.m_picture, "shadow Med");
        add(s.m_high.m_picture, "shadow Hi");
    }

    // Two things drawn apart keep a little paper between them; a slider's knob
    // rides its own bar.
    void expectApart()
    {
        // Each first box is grown by 2 pixels on every side before the collision test, so two inks
        // that nearly touch also fail.
        const s32 gap = 2;
        for (size_t i = 0; i < inks.size(); ++i)
            for (size_t k = i + 1; k < inks.size(); ++k) {
                const Ink &a = inks[i], &b = inks[k];
                // Two inks pass as one slider when their labels match up to the last space and
                // either contains " knob": "volume bar" and "volume knob" both cut to "volume",
                // but "volume knob" and "window size bar" cut to different names and are still
                // compared.
                const bool sameSlider = a.what.substr(0, a.what.rfind(' ')) == b.what.substr(0, b.what.rfind(' ')) &&
                                        (a.what.find(" knob") != std::string::npos || b.what.find(" knob") != std::string::npos);
                core::recti grown(a.box.UpperLeftCorner - core::vector2di(gap, gap),
                                  a.box.LowerRightCorner + core::vector2di(gap, gap));
                if (!sameSlider && grown.isRectCollided(b.box))
                    ADD_FAILURE() << a.what << " " << str(a.box) << " overlaps " << b.what << " " << str(b.box);
            }
    }
    static std::string str(const core::recti& r)
    {
        std::ostringstream out;
        out << "(" << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << ")-(" << r.LowerRightCorner.X << ","
            << r.LowerRightCorner.Y << ")";
        return out.str();
    }
    // The layout band spans the whole window height, from m_layoutLeft across m_layoutWidth.
    core::recti band() const
    {
        return core::recti(game.m_layoutLeft, 0, game.m_layoutLeft + game.m_layoutWidth, game.m_screenHeight);
    }
};

TEST_F(ScreenTextTest, ControlsPageKeepsItsWritingOffItsButtons)
{
    auto* controls = screenAs<Screen_Controls>(SCREEN_CONTROLS);
    ASSERT_NE(controls, nullptr);
    const char* picture = "Screens/Backgrounds/Controls1600.jpg";
    video::ITexture* background = device->getVideoDriver()->getTexture((std::string("Content/") + picture).c_str());
    ASSERT_NE(background, nullptr);
    // placeBackground gives the rectangle where the background is drawn for its original size; the
    // recorded text is scaled into that rectangle.
    addTextOf(picture, Screen::placeBackground(background->getOriginalSize()).picture);
    add(*controls->m_continueButton, "Click to continue");
    expectApart();

    // The same picture over the notebook's options page, with its own button.
    inks.clear();
    // Constructing the page places its continue button; the controls picture is then taken as
    // filling the layout band.
    Screen_Pause_Page page("Content/Screens/Backgrounds/PausePages/OptionsPage.png", PAGE_OPTIONS);
    addTextOf(picture, band());
    add(*page.m_continueButton, "Click to continue");
    expectApart();
}

TEST_F(ScreenTextTest, TitleOptionsWidgetsKeepOffTheBoardsWritingAndEachOther)
{
    // The options screen is built only so its widgets get their positions.
    Screen_Options options(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    addTextOfSeen("Models/MainMenu/Textures/Chalkboard.png");
    add(options.m_volumeSlider, "volume");
    add(options.m_resolutionSlider, "window size");
    add(options.m_fullscreenCheck.m_box, "Full screen");
    add(options.m_muteCheck.m_box, "Mute");
    add(options.m_noShadowsCheck.m_box, "No shadows");
    add(options.m_invertCheck.m_box, "Invert camera");
    add(options.m_shadowQuality);
    // The window size the slider writes beside itself, in the skin's font.
    const ResolutionSlider& r = options.m_resolutionSlider;
    ASSERT_NE(r.m_font, nullptr);
    // The written size is boxed as the skin font's width and height of the sample text "1024 X
    // 768", measured from the corner of the slider's text rectangle.
    const core::dimension2du text = r.m_font->getDimension(L"1024 X 768");
    inks.push_back({core::recti(r.m_textRect.UpperLeftCorner, text), "the window size written"});
    expectApart();
}

TEST_F(ScreenTextTest, NotebookOptionsWidgetsKeepOffThePagesWritingAndEachOther)
{
    Screen_Pause_Page page("Content/Screens/Backgrounds/PausePages/OptionsPage.png", PAGE_OPTIONS);
    // The page's text is scaled into the page's own rectangle, not into the band.
    addTextOf("Screens/Backgrounds/PausePages/OptionsPage.png",
              core::recti(page.m_x, page.m_y, page.m_x + page.m_width, page.m_y + page.m_height));
    add(*page.m_volumeLabel, "Volume");
    add(*page.m_gameVolumeLabel, "Game sounds");
    add(*page.m_volumeSlider, "volume");
    add(page.m_muteCheck->m_box, "Mute all");
    add(page.m_noShadowsCheck->m_box, "No shadows");
    add(page.m_invertCheck->m_box, "Invert camera");
    add(*page.m_shadowQuality);
    add(*page.m_controlsButton, "Controls");
    expectApart();
}

}
