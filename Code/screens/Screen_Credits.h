#pragma once
#include "screens/Screen.h"

class TheoraVideoClip;

// The end of the game: the end scene with the player body standing in it, while
// the credits clip plays on the scene's screen; back to the title when the clip
// ends, or earlier when the player quits with the pause key and Yes.
class Screen_Credits : public Screen {
public:
    Screen_Credits();
    void init() override;
    void unload() override;
    void update() override;
    bool handleInput() override;
    void doConfirmation() override;

    // The credits clip, looked up at every opening; null when the scene has none.
    TheoraVideoClip* m_clip = nullptr;

    static const char* const ClipName;
    static constexpr int QuitQuestion = 27;
};
