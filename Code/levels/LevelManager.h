#pragma once
#include <irrlicht.h>

class LevelInfo;
class DataSerializer;

// The life of the current level: loading it (scene, player body, shadow light),
// tearing it down, restarting it; the checkpoints and the save file.
class LevelManager {
public:
    irr::core::vector3df m_checkpointPosition{0, 0, 0};
    irr::s32 m_checkpointMask = 0;
    bool m_hasCheckpoint = false;
    irr::core::stringc m_currentLevel;
    irr::core::stringc m_saveFilePath{"TidelinSave.irr"};
    LevelInfo* m_levelInfo = nullptr;
    DataSerializer* m_dataSerializer = nullptr;
    void* m_transitionContent = nullptr; // the between-level content comes with the video work
    float m_transitionTime = 0.f;
    float m_transitionAlpha = 0.f;
    bool m_showingTransitionContent = false;
    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_transitionChangesLevel = false;

    // A new game starts at the tutorial, otherwise at the saved game.
    LevelManager();
    virtual ~LevelManager();

    // Loads `level` (the saved game for its pseudo-name) and sets it up for play;
    // a level that cannot be loaded falls back to the previous one. Callers unload first.
    int loadLevel(const irr::core::stringc& level);
    // Tears the level down: scene, player, physics scene, videos, shadow casters;
    // the mesh cache too when asked.
    int unloadLevel(bool emptyMeshCache);
    int restartLevel(bool forgetCheckpoints);
    // Replaces the shadow lights by one directional light.
    void createShadowLight(const irr::core::vector3df& position, const irr::core::vector3df& target);
    // Writes the save file; false when there was nothing to save or the write failed.
    int saveLevel();

    virtual void update();
    virtual void drawLevelTransition();

    static const char* const FirstLevel;
    static const char* const SavedGameLevel;
    static const char* const DiningLevel;
    static const char* const DiningLevelGL;
    static const char* const EndLevel;

    // Level names are equal when they match ignoring the case of A-Z.
    static bool sameLevelName(const irr::core::stringc& a, const irr::core::stringc& b);
};
