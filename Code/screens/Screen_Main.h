#pragma once
#include "screens/Screen.h"

// The title menu: loads the 3D menu level and lights it, runs its controller and
// animates its scene on the menu's own clock, and shows the two questions the
// controller asks (Continue or New Game, and whether to quit). Leaving it unloads
// the menu level.
class Screen_Main : public Screen {
public:
    Screen_Main();
    ~Screen_Main() override;

    void init() override;
    void unload() override;
    void update() override;
    void draw() override;
    void drawConfirmation() override;
    bool handleInput() override { return true; }
    void handleConfirmationInput() override;
    void doConfirmation() override;

    static const char* const MenuLevel;
    // The level the title loads; tests point it elsewhere.
    static const char* s_menuLevel;

    irr::video::ITexture* m_continueNewGamePicture = nullptr;
    Screen_Button* m_continueButton = nullptr;
    Screen_Button* m_newGameButton = nullptr;
    // The menu's clock in milliseconds: it runs while the engine's is stopped.
    irr::u32 m_clockMs = 0;
    float m_clockCarry = 0.f;

private:
    // 0 the Continue or New Game question, 1 the quit question.
    int confirmKind() const;
    void advanceClock();
    // A menu level without a controller: a click starts a new game.
    void updateWithoutController();
};
