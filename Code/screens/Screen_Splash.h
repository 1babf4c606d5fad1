#pragma once
#include "screens/Screen.h"
#include "shell/video/FullScreenVideo.h"

class TheoraVideoClip;

// The two start-up pictures, each held three seconds between fades, then the
// title menu. A skip ends the current picture's hold after its first 0.3 s.
class Screen_Splash : public Screen {
public:
    Screen_Splash();
    void init() override;
    void unload() override;
    void update() override;
    void draw() override;
    bool handleInput() override;
    void transitionDone(eTransitionType type) override;

    irr::video::ITexture* m_pictures[2] = {nullptr, nullptr};
    int m_pictureIndex = 0;
    float m_holdTime = 0.f;
    bool m_firstUpdate = true;
};

// The opening cut scene after a new game was chosen, then the controls screen.
// It can be skipped once it has played for a second.
class Screen_OpeningVideo : public Screen, public IFullScreenVideo {
public:
    Screen_OpeningVideo();
    ~Screen_OpeningVideo() override;
    void init() override;
    void unload() override;
    void update() override;
    void draw() override;
    bool handleInput() override;
    // Paints the clip's current frame over the whole window.
    void renderVideo() override;

    static const char* const VideoFile;
    static const char* const ClipName;

    // True while the video shows (between init and unload).
    bool m_showing = false;
    TheoraVideoClip* m_clip = nullptr;
    irr::video::ITexture* m_texture = nullptr;
    float m_elapsed = 0.f;

private:
    void stopVideo();
};
