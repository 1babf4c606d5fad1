/*
 * The option screen's widgets: a picture holder sized from its first picture and the screen
 * height, a check box, a slider, a resolution slider built on the slider, and a three-way
 * shadow-map size choice. Each widget reads the cursor and selector through the helpers below,
 * which give (-1, -1) and false when there is no input manager. A frame calls update, which
 * changes hover, check, drag and value state, and then draw, which only reads it. Sliders keep the
 * knob's left edge between m_minX and m_maxX and report where it stands as a fraction of that
 * travel.
 */
#include "screens/OptionWidgets.h"
#include "screens/ScreenDraw.h"
#include "shell/engine/GuardedFont.h"
#include "shell/Game.h"
#include "shell/InputManager.h"

#include <cstdio>
#include <initializer_list>

using namespace irr;

namespace {

core::vector2d<s32> cursor()
{
    return game.m_inputManager ? game.m_inputManager->getCursorPosition() : core::vector2d<s32>(-1, -1);
}

bool selectorPressed() { return game.m_inputManager && game.m_inputManager->guiSelectorPressed(); }

bool selectorReleased() { return game.m_inputManager && game.m_inputManager->guiSelectorReleased(); }

}

// ---------------------------------------------------------------- picture holder

Obj2dInfo::Obj2dInfo(float fx, float fy, const char* first) : Obj2dInfo(fx, fy, first, nullptr, nullptr) {}

Obj2dInfo::Obj2dInfo(float fx, float fy, const char* first, const char* second)
    : Obj2dInfo(fx, fy, first, second, nullptr)
{
}

Obj2dInfo::Obj2dInfo(float fx, float fy, const char* first, const char* second, const char* third)
{
    m_bkgTexture = screens::loadPicture(first);
    m_imgTexture = screens::loadPicture(second);
    m_picTexture = screens::loadPicture(third);
    place(fx, fy);
}

// The size follows the screen height over 1200: a 300 x 100 picture on a 900-pixel-high screen
// becomes 900 * 300 / 1200 = 225 by 75. The multiply comes before the divide, in whole numbers.
void Obj2dInfo::place(float fx, float fy)
{
    m_x = screens::layoutX(fx);
    m_y = screens::layoutY(fy);
    // A missing first picture makes a holder of no size: nothing drawn, an empty rectangle.
    const core::dimension2du natural = screens::sizeOf(m_bkgTexture);
    const u32 h = u32(game.m_screenHeight);
    m_width = s32((h * natural.Width) / 1200u);
    m_height = s32((h * natural.Height) / 1200u);
    setX(m_x);
}

// Only the x moves; y and size stay as place set them.
void Obj2dInfo::setX(s32 x)
{
    m_x = x;
    m_rect = core::recti(m_x, m_y, m_x + m_width, m_y + m_height);
}

// Both edges count, so a holder w wide answers for w + 1 columns, and a holder of no size still
// contains its own corner.
bool Obj2dInfo::contains(const core::vector2d<s32>& p) const
{
    return p.X >= m_rect.UpperLeftCorner.X && p.X <= m_rect.LowerRightCorner.X &&
           p.Y >= m_rect.UpperLeftCorner.Y && p.Y <= m_rect.LowerRightCorner.Y;
}

void Obj2dInfo::drawInto(video::ITexture* picture) const
{
    screens::drawPictureOpaque(picture, core::recti(m_x, m_y, m_x + m_width, m_y + m_height));
}

void Obj2dInfo::drawBkg() const { drawInto(m_bkgTexture); }

void Obj2dInfo::drawImg() const { drawInto(m_imgTexture); }

void Obj2dInfo::drawPic() const { drawInto(m_picTexture); }

// ---------------------------------------------------------------- check box

const char* const ObjCheck::DefaultMarker = "Content/Screens/Buttons/Title/MainOptionsMarker.png";

ObjCheck::ObjCheck(float fx, float fy, const char* normal, const char* highlighted)
    : ObjCheck(fx, fy, 0.01f, 0.01f, normal, highlighted, DefaultMarker)
{
}

ObjCheck::ObjCheck(float fx, float fy, float dx, float dy, const char* normal, const char* highlighted)
    : ObjCheck(fx, fy, dx, dy, normal, highlighted, DefaultMarker)
{
}

ObjCheck::ObjCheck(float fx, float fy, float dx, float dy, const char* normal, const char* highlighted,
                   const char* marker)
    : m_box(fx, fy, normal, highlighted), m_marker(fx + dx, fy + dy, marker)
{
}

// A press toggles the box only while the cursor is over it. m_lastValue follows m_checked at every
// update, while m_setValue changes only through setIsChecked.
void ObjCheck::update()
{
    if (m_box.contains(cursor())) {
        m_hovered = true;
        if (selectorPressed())
            m_checked = !m_checked;
    } else {
        m_hovered = false;
    }
    m_lastValue = m_checked;
}

// The hover picture goes over the box, and the marker over both.
void ObjCheck::draw() const
{
    m_box.drawBkg();
    if (m_hovered)
        m_box.drawImg();
    if (m_checked)
        m_marker.drawBkg();
}

void ObjCheck::setIsChecked(bool checked)
{
    m_checked = checked;
    m_setValue = checked;
}

// ---------------------------------------------------------------- slider

const char* const ObjSlider::DefaultKnob = "Content/Screens/Buttons/Title/MainOptionSlider.png";
const char* const ObjSlider::DefaultBar = "Content/Screens/Buttons/Title/Bar.png";

ObjSlider::ObjSlider(float fx, float fy, float fxEnd) : ObjSlider(fx, fy, fxEnd, DefaultKnob, DefaultBar) {}

// Travel in screen pixels: with a layout left of 100, a width of 800, fx 0.2 and fxEnd 0.6, m_minX
// is 260, m_maxX is 580 and m_range is 320.
ObjSlider::ObjSlider(float fx, float fy, float fxEnd, const char* knob, const char* bar)
    : m_knob(fx, fy, knob), m_bar(fx + 0.01f, fy + 0.02f, bar)
{
    m_minX = f32(game.m_layoutLeft) + fx * f32(game.m_layoutWidth);
    m_maxX = f32(game.m_layoutLeft) + fxEnd * f32(game.m_layoutWidth);
    m_range = m_maxX - m_minX;
}

// Dragging starts only on a press over the bar or the knob. A release anywhere ends it, and
// m_unclicked keeps this frame's release for the caller.
void ObjSlider::input()
{
    const core::vector2d<s32> p = cursor();
    const bool pressed = selectorPressed();
    if (pressed && (m_bar.contains(p) || m_knob.contains(p)))
        m_dragging = true;
    m_unclicked = selectorReleased();
    if (m_unclicked)
        m_dragging = false;
}

// The knob is centred on the cursor, then its left edge is clamped, so at the far end the knob
// reaches past m_maxX by its width. Continuing the example above, a knob at 420 gives (420 - 260)
// / 320 = 0.5.
void ObjSlider::followCursor()
{
    m_knob.setX(cursor().X - m_knob.m_width / 2);
    if (f32(m_knob.m_x) > m_maxX)
        m_knob.setX(s32(m_maxX));
    else if (f32(m_knob.m_x) < m_minX)
        m_knob.setX(s32(m_minX));
    // A slider with no travel stands at 0.
    m_percent = m_range > 0.f ? (f32(m_knob.m_x) - m_minX) / m_range : 0.f;
}

void ObjSlider::update()
{
    input();
    if (m_dragging)
        followCursor();
}

void ObjSlider::draw()
{
    m_bar.drawBkg();
    m_knob.drawBkg();
}

// Sets the value and moves the knob together.
void ObjSlider::setNewVals(float value)
{
    m_percent = value;
    m_knob.setX(s32(value * m_range + m_minX));
}

// Moves the knob only; m_percent stays as it is. A negative offset or minimum counts as 0, and the
// sum is cut to whole pixels.
void ObjSlider::placeKnobAt(float value)
{
    const f32 offset = value * m_range;
    m_knob.setX(s32(u32(offset > 0.f ? offset : 0.f) + u32(m_minX > 0.f ? m_minX : 0.f)));
}

// ---------------------------------------------------------------- resolution slider

ResolutionSlider::ResolutionSlider(float fx, float fy, float fxEnd)
    : ResolutionSlider(fx, fy, fxEnd, game.getDevice() ? game.getDevice()->getVideoModeList() : nullptr)
{
}

// The text box is placed once, from where the knob stands now. If the current screen size is not
// in the mode list, the value stays 0 and the knob stays at fx.
ResolutionSlider::ResolutionSlider(float fx, float fy, float fxEnd, video::IVideoModeList* modes)
    : ObjSlider(fx, fy, fxEnd)
{
    m_percent = 0.f;
    if (IrrlichtDevice* device = game.getDevice()) {
        gui::IGUIEnvironment* gui = device->getGUIEnvironment();
        m_font = guardedfont::getFont(gui, "Content/Font/Resolutions.xml", device->getLogger());
        if (!m_font && gui->getSkin())
            m_font = gui->getSkin()->getFont();
    }
    m_modeList = modes;
    m_width = m_startWidth = u32(game.m_screenWidth);
    m_height = m_startHeight = u32(game.m_screenHeight);
    const core::recti& k = m_knob.m_rect;
    m_textRect = core::recti(k.UpperLeftCorner.X - 171, k.UpperLeftCorner.Y - 6, k.LowerRightCorner.X - 39,
                             k.LowerRightCorner.Y + 6);
    const s32 index = startIndex(m_modeList, core::dimension2du(m_startWidth, m_startHeight));
    if (index < 0)
        return;
    m_percent = valueOfIndex(index);
    placeKnobAt(m_percent);
}

bool ResolutionSlider::acceptsDepth(s32 depth) { return depth == 32 || depth == 24; }

// Entry 0 is taken on its size alone; any later entry also needs an accepted depth. Gives -1 with
// no list, an empty list or no match.
s32 ResolutionSlider::startIndex(video::IVideoModeList* modes, const core::dimension2du& size)
{
    const s32 n = modes ? modes->getVideoModeCount() : 0;
    if (n <= 0)
        return -1;
    if (modes->getVideoModeResolution(0) == size)
        return 0;
    for (s32 i = 0; i < n; ++i)
        if (modes->getVideoModeResolution(i) == size && acceptsDepth(modes->getVideoModeDepth(i)))
            return i;
    return -1;
}

// With 10 modes, 0.5 scales to 4.5 and gives index 4. If mode 4's depth is not accepted, the
// search moves up to the first accepted one, and the last entry is taken whatever its depth.
s32 ResolutionSlider::snapIndex(video::IVideoModeList* modes, float value)
{
    const s32 n = modes ? modes->getVideoModeCount() : 0;
    if (n <= 0)
        return -1;
    const f32 scaled = value * f32(n - 1);
    s32 index = s32(u32(scaled > 0.f ? scaled : 0.f));
    if (index >= n)
        index = n - 1;
    while (index < n - 1 && !acceptsDepth(modes->getVideoModeDepth(index)))
        ++index;
    // Another entry of the first mode's size stands for the first mode.
    if (modes->getVideoModeResolution(index) == modes->getVideoModeResolution(0))
        index = 0;
    return index;
}

s32 ResolutionSlider::modeCount() const { return m_modeList ? m_modeList->getVideoModeCount() : 0; }

// The inverse of the scaling in snapIndex: index 5 of 11 modes gives 0.5. With one mode or none it
// gives 0.
float ResolutionSlider::valueOfIndex(s32 index) const
{
    const s32 n = modeCount();
    return n > 1 ? f32(index) / f32(n - 1) : 0.f;
}

// The shown size changes only while dragging and only when a mode was found. The value is then set
// back to the mode's own place, so it follows the mode and not the cursor.
void ResolutionSlider::update()
{
    input();
    if (!m_dragging)
        return;
    followCursor();
    const s32 index = snapIndex(m_modeList, m_percent);
    if (index < 0)
        return;
    const core::dimension2du size = m_modeList->getVideoModeResolution(index);
    m_width = size.Width;
    m_height = size.Height;
    // While dragging, the knob stands on the chosen mode.
    m_percent = valueOfIndex(index);
    placeKnobAt(m_percent);
}

void ResolutionSlider::draw()
{
    ObjSlider::draw();
    if (!m_font)
        return;
    // swprintf cuts the text to the buffer's 48 wide characters.
    wchar_t text[48];
    std::swprintf(text, sizeof text / sizeof text[0], L"%u X %u", m_width, m_height);
    m_font->draw(text, m_textRect, video::SColor(255, 255, 255, 255), false, false, nullptr);
}

// ---------------------------------------------------------------- shadow-map size

ShadowOpChoice::ShadowOpChoice(float fx, float fy, const core::stringc& folder, const char* name)
    : m_picture(fx, fy, (folder + name + "B.png").c_str(), (folder + name + ".png").c_str(),
                (folder + name + "S.png").c_str())
{
}

namespace {
const char* const TitleFolder = "Content/Screens/Buttons/Title/";
const char* const InGameFolder = "Content/Screens/Buttons/inGameOptions/";
}

Screen_ShadowOp::Screen_ShadowOp(float fx, float fy) : Screen_ShadowOp(TitleFolder, fx, fy) {}

Screen_ShadowOp::Screen_ShadowOp(float fx, float fy, bool) : Screen_ShadowOp(InGameFolder, fx, fy) {}

// Each choice loads folder + name + "B.png", ".png" and "S.png" as its first, second and third
// pictures, which draw shows when the choice is idle, hovered or selected.
Screen_ShadowOp::Screen_ShadowOp(const char* folder, float fx, float fy)
    : m_label(fx, fy, (core::stringc(folder) + "ShadowQualityB.png").c_str()),
      m_low(fx + 0.225f, fy, folder, "Low"), m_medium(fx + 0.18f, fy, folder, "Med"),
      m_high(fx + 0.15f, fy + 0.002f, folder, "Hi")
{
}

// Marks just the given choice as selected; every other choice is cleared.
void Screen_ShadowOp::select(ShadowOpChoice* only)
{
    for (ShadowOpChoice* c : {&m_low, &m_medium, &m_high})
        c->m_selected = c == only;
}

// Hover is worked out again for every choice each frame. A press over a choice sets the value to
// 512, 1024 or 2048. Where pictures overlap, the later choice in low, medium, high order wins.
void Screen_ShadowOp::update()
{
    const core::vector2d<s32> p = cursor();
    const bool pressed = selectorPressed();
    struct {
        ShadowOpChoice* choice;
        int size;
    } choices[] = {{&m_low, 512}, {&m_medium, 1024}, {&m_high, 2048}};
    for (auto& c : choices) {
        c.choice->m_hovered = c.choice->m_picture.contains(p);
        if (c.choice->m_hovered && pressed) {
            m_value = c.size;
            select(c.choice);
        }
    }
}

void Screen_ShadowOp::draw() const
{
    m_label.drawBkg();
    for (const ShadowOpChoice* c : {&m_low, &m_medium, &m_high}) {
        if (c->m_selected)
            c->m_picture.drawPic();
        else if (c->m_hovered)
            c->m_picture.drawImg();
        else
            c->m_picture.drawBkg();
    }
}

// Any value other than 512, 1024 or 2048 is stored but leaves the previous selection shown.
void Screen_ShadowOp::updateVals(int value)
{
    m_value = value;
    if (value == 512)
        select(&m_low);
    else if (value == 1024)
        select(&m_medium);
    else if (value == 2048)
        select(&m_high);
}
