#pragma once
#include "physics/ContactTargets.h"

#include <irrlicht.h>

// How suspicious the player has made itself in the current level (0..100; at 100
// the level is lost), the value the meter shows, and the flag the game screen
// uses to splash ink after a rise. One per player body, made and deleted by it.
class Suspicion : public ISuspicionMeter {
public:
    // The level; brought back into 0..100 by every update.
    irr::f32 m_level;
    // What the bar shows; follows the level slowly.
    irr::f32 m_shown;
    // Set by every positive increase; the game screen clears it.
    bool m_raised;
    // Belongs to the driver's texture cache.
    irr::video::ITexture* m_meterTexture;

    Suspicion();

    // Adds the amount as it is (negative lowers); the shown value jumps to the
    // level from before the increase.
    ISuspicionMeter* increase(float amount) override;
    // Once per animation step of the body: clamps, moves the shown value one small
    // step toward the level, and hands the level to the music.
    void update();
    // The bar and its picture at the top left (nothing in the end scene).
    void draw();

    // The current player's meter, or null between levels.
    static Suspicion* ofPlayer();

    // The meter's rectangles for a screen height, a shown value and the picture's size.
    struct Layout {
        irr::core::recti bar;
        irr::core::recti fill;
        irr::core::recti picture;
    };
    static Layout layout(irr::s32 screenHeight, irr::f32 shown, const irr::core::dimension2du& pictureSize);
};
