#pragma once
#include <irrlicht.h>

class TheoraVideoClip;
class VideoObject;

// What the player sees between two levels: a full-screen video that can be
// skipped after its first second, and a loading picture while the next level loads.
// Owned by the level's info node; the level manager runs it.
class TransitionContent {
public:
    TransitionContent(const irr::core::stringc& videoFileName, const irr::core::stringc& videoClipName);
    ~TransitionContent();
    TransitionContent(const TransitionContent&) = delete;
    TransitionContent& operator=(const TransitionContent&) = delete;

    // Begins a showing: plays the video, or is finished at once without one.
    void init();
    // One logic step of a showing.
    void update();
    // The loading picture over black, in the centred 4:3 area.
    void draw();
    // Takes effect at the next init.
    void changeVideo(const irr::core::stringc& videoFileName, const irr::core::stringc& videoClipName);

    irr::core::stringc m_videoFileName;
    irr::core::stringc m_videoClipName;
    TheoraVideoClip* m_clip = nullptr;
    VideoObject* m_video = nullptr;
    irr::f32 m_elapsed = 0.f;
    irr::video::ITexture* m_loadingTexture = nullptr;
    bool m_finished = false;
    // A skip input (Escape, the left button) went down before the clip began and
    // is still down: it skips nothing, nor does its release.
    bool m_pressBeforeClip = false;

    static const char* const LoadingPicture;
    // The longest step the clip's unskippable first second counts, in seconds.
    static constexpr float MaxCountedStep = 0.1f;

private:
    void finish();
};
