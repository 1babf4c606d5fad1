#pragma once
#include <irrlicht.h>
#include <string>

class PhysicsManager;
class InputManager;
class GamepadManager;
class ObjectFactory;
class LevelManager;
class ObjectiveManager;
class ScreenManager;
class ShaderManager;
class EffectHandler;
class CameraManager;
class ITideBodyNode;
class LightManager;
class SoundManager;
class Config;
class CVideoMaster;
class DebugStats;
class Timer;

// The one application object. Every manager, node and screen reaches the others
// through the global `game`.
class Game {
public:
    PhysicsManager* m_physicsManager = nullptr;
    InputManager* m_inputManager = nullptr;
    GamepadManager* m_gamepadManager = nullptr;
    ObjectFactory* m_objectFactory = nullptr;
    LevelManager* m_levelManager = nullptr;
    ObjectiveManager* m_objectiveManager = nullptr;
    ScreenManager* m_screenManager = nullptr;
    ShaderManager* m_shaderManager = nullptr;
    EffectHandler* m_effectHandler = nullptr;
    CameraManager* m_cameraManager = nullptr;
    ITideBodyNode* m_player = nullptr;
    LightManager* m_lightManager = nullptr;
    SoundManager* m_soundManager = nullptr;
    Config* m_config = nullptr;
    irr::scene::ICameraSceneNode* m_shadowCamera = nullptr;
    CVideoMaster* m_videoMaster = nullptr;
    DebugStats* m_debugStats = nullptr;
    Timer* m_frameTimer = nullptr;
    // Optional timers around single pieces of a step; nothing creates them.
    Timer* m_animateTimer = nullptr;
    Timer* m_cameraTimer = nullptr;
    Timer* m_drawTimer = nullptr;
    Timer* m_physicsTimer = nullptr;
    Timer* m_soundTimer = nullptr;
    Timer* m_videoTimer = nullptr;
    irr::IrrlichtDevice* m_device = nullptr;
    irr::s32 m_screenHeight = 0;
    irr::s32 m_screenWidth = 0;
    irr::s32 m_layoutLeft = 0;
    irr::s32 m_layoutWidth = 0;
    irr::f32 m_aspectRatio = 0.f;
    bool m_fullscreen = false;
    bool m_quit = false;
    void* m_windowId = nullptr;
    bool m_restartRequested = false;

    int init();
    int update();
    int draw();
    int final();
    bool isRunning() const;
    int quit();

    irr::IrrlichtDevice* getDevice() const { return m_device; }
    float getDeltaTime() const;
    float getTotalTime() const;

    void setDevice();
    void setupWorkDirectory();
    void drawLoadingScreen();
    // Draws the loaded level once into the back buffer and never shows it: the
    // driver builds its shader variants, the shadow map and the textures now, so
    // the first frame the player sees costs what the others do.
    void drawUnseenFrame();
    irr::scene::ICameraSceneNode* createShadowCam();

    // The 4:3 layout band for a screen size (width = height * 1.334, centred).
    static void computeLayout(irr::s32 width, irr::s32 height, irr::f32& aspect,
                              irr::s32& layoutLeft, irr::s32& layoutWidth);
    // Shrinks a configured screen size to the desktop's (a side of 0 or less means unknown).
    static void fitToDesktop(irr::s32& width, irr::s32& height, irr::s32 desktopWidth, irr::s32 desktopHeight);

    // The folder the game runs in: the one holding Content/ beside the program,
    // or the installed data folder. Tests point it elsewhere; empty means "find
    // it from the program's location".
    static std::string s_workFolderOverride;
    static std::string findWorkFolder();
    // Enters the work folder on a file system; with mount set, also mounts its
    // data folders so "content/..." and "Content/..." both resolve, links and all.
    static bool enterWorkFolder(irr::io::IFileSystem* fs, bool mount);
    // Where "config.xml" (settings) and the save file go: the bare name, in the
    // work folder, when that folder is writable; else the file in the user's XDG
    // config or data folder, which is made when missing.
    enum UserFile { USER_SETTINGS, USER_SAVE };
    static std::string userFilePath(const char* name, UserFile kind);
    // Whether the work folder takes the player's files (tests stand in for a
    // read-only one: this user may write anywhere).
    static bool (*s_isWritable)(const std::string& folder);

    // Test seams: adjust the window's creation parameters (a single-buffered
    // window can be read back on llvmpipe), and look at the loading frame
    // before it is presented.
    static void (*s_tweakCreationParameters)(irr::SIrrlichtCreationParameters&);
    static void (*s_afterLoadingPicture)();
    // Called at the end of every logic step that ran; tests drive whole runs with it.
    static void (*s_stepHook)();
};

extern Game game;
// The last result of Game::update: 0, or -1 when the run ends for a restart.
extern int restart;

// One run: init, the frame loop, final. 0, or -1 when init failed.
int zuvadirOraz();
// The program: runs again while a run ends asking for a restart.
int runProgram();
