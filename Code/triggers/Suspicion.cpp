/*
 * Tracks the player's suspicion level and the bar value that trails it, feeds the level to the
 * music, and draws the meter. increase moves the level and resets the bar to the old level. update
 * clamps both values to 0..100 and nudges the bar. draw lays the meter out scaled to the screen
 * height, except in the end scene.
 */
#include "triggers/Suspicion.h"

#include "levels/LevelManager.h"
#include "physics/ITideBodyNode.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"

using namespace irr;

static const char* const MeterPicture = "Content/Screens/Objects/MurderMeter.png";
static const char* const EndScenePath = "Content/Levels/L5End.irr";

// Without a device or driver the texture stays null, and draw then shows the bars without the
// picture.
Suspicion::Suspicion() : m_level(0.f), m_shown(0.f), m_raised(false), m_meterTexture(nullptr)
{
    IrrlichtDevice* device = game.getDevice();
    if (device && device->getVideoDriver())
        m_meterTexture = device->getVideoDriver()->getTexture(MeterPicture);
}

Suspicion* Suspicion::ofPlayer()
{
    // This is null without a player, or when the player's meter is not a Suspicion.
    return game.m_player ? dynamic_cast<Suspicion*>(game.m_player->getSuspicion()) : nullptr;
}

ISuspicionMeter* Suspicion::increase(float amount)
{
    // Resetting the bar to the old level makes it animate from there toward the new level.
    m_shown = m_level;
    m_level += amount;
    // Decreases change the level but do not set the flag.
    if (amount > 0.f)
        m_raised = true;
    return this;
}

static f32 clampLevel(f32 v)
{
    if (v < 0.f)
        return 0.f;
    if (v >= 100.f)
        return 100.f;
    return v;
}

void Suspicion::update()
{
    m_level = clampLevel(m_level);
    m_shown = clampLevel(m_shown);
    // Per call, not per second: the bar creeps up and falls a thousand times faster.
    if (m_level > m_shown)
        m_shown += 0.000001f;
    else if (m_shown > m_level)
        m_shown -= 0.001f;
    // The clamped level goes to the music, so the music parameter stays within 0..100.
    if (game.m_soundManager)
        game.m_soundManager->setMusicParameter(m_level);
}

// The end scene has no meter.
static bool isEndScene(const core::stringc& level) { return level.equals_ignore_case(EndScenePath); }

// All sizes are scaled by h/768 with integer division. At h=768 the bar spans 73..273 by 81..115.
// A shown value of 50 gives factor 2 and a fill 100 wide, from 73 to 173.
Suspicion::Layout Suspicion::layout(s32 h, f32 shown, const core::dimension2du& pictureSize)
{
    Layout l;
    s32 barWidth = 200 * h / 768;
    s32 left = 48 * h / 768 + 25;
    s32 top = 56 * h / 768 + 25;
    s32 bottom = top + 34 * h / 768;
    l.bar = core::recti(left, top, left + barWidth, bottom);
    f32 factor = f32(barWidth) / 100.f;
    s32 fill = s32(shown * factor);
    l.fill = core::recti(left, top, left + fill, bottom);
    l.picture = core::recti(25, 25, 25 + s32(pictureSize.Width) * h / 768, 25 + s32(pictureSize.Height) * h / 768);
    return l;
}

void Suspicion::draw()
{
    IrrlichtDevice* device = game.getDevice();
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!driver)
        return;
    // The comparison ignores case, so any case of the end-scene path hides the meter.
    if (game.m_levelManager && isEndScene(game.m_levelManager->m_currentLevel))
        return;
    // A zero size, when there is no texture, keeps the layout valid; the picture rectangle then
    // collapses to the point (25, 25).
    core::dimension2du size = m_meterTexture ? m_meterTexture->getOriginalSize() : core::dimension2du(0, 0);
    Layout l = layout(game.m_screenHeight, m_shown, size);
    // The translucent white bar is drawn first, so the black fill covers its left part.
    driver->draw2DRectangle(video::SColor(200, 255, 255, 255), l.bar);
    driver->draw2DRectangle(video::SColor(255, 0, 0, 0), l.fill);
    if (m_meterTexture)
        driver->draw2DImage(m_meterTexture, l.picture, core::recti(0, 0, s32(size.Width), s32(size.Height)), 0, 0,
                            true);
}
