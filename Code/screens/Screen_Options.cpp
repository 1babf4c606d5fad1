/*
 * Runs the title menu's options page on the in-memory settings attributes. start loads the widgets
 * from the settings, update applies volume, mute and camera inversion every frame, end writes the
 * remaining choices back and raises the restart request when window mode or size changed, and draw
 * paints the widgets with the version text. Every access to the settings goes through settings(),
 * which yields null without a configuration; start then stops after the base call and end does
 * nothing.
 */
#include "screens/Screen_Options.h"
#include "physics/CameraManager.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"

using namespace irr;

const wchar_t* const TIDE_VERSION = L"v1.5.3";

namespace {

const char* const Title = "Content/Screens/Buttons/Title/";

// Joins the button folder and a file name into one path.
core::stringc picture(const char* name) { return core::stringc(Title) + name; }

io::IAttributes* settings() { return game.m_config ? game.m_config->m_attributes : nullptr; }

}

// The widgets are made in this order; the resolution slider takes the window
// size of this moment (the menu's loading) as its start.
Screen_Options::Screen_Options(const core::vector3df& cameraPosition, const core::vector3df& cameraTarget)
    : ScreenState(cameraPosition, cameraTarget), m_volumeSlider(0.55f, 0.62f, 0.782f),
      m_resolutionSlider(0.54f, 0.805f, 0.772f),
      // A little above the window size slider: at 0.765 the row sat on the size it writes.
      m_fullscreenCheck(0.295f, 0.745f, picture("FullScreenB.png").c_str(), picture("FullScreen.png").c_str()),
      m_muteCheck(0.53f, 0.745f, 0.008f, 0.008f, picture("MuteAllB.png").c_str(), picture("MuteAll.png").c_str()),
      m_noShadowsCheck(0.44f, 0.86f, 0.005f, 0.005f, picture("NoShadowsB.png").c_str(),
                       picture("NoShadows.png").c_str()),
      m_invertCheck(0.13f, 0.91f, -0.001f, 0.002f, picture("InvertCamA.png").c_str(),
                    picture("InvertCamB.png").c_str()),
      m_shadowQuality(0.125f, 0.8675f)
{
}

void Screen_Options::start(ScreenCamera* camera)
{
    // The base start runs first, and even without settings.
    ScreenState::start(camera);
    io::IAttributes* a = settings();
    if (!a)
        return;
    m_volumeSlider.setNewVals(a->getAttributeAsFloat("SFXVolume"));
    m_muteCheck.setIsChecked(a->getAttributeAsBool("DisableSound"));
    // The mode in force: full screen may have fallen back to a window. The file
    // keeps the player's wish until the box is changed.
    m_fullscreenCheck.setIsChecked(game.m_fullscreen);
    m_shadowQuality.updateVals(a->getAttributeAsInt("ShadowQuality"));
    m_noShadowsCheck.setIsChecked(a->getAttributeAsBool("DisableShadows"));
    m_invertCheck.setIsChecked(a->getAttributeAsBool("CamInvertedX"));
}

void Screen_Options::update()
{
    io::IAttributes* a = settings();
    m_volumeSlider.update();
    m_muteCheck.update();
    // Mute sends a volume of 0 without moving the slider, so unmuting brings back the slider's
    // level.
    const bool mute = m_muteCheck.getIsChecked();
    if (game.m_soundManager)
        game.m_soundManager->setSFXVolume(mute ? 0.f : m_volumeSlider.getPercent());
    // The mute choice is stored each frame, not only in end.
    if (a)
        a->setAttribute("DisableSound", mute);
    // The grab sound lets the player hear the volume just set.
    if (m_volumeSlider.didUnclick() && game.m_soundManager)
        game.m_soundManager->playEvent(int(SOUND_GRAB));
    m_fullscreenCheck.update();
    m_resolutionSlider.update();
    m_shadowQuality.update();
    m_noShadowsCheck.update();
    m_invertCheck.update();
    if (game.m_cameraManager)
        game.m_cameraManager->m_invertX = m_invertCheck.getIsChecked();
}

void Screen_Options::end()
{
    io::IAttributes* a = settings();
    if (!a)
        return;
    a->setAttribute("SFXVolume", m_volumeSlider.getPercent());
    if (m_fullscreenCheck.hasChanged()) {
        game.m_restartRequested = true;
        a->setAttribute("Fullscreen", m_fullscreenCheck.getIsChecked());
    }
    const ResolutionSlider& r = m_resolutionSlider;
    // Width and height are written together whenever either differs from the start.
    if (r.m_width != r.m_startWidth || r.m_height != r.m_startHeight) {
        game.m_restartRequested = true;
        a->setAttribute("ScreenWidth", s32(r.m_width));
        a->setAttribute("ScreenHeight", s32(r.m_height));
    }
    // Shadow size and the other two boxes are written on every exit, changed or not.
    a->setAttribute("ShadowQuality", m_shadowQuality.end());
    a->setAttribute("DisableShadows", m_noShadowsCheck.getIsChecked());
    a->setAttribute("CamInvertedX", m_invertCheck.getIsChecked());
}

void Screen_Options::draw()
{
    m_volumeSlider.draw();
    m_resolutionSlider.draw();
    m_fullscreenCheck.draw();
    m_muteCheck.draw();
    m_shadowQuality.draw();
    m_noShadowsCheck.draw();
    m_invertCheck.draw();
    IrrlichtDevice* device = game.getDevice();
    gui::IGUISkin* skin = device ? device->getGUIEnvironment()->getSkin() : nullptr;
    if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
        // The text sits in a 100 by 25 pixel box 10 pixels from the left and 50 above the bottom:
        // at 720 pixels high it spans 670 to 695.
        const s32 h = game.m_screenHeight;
        font->draw(TIDE_VERSION, core::recti(10, h - 50, 110, h - 25), video::SColor(255, 255, 255, 255), false,
                   false, nullptr);
    }
}
