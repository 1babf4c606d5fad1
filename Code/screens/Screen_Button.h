#pragma once
#include <irrlicht.h>

// A clickable 2D picture placed by fractions of the 4:3 layout band and sized for
// a 1200-pixel-high screen. Shows a hover picture while the pointer rests on it
// and an optional selected picture while it has the focus.
class Screen_Button {
public:
    Screen_Button(float fx, float fy, irr::video::ITexture* normal, irr::video::ITexture* hover,
                  irr::video::ITexture* selected);
    Screen_Button(float fx, float fy, const char* normalFile, const char* hoverFile, const char* selectedFile);
    virtual ~Screen_Button() = default;

    void setFocus(bool focus) { m_focus = focus; }
    // True when the left button was released over the button in this frame.
    bool handleInput();
    void draw();

    irr::s32 m_x = 0, m_y = 0;
    irr::f32 m_offsetY = 0.f;
    irr::s32 m_width = 0, m_height = 0;
    irr::core::recti m_rect;
    bool m_focus = false;
    bool m_hovered = false;
    bool m_hoverSoundPlayed = false;
    irr::video::ITexture* m_normalPicture = nullptr;
    irr::video::ITexture* m_hoverPicture = nullptr;
    irr::video::ITexture* m_selectedPicture = nullptr;

private:
    void place(float fx, float fy);
    void drawOver(irr::video::ITexture* picture, const irr::core::recti& dest);
};
