#pragma once
#include "screens/Screen.h"

// The end credits. For now: the pause key returns to the title menu.
class Screen_Credits : public Screen {
public:
    Screen_Credits();
    void init() override;
    void unload() override;
    void update() override;
    bool handleInput() override;
};
