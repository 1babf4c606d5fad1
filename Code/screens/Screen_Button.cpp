/*
 * Buttons made from three textures, or from three picture files. Each is placed by layout
 * fractions and scaled from its normal picture's size to the screen height. handleInput tests the
 * cursor against the placed rectangle and reports a release over it. draw paints the normal
 * picture, then the hover and selected overlays, all stretched to that rectangle.
 */
#include "screens/Screen_Button.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "screens/ScreenDraw.h"

using namespace irr;
using screens::loadPicture;

Screen_Button::Screen_Button(float fx, float fy, video::ITexture* normal, video::ITexture* hover,
                             video::ITexture* selected)
    : m_normalPicture(normal), m_hoverPicture(hover), m_selectedPicture(selected)
{
    place(fx, fy);
}

Screen_Button::Screen_Button(float fx, float fy, const char* normalFile, const char* hoverFile,
                             const char* selectedFile)
    : m_normalPicture(loadPicture(normalFile)), m_hoverPicture(loadPicture(hoverFile)),
      m_selectedPicture(selectedFile ? loadPicture(selectedFile) : nullptr)
{
    place(fx, fy);
}

void Screen_Button::place(float fx, float fy)
{
    const u32 h = u32(game.m_screenHeight);
    m_x = screens::layoutX(fx);
    m_y = screens::layoutY(fy);
    // A missing picture makes a button of no size: nothing drawn, nothing hit.
    core::dimension2du size = m_normalPicture ? m_normalPicture->getOriginalSize() : core::dimension2du(0, 0);
    // The size is scaled by the screen height over 1200, so a 300 by 100 picture on a
    // 900-pixel-high screen becomes 225 by 75.
    m_width = s32(f32(h * size.Width) / 1200.0f);
    m_height = s32(f32(h * size.Height) / 1200.0f);
    // m_offsetY shifts only the drawing; this hit rectangle stays at the placed position.
    m_rect = core::recti(m_x, m_y, m_x + m_width, m_y + m_height);
}

bool Screen_Button::handleInput()
{
    if (!game.m_inputManager || !m_normalPicture)
        return false;
    core::vector2d<int> p = game.m_inputManager->getCursorPosition();
    // Both edges are inclusive, so a 225-wide button at x = 100 accepts any cursor x from 100 to
    // 325.
    if (p.X >= m_rect.UpperLeftCorner.X && p.X <= m_rect.LowerRightCorner.X && p.Y >= m_rect.UpperLeftCorner.Y &&
        p.Y <= m_rect.LowerRightCorner.Y) {
        m_hovered = true;
        // A release clears the hover, marks the hover sound as played so it does not follow the
        // click, and takes the focus. Only setFocus gives the focus up again.
        if (game.m_inputManager->guiSelectorReleased()) {
            m_hovered = false;
            m_hoverSoundPlayed = true;
            m_focus = true;
            screens::playSound(SOUND_SHORT_CLICK);
            return true;
        }
        return false;
    }
    m_hovered = false;
    return false;
}

void Screen_Button::draw()
{
    if (!m_normalPicture)
        return;
    // The offset is truncated to whole pixels.
    const s32 oy = s32(m_offsetY);
    const core::recti dest(m_x, m_y + oy, m_x + m_width, m_y + m_height + oy);
    screens::drawPictureOpaque(m_normalPicture, dest);
    if (m_hovered) {
        if (!m_hoverSoundPlayed) {
            screens::playSound(SOUND_HOVER);
            m_hoverSoundPlayed = true;
        }
        // The normal picture's size is the source for all three.
        drawOver(m_hoverPicture, dest);
    }
    // The selected overlay goes over the hover overlay when both apply.
    if (m_focus && m_selectedPicture)
        drawOver(m_selectedPicture, dest);
}

void Screen_Button::drawOver(video::ITexture* picture, const core::recti& dest)
{
    IrrlichtDevice* device = game.getDevice();
    if (!device || !picture)
        return;
    // The source rectangle comes from the normal picture, so hover and selected pictures of
    // another size get cropped or only partly used. The final true blends with the picture's alpha
    // channel.
    const core::dimension2du size = m_normalPicture->getOriginalSize();
    device->getVideoDriver()->draw2DImage(picture, dest, core::recti(0, 0, s32(size.Width), s32(size.Height)),
                                          nullptr, nullptr, true);
}
