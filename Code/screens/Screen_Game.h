#pragma once
#include "screens/Screen.h"

#include <list>

class InkLayer;

// One ink blot: a picture at a random place whose alpha falls in steps.
class Splatter {
public:
    explicit Splatter(irr::video::ITexture* picture);
    // Places the blot from two random numbers.
    void Init();
    // One fade step every 0.05 s.
    void Update();
    void Draw();

    irr::core::recti m_destRect;
    irr::core::recti m_sourceRect;
    float m_fadeTimer = 0.f;
    int m_alpha = 250;
    irr::video::ITexture* m_picture = nullptr;
};

// The screen of play: the suspicion meter and the ink blots that each rise of
// suspicion splashes over the view; the pause key opens the notebook.
class Screen_Game : public Screen {
public:
    Screen_Game();
    ~Screen_Game() override;
    void init() override;
    void unload() override;
    void update() override;
    void draw() override;
    bool handleInput() override;
    // Adds the blots for one rise: more the higher the suspicion already is.
    void determineSplatterCount();
    // Takes every blot off the view at once: a room started again shows none of
    // the ink of the try before.
    void clearInk();

    // How many blots a rise to the given level adds.
    static int splatterCountFor(float level);

    float m_flashTime = 0.f;
    std::list<Splatter*> m_splatters;
    irr::video::ITexture* m_splatPictures[2] = {nullptr, nullptr};
    float m_prevSuspicion = 0.f;
    float m_suspicion = 0.f;
    // The blots as one picture, so drawing them costs the same however many there
    // are; null without a driver. It fades on its own clock of the same steps.
    InkLayer* m_inkLayer = nullptr;
    float m_inkFadeTimer = 0.f;
};
