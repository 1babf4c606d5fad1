#pragma once
#include "screens/Screen.h"

// The pause notebook. For now: the pause key resumes play.
class Screen_Pause : public Screen {
public:
    Screen_Pause();
    void update() override;
    bool handleInput() override;
};
