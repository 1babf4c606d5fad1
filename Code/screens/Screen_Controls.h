#pragma once
#include "screens/Screen.h"

// After the opening video: shows the controls picture, loads the level on its
// first update, and starts play on the player's skip input.
class Screen_Controls : public Screen {
public:
    Screen_Controls();
    ~Screen_Controls() override;
    void init() override;
    void update() override;
    void draw() override;
    bool handleInput() override;

    irr::video::ITexture* m_leftPicture = nullptr;
    irr::video::ITexture* m_rightPicture = nullptr;
    Screen_Button* m_continueButton = nullptr;
    Screen_Button* m_loadingButton = nullptr;
    bool m_ready = false;
    float m_stepCount = 0.f;
};

// After Continue on the title menu: shows the loading picture, loads the level on
// its first update and goes straight to play.
class Screen_Loading : public Screen {
public:
    Screen_Loading();
    void init() override;
    void update() override;

    bool m_pending = true;
};
