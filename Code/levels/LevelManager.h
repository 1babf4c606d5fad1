#pragma once

// Level loading, unloading and transitions.
class LevelManager {
public:
    bool m_showingTransitionContent = false;

    LevelManager();
    virtual ~LevelManager();
    virtual void update();
    virtual void drawLevelTransition();
};
