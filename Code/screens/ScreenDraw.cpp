/*
 * Wraps the video driver, the sound manager and the input managers, all reached through the global
 * game. The driver is fetched again on every call, so a missing device turns each helper into a
 * no-op.
 */
#include "screens/ScreenDraw.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"

using namespace irr;

namespace screens {

namespace {
video::IVideoDriver* driver()
{
    IrrlichtDevice* device = game.getDevice();
    return device ? device->getVideoDriver() : nullptr;
}
}

video::ITexture* loadPicture(const char* file)
{
    video::IVideoDriver* d = driver();
    return (d && file) ? d->getTexture(file) : nullptr;
}

s32 layoutX(float fx) { return s32(f32(game.m_layoutLeft) + f32(game.m_layoutWidth) * fx); }

s32 layoutY(float fy) { return s32(f32(game.m_screenHeight) * fy); }

core::dimension2du sizeOf(video::ITexture* picture)
{
    return picture ? picture->getOriginalSize() : core::dimension2du(0, 0);
}

void drawPicture(video::ITexture* picture, const core::recti& dest, int alpha)
{
    video::IVideoDriver* d = driver();
    if (!d || !picture)
        return;
    const core::dimension2du size = picture->getOriginalSize();
    // Only the low byte of alpha is used, so 256 draws fully transparent and -1 fully opaque.
    const video::SColor c(u32(alpha) & 0xff, 255, 255, 255);
    const video::SColor corners[4] = {c, c, c, c};
    // The whole picture is scaled into dest with no clip rectangle, and its alpha channel is
    // honoured.
    d->draw2DImage(picture, dest, core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, corners, true);
}

void drawPictureOpaque(video::ITexture* picture, const core::recti& dest)
{
    video::IVideoDriver* d = driver();
    if (!d || !picture)
        return;
    const core::dimension2du size = picture->getOriginalSize();
    d->draw2DImage(picture, dest, core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr, true);
}

void fillRect(const core::recti& rect, video::SColor colour)
{
    if (video::IVideoDriver* d = driver())
        d->draw2DRectangle(colour, rect);
}

void playSound(eSound id)
{
    // The enum value is passed on as the event number.
    if (game.m_soundManager)
        game.m_soundManager->playEvent(int(id));
}

bool skipSeen()
{
    // The gamepad is checked only for player one.
    return (game.m_inputManager && game.m_inputManager->onSkipContent()) ||
           (game.m_gamepadManager && game.m_gamepadManager->onButtonDown(BUTTON_MODE, PLAYER_ONE));
}

}
