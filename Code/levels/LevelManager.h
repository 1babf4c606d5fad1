#pragma once
#include <irrlicht.h>
#include <set>

class LevelInfo;
class DataSerializer;
class TransitionContent;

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
    TransitionContent* m_transitionContent = nullptr; // the content on show; the level info owns it
    float m_transitionTime = 0.f;
    float m_transitionAlpha = 0.f;
    bool m_showingTransitionContent = false;
    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_transitionChangesLevel = false;
    // A level and its fall-back did not load whole: the next step goes to the title.
    bool m_backToTitle = false;

    // A new game starts at the tutorial, otherwise at the saved game.
    LevelManager();
    virtual ~LevelManager();

    // Loads `level` (the saved game for its pseudo-name) and sets it up for play;
    // a level that does not load whole falls back to the previous one, and when
    // that is the same file or fails too, the next update goes to the title.
    // Callers unload first.
    int loadLevel(const irr::core::stringc& level);
    // Tears the level down: scene, player, physics scene, videos, shadow casters;
    // when asked, the mesh cache too, and with it the textures that came with
    // levels and that no mesh, node or screen element still uses.
    int unloadLevel(bool emptyMeshCache);
    int restartLevel(bool forgetCheckpoints);
    // Replaces the shadow lights by one directional light.
    void createShadowLight(const irr::core::vector3df& position, const irr::core::vector3df& target);
    // Writes the save file (through a temporary file); "NewGame" turns false only
    // when the write succeeded.
    int saveLevel();

    // Starts a level change: fade-out, the level's between-level content, the next
    // level ("lost": failure screen, empty: credits). Needs the level info.
    int transitionToNextLevel(const irr::core::stringc& nextLevel);
    // Closes and reopens the iris on the same level.
    void runFakeTransition();
    // One logic step of the fades and the between-level content.
    virtual void update();
    void onPreTransitionEnd(const irr::core::stringc& nextLevel);
    void onTransitionContentEnd();
    // The circle wipe over the frame while a fade runs.
    virtual void drawLevelTransition();
    // One whole frame with the loading picture, put up before the next level loads.
    void drawLoadingScreen();

    // Checkpoints live in memory only; numbers count modulo 32.
    void saveCheckPointLevel(int number, irr::core::vector3df position);
    bool hasCheckPoint(int number) const;

    static const char* const FirstLevel;
    static const char* const SavedGameLevel;
    static const char* const DiningLevel;
    static const char* const DiningLevelGL;
    static const char* const EndLevel;
    static const char* const MainMenuLevel;
    static const char* const LostLevel;

    // Level names are equal when they match ignoring the case of A-Z.
    static bool sameLevelName(const irr::core::stringc& a, const irr::core::stringc& b);

private:
    // The textures the game had before its first level (the screens', the
    // pointer's, the highlights'): never removed with a level.
    std::set<irr::video::ITexture*> m_texturesBeforeLevels;
    bool m_haveTexturesBeforeLevels = false;
    void rememberTexturesBeforeLevels();
    // Clears what a failed load left, keeping a fresh camera for the next one.
    void dropPartialLevel();
    void removeLevelTextures();
};
