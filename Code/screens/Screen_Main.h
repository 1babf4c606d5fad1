#pragma once
#include "screens/Screen.h"

// The title menu. For now a plain page: a click (or Escape released) starts a new
// game through the opening video; the 3D menu level comes later.
class Screen_Main : public Screen {
public:
    Screen_Main();
    void init() override;
    void update() override;
    void draw() override;
    bool handleInput() override;
};
