#pragma once
#include "screens/Screen.h"

// After a lost level: Restart (from the level's start), Main Menu, or Continue
// (from the last checkpoint reached).
class Screen_YOULOSE : public Screen {
public:
    Screen_YOULOSE();
    ~Screen_YOULOSE() override;
    void init() override;
    void update() override;
    void draw() override;
    bool handleInput() override;

    Screen_Button* m_restartButton = nullptr;
    Screen_Button* m_mainMenuButton = nullptr;
    Screen_Button* m_continueButton = nullptr;
};
