#pragma once
#include "shell/SoundManager.h"

#include <irrlicht.h>

// Small drawing, sound and input helpers shared by the screens. Every one of them
// accepts a missing picture or device and then does nothing.
namespace screens {

irr::video::ITexture* loadPicture(const char* file);
// The window x of a fraction of the 4:3 layout band and the window y of a fraction
// of the screen height, computed in single precision and truncated.
irr::s32 layoutX(float fx);
irr::s32 layoutY(float fy);
irr::core::dimension2du sizeOf(irr::video::ITexture* picture);
// The whole picture into dest, all four corners white with the given alpha (low byte).
void drawPicture(irr::video::ITexture* picture, const irr::core::recti& dest, int alpha);
// The whole picture into dest at full opacity.
void drawPictureOpaque(irr::video::ITexture* picture, const irr::core::recti& dest);
void fillRect(const irr::core::recti& rect, irr::video::SColor colour);
void playSound(eSound id);
// The skip input: Escape released or a left press, or the gamepad's confirm button.
bool skipSeen();

}
