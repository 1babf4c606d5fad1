#pragma once

class LevelInfo;

// Level loading, unloading and transitions.
class LevelManager {
public:
    bool m_showingTransitionContent = false;
    // 0 while a level shows, rising to 1 as a transition fades it out.
    float m_transitionAlpha = 0.f;
    // The loaded level's settings node, null between levels.
    LevelInfo* m_levelInfo = nullptr;

    LevelManager();
    virtual ~LevelManager();
    virtual void update();
    virtual void drawLevelTransition();
};
