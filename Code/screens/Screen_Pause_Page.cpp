/*
 * Builds, updates, draws and stores the notebook's right-hand pages. Each page holds its picture
 * through hold, scales it to the screen height and places it by its kind. To-do pages fetch the
 * mission-complete picture in update once m_complete is set, and the story page swaps its picture
 * in changeScreen. The options page owns a set of widgets: update pushes them to the sound volume
 * each frame, getConfigSettions fills them from the configuration, and save writes them back to
 * the configuration and the shadow lights.
 */
#include "screens/Screen_Pause_Page.h"
#include "screens/OptionWidgets.h"
#include "screens/ScreenDraw.h"
#include "screens/Screen_Button.h"
#include "physics/CameraManager.h"
#include "render/EffectHandler.h"
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"

using namespace irr;

const char* const Screen_Pause_Page::MissionCompletePicture =
    "Content/Screens/Backgrounds/PausePages/MissionComplete.png";

namespace {
const char* const OptionsFolder = "Content/Screens/Buttons/inGameOptions/";

core::stringc optionPicture(const char* name) { return core::stringc(OptionsFolder) + name; }

// Null when the game has no configuration; save and getConfigSettions then do nothing.
io::IAttributes* settings() { return game.m_config ? game.m_config->m_attributes : nullptr; }

// A level change removes from the driver every texture that came after the first
// level and nobody else holds: a page keeps its own hold on the pictures it
// fetches later (story, mission complete), and lets go of the one it replaces.
void hold(video::ITexture*& slot, video::ITexture* picture)
{
    // Grabbing the new picture before dropping the old one keeps a texture alive when the same one
    // is passed again; passing null only lets go.
    if (picture)
        picture->grab();
    if (slot)
        slot->drop();
    slot = picture;
}
}

const char* Screen_Pause_Page::storyPicture(eLevels level)
{
    // The three dining levels share one story; any other level, the finale included, gets null.
    switch (level) {
    case LEVEL_TUTORIAL:
        return "Content/Screens/Backgrounds/PausePages/ParentsRoomStory.png";
    case LEVEL_KITCHEN:
        return "Content/Screens/Backgrounds/PausePages/KitchenStory.png";
    case LEVEL_LIVING_ROOM:
        return "Content/Screens/Backgrounds/PausePages/LivingRoomStory.png";
    case LEVEL_KIDS_ROOM:
        return "Content/Screens/Backgrounds/PausePages/KidsRoomStory.png";
    case LEVEL_DINING:
    case LEVEL_DINING_SAVED:
    case LEVEL_DINING_SAVED_2:
        return "Content/Screens/Backgrounds/PausePages/DiningRoomStory.png";
    default:
        return nullptr;
    }
}

Screen_Pause_Page::Screen_Pause_Page(const char* pictureFile, ePausePage kind) : m_kind(kind)
{
    hold(m_picture, screens::loadPicture(pictureFile));
    const u32 h = u32(game.m_screenHeight);
    const bool map = kind == PAGE_MAP;
    // The map page sits a little right of and below the others: its left edge at 52.75% of the
    // layout width and its top at 20.5% of the screen height, against 50% and 18%.
    m_x = game.m_layoutLeft + s32(f32(game.m_layoutWidth) * (map ? 0.5275f : 0.5f));
    m_y = s32(f32(h) * (map ? 0.205f : 0.18f));
    // A missing picture makes a page of no size: nothing is drawn for it.
    const core::dimension2du size = screens::sizeOf(m_picture);
    // Pictures are sized for a 1200-pixel-high screen: an 800x600 picture on a 900-pixel-high
    // screen becomes 900*800/1200 = 600 by 450. The product is taken before the division, in
    // unsigned arithmetic.
    m_width = s32(h * size.Width / 1200u);
    m_height = s32(h * size.Height / 1200u);
    // The story page is trimmed by 40 by 30 pixels only when a picture was loaded, so a missing
    // picture keeps its zero size.
    if (kind == PAGE_STORY && m_picture) {
        m_width -= 40;
        m_height -= 30;
    }
    if (kind != PAGE_OPTIONS)
        return;

    // Only the options page builds widgets; every other page keeps them null, which the
    // destructor's deletes accept.
    m_controlsButton = new Screen_Button(0.6f, 0.7f, "Content/Screens/Buttons/Pause/ControlsBLK.png",
                                         "Content/Screens/Buttons/Pause/ControlsRED.png",
                                         "Content/Screens/Buttons/Pause/ControlsMO.png");
    m_controlsPicture = screens::loadPicture("Content/Screens/Backgrounds/Controls1600.jpg");
    m_continueButton = new Screen_Button(0.225f, 0.9f, "Content/Screens/Objects/ContinueBLK.png",
                                         "Content/Screens/Objects/ContinueBLK.png",
                                         "Content/Screens/Objects/ContinueBLK.png");
    m_volumeLabel = new Obj2dInfo(0.65f, 0.2f, optionPicture("VolumeB.png").c_str());
    m_gameVolumeLabel = new Obj2dInfo(0.65f, 0.25f, optionPicture("GameVolume.png").c_str());
    m_volumeSlider = new ObjSlider(0.55f, 0.3f, 0.7875f, optionPicture("PauseOptionSlider.png").c_str(),
                                   optionPicture("Bar.png").c_str());
    const core::stringc marker = optionPicture("PauseOptionMarker.png");
    m_muteCheck = new ObjCheck(0.6015f, 0.487f, 0.009f, 0.005f, optionPicture("MuteAllB.png").c_str(),
                               optionPicture("MuteAll.png").c_str(), marker.c_str());
    m_noShadowsCheck = new ObjCheck(0.6025f, 0.518f, 0.005f, 0.003f, optionPicture("NoShadowsB.png").c_str(),
                                    optionPicture("NoShadows.png").c_str(), marker.c_str());
    m_invertCheck = new ObjCheck(0.6025f, 0.559f, 0.002f, 0.001f, optionPicture("InvertCamA.png").c_str(),
                                 optionPicture("InvertCamB.png").c_str(), marker.c_str());
    m_shadowQuality = new Screen_ShadowOp(0.55f, 0.595f, true);
}

Screen_Pause_Page::~Screen_Pause_Page()
{
    delete m_controlsButton;
    delete m_continueButton;
    delete m_volumeLabel;
    delete m_gameVolumeLabel;
    delete m_volumeSlider;
    delete m_muteCheck;
    delete m_noShadowsCheck;
    delete m_invertCheck;
    delete m_shadowQuality;
    // Passing null lets go of both held pictures.
    hold(m_picture, nullptr);
    hold(m_completePicture, nullptr);
}

void Screen_Pause_Page::update()
{
    // The mission-complete picture is fetched on the first update after the mark is set and kept
    // from then on, even if the mark is cleared.
    if (m_complete && !m_completePicture)
        hold(m_completePicture, screens::loadPicture(MissionCompletePicture));
    if (m_kind != PAGE_OPTIONS)
        return;

    // The slider and mute box are updated before the volume is read, so this frame's drag or click
    // is heard at once.
    m_volumeSlider->update();
    m_muteCheck->update();
    // The volume follows the page at once; the configuration only when the notebook closes.
    if (game.m_soundManager)
        game.m_soundManager->setSFXVolume(m_muteCheck->getIsChecked() ? 0.f : m_volumeSlider->getPercent());
    // The grab sound plays only on the frame the slider is released.
    if (m_volumeSlider->didUnclick())
        screens::playSound(SOUND_GRAB);
    m_shadowQuality->update();
    m_noShadowsCheck->update();
    m_invertCheck->update();

    // While the controls picture is shown, the skip input closes it and the Controls button is not
    // polled; otherwise a click on that button opens it.
    if (m_controlsShown) {
        if (screens::skipSeen())
            m_controlsShown = false;
    } else if (m_controlsButton->handleInput()) {
        m_controlsShown = true;
    }
}

video::ITexture* Screen_Pause_Page::shownPicture() const
{
    return (m_complete && m_completePicture) ? m_completePicture : m_picture;
}

void Screen_Pause_Page::draw()
{
    video::ITexture* shown = shownPicture();
    if (shown) {
        // m_offsetY carries the notebook's slide and m_alpha its fade.
        const s32 y = m_y + s32(m_offsetY);
        screens::drawPicture(shown, core::recti(m_x, y, m_x + m_width, y + m_height), m_alpha);
    }
    if (m_kind != PAGE_OPTIONS)
        return;

    // The widgets stay where they are while the notebook slides and fades.
    m_volumeLabel->drawBkg();
    m_gameVolumeLabel->drawBkg();
    m_volumeSlider->draw();
    m_muteCheck->draw();
    m_shadowQuality->draw();
    m_noShadowsCheck->draw();
    m_invertCheck->draw();
    m_controlsButton->draw();
    if (m_controlsShown) {
        // The controls picture spans the layout width and the full screen height, moved by the
        // same slide offset, and is drawn after the widgets so it covers them.
        const s32 oy = s32(m_offsetY);
        screens::drawPicture(m_controlsPicture,
                             core::recti(game.m_layoutLeft, oy, game.m_layoutLeft + game.m_layoutWidth,
                                         game.m_screenHeight + oy),
                             m_alpha);
        m_continueButton->draw();
    }
}

void Screen_Pause_Page::save()
{
    io::IAttributes* config = settings();
    if (m_kind != PAGE_OPTIONS || !config)
        return;
    config->setAttribute("SFXVolume", m_volumeSlider->getPercent());
    // The chosen resolution is read once and given both to every shadow light's map and to the
    // configuration, with the disable flag also copied to the effect handler.
    const s32 resolution = m_shadowQuality->end();
    if (EffectHandler* effects = game.m_effectHandler) {
        effects->m_shadowsDisabled = m_noShadowsCheck->getIsChecked();
        for (u32 i = 0; i < effects->m_shadowLights.size(); ++i)
            effects->m_shadowLights[i].m_mapResolution = u32(resolution);
    }
    config->setAttribute("ShadowQuality", resolution);
    config->setAttribute("DisableShadows", m_noShadowsCheck->getIsChecked());
    config->setAttribute("CamInvertedX", m_invertCheck->getIsChecked());
    config->setAttribute("DisableSound", m_muteCheck->getIsChecked());
}

void Screen_Pause_Page::getConfigSettions()
{
    io::IAttributes* config = settings();
    if (m_kind != PAGE_OPTIONS || !config)
        return;
    // The widgets take the stored values, and the camera takes the inversion at once rather than
    // waiting for save.
    m_volumeSlider->setNewVals(config->getAttributeAsFloat("SFXVolume"));
    m_muteCheck->setIsChecked(config->getAttributeAsBool("DisableSound"));
    m_shadowQuality->updateVals(config->getAttributeAsInt("ShadowQuality"));
    m_noShadowsCheck->setIsChecked(config->getAttributeAsBool("DisableShadows"));
    m_invertCheck->setIsChecked(config->getAttributeAsBool("CamInvertedX"));
    if (game.m_cameraManager)
        game.m_cameraManager->m_invertX = config->getAttributeAsBool("CamInvertedX");
}

void Screen_Pause_Page::changeScreen(eLevels level)
{
    // A level already shown is skipped, so asking again for the same level reloads nothing.
    if (m_kind != PAGE_STORY || int(level) == m_storyLevel)
        return;
    const char* file = storyPicture(level);
    if (!file)
        return;
    // The level is recorded before the load, so a picture that fails to load leaves the old one
    // shown and is not tried again until another level is asked for.
    m_storyLevel = int(level);
    if (video::ITexture* picture = screens::loadPicture(file))
        hold(m_picture, picture);
}
