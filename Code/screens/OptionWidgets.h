#pragma once
#include <irrlicht.h>

// The small 2D controls of the option screens (the title menu's options view and
// the pause notebook's options page). They keep no settings of their own: the
// owner copies the configuration in when its view opens, reads the values back
// when it closes, and calls update once per frame and draw in its draw.
//
// Placement: (fx, fy) puts the left edge at layout left + fx * layout width and
// the top at fy * screen height; pictures are authored for a 1200-high screen.

// One place on the screen with up to three pictures of the first one's size:
// the normal look, a highlighted look and a selected look.
class Obj2dInfo {
public:
    Obj2dInfo(float fx, float fy, const char* first);
    Obj2dInfo(float fx, float fy, const char* first, const char* second);
    Obj2dInfo(float fx, float fy, const char* first, const char* second, const char* third);

    void drawBkg() const;
    void drawImg() const;
    void drawPic() const;

    // Moves the left edge; the hit rectangle follows.
    void setX(irr::s32 x);
    // Edges included.
    bool contains(const irr::core::vector2d<irr::s32>& p) const;

    irr::s32 m_x = 0;
    irr::s32 m_y = 0;
    irr::s32 m_width = 0;
    irr::s32 m_height = 0;
    irr::core::recti m_rect;
    irr::video::ITexture* m_imgTexture = nullptr;
    irr::video::ITexture* m_picTexture = nullptr;
    irr::video::ITexture* m_bkgTexture = nullptr;

private:
    void place(float fx, float fy);
    void drawInto(irr::video::ITexture* picture) const;
};

// A labelled box that toggles when clicked and shows a marker while it is on.
class ObjCheck {
public:
    ObjCheck(float fx, float fy, const char* normal, const char* highlighted);
    ObjCheck(float fx, float fy, float dx, float dy, const char* normal, const char* highlighted);
    ObjCheck(float fx, float fy, float dx, float dy, const char* normal, const char* highlighted,
             const char* marker);

    void update();
    void draw() const;
    void setIsChecked(bool checked);
    bool getIsChecked() const { return m_checked; }
    // The box, as of its last update, differs from the value the owner last set.
    bool hasChanged() const { return m_setValue != m_lastValue; }

    Obj2dInfo m_box;
    Obj2dInfo m_marker;
    bool m_hovered = false;
    bool m_checked = false;
    bool m_setValue = false;
    bool m_lastValue = false;

    static const char* const DefaultMarker;
};

// A knob dragged along a bar: 0 with the knob's left edge at the left end of its
// travel, 1 at the right end.
class ObjSlider {
public:
    ObjSlider(float fx, float fy, float fxEnd);
    ObjSlider(float fx, float fy, float fxEnd, const char* knob, const char* bar);
    virtual ~ObjSlider() = default;

    // A press on the bar or the knob starts a drag; a release anywhere ends it.
    virtual void input();
    virtual void update();
    virtual void draw();

    float getPercent() const { return m_percent; }
    // Puts the knob where the value says; the value is not clamped.
    void setNewVals(float value);
    // True in every frame in which the selector was released, wherever the
    // press began: the owner sounds the volume on it.
    bool didUnclick() const { return m_unclicked; }

    Obj2dInfo m_knob;
    Obj2dInfo m_bar;
    float m_minX = 0.f;
    float m_maxX = 0.f;
    float m_range = 0.f;
    bool m_dragging = false;
    float m_percent = 0.f;
    bool m_unclicked = false;

    static const char* const DefaultKnob;
    static const char* const DefaultBar;

protected:
    // The knob follows the cursor's x, kept within the travel; the value follows.
    void followCursor();
    // The knob's left edge for a value: truncations of value * range and of the left end, added.
    void placeKnobAt(float value);
};

// A slider over the display's video modes. It snaps to a true-colour mode and
// writes the chosen size beside itself. With no modes listed (Xvfb, or an X
// server without the mode extension) the chosen size stays the window size.
class ResolutionSlider : public ObjSlider {
public:
    // Over the device's mode list.
    ResolutionSlider(float fx, float fy, float fxEnd);
    // Over the given list (may be null: no modes).
    ResolutionSlider(float fx, float fy, float fxEnd, irr::video::IVideoModeList* modes);

    void update() override;
    void draw() override;

    // The depths a mode may have to be chosen: the desktop's true colour (24 on
    // X11, which lists every mode at the desktop's depth) or 32.
    static bool acceptsDepth(irr::s32 depth);
    // The mode the slider starts on for a window size, or -1 when the size is not listed.
    static irr::s32 startIndex(irr::video::IVideoModeList* modes, const irr::core::dimension2du& size);
    // The mode a value (0..1 over the list) snaps to, or -1 for an empty list.
    static irr::s32 snapIndex(irr::video::IVideoModeList* modes, float value);

    irr::gui::IGUIFont* m_font = nullptr;
    irr::video::IVideoModeList* m_modeList = nullptr;
    irr::u32 m_width = 0;
    irr::u32 m_height = 0;
    irr::u32 m_startWidth = 0;
    irr::u32 m_startHeight = 0;
    irr::core::recti m_textRect;

private:
    irr::s32 modeCount() const;
    float valueOfIndex(irr::s32 index) const;
};

// One of the three shadow-map sizes.
struct ShadowOpChoice {
    ShadowOpChoice(float fx, float fy, const irr::core::stringc& folder, const char* name);
    bool m_hovered = false;
    bool m_selected = false;
    Obj2dInfo m_picture;
};

// A labelled three-way choice of the shadow-map size: 512, 1024 or 2048.
class Screen_ShadowOp {
public:
    // The title menu's pictures.
    Screen_ShadowOp(float fx, float fy);
    // The pause notebook's pictures; the flag changes nothing else.
    Screen_ShadowOp(float fx, float fy, bool inGame);

    void update();
    void draw() const;
    // 512, 1024 and 2048 select their choice alone; any other value keeps the selections.
    void updateVals(int value);
    int end() const { return m_value; }

    Obj2dInfo m_label;
    ShadowOpChoice m_low;
    ShadowOpChoice m_medium;
    ShadowOpChoice m_high;
    int m_value = 0;

private:
    Screen_ShadowOp(const char* folder, float fx, float fy);
    void select(ShadowOpChoice* only);
};
