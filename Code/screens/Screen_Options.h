#pragma once
#include "screens/OptionWidgets.h"
#include "screens/ScreenState.h"

// The version text the options view shows.
extern const wchar_t* const TIDE_VERSION;

// The title menu's options page: volume, mute, full screen, window size, shadow
// size, no shadows and camera inversion. It works on the configuration in memory
// (config.xml is written when the game ends or restarts); volume, mute and the
// camera take effect at once, a new window mode asks for a restart when the page
// is left.
class Screen_Options : public ScreenState {
public:
    Screen_Options(const irr::core::vector3df& cameraPosition, const irr::core::vector3df& cameraTarget);
    ~Screen_Options() override = default;

    // Glides to the page and copies the configuration into the widgets.
    void start(ScreenCamera* camera) override;
    void update() override;
    // Writes the widgets back into the configuration.
    void end() override;
    void draw() override;

    ObjSlider m_volumeSlider;
    ResolutionSlider m_resolutionSlider;
    ObjCheck m_fullscreenCheck;
    ObjCheck m_muteCheck;
    ObjCheck m_noShadowsCheck;
    ObjCheck m_invertCheck;
    Screen_ShadowOp m_shadowQuality;
};
