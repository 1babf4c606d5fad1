#include "shell/Game.h"
#include "shell/Config.h"
#include "shell/GameFolders.h"
#include "shell/DebugStats.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/WindowFocus.h"
#include "shell/video/CVideoMaster.h"
#include "shell/engine/ContentArchive.h"
#include "shell/engine/GuardedFont.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"
#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "triggers/ObjectiveManager.h"
#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "render/ShaderManager.h"
#include "screens/ScreenManager.h"

#include <cstdlib>
#include <unistd.h>

#ifndef TIDE_INSTALLED_DATA
#define TIDE_INSTALLED_DATA ""
#endif

using namespace irr;

Game game;
int restart = 0;
std::string Game::s_workFolderOverride;

// From libGL; declared here because Xlib's headers define a type named Screen,
// which is also the game's screen class.
extern "C" void (*glXGetProcAddressARB(const unsigned char* name))();
extern "C" void glFinish();

namespace {
const float kFrameStep = 0.0167f;

template <class T> void deleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

// Resets an optional step timer before a piece of work and updates it after.
struct StepTiming {
    Timer* t;
    explicit StepTiming(Timer* timer) : t(timer) { if (t) t->reset(); }
    ~StepTiming() { if (t) t->update(); }
};

// Synchronises buffer swaps with the display through the Mesa extension when the
// driver has it; without it frames simply are not synchronised.
void enableVsync()
{
    typedef int (*SwapIntervalMESA)(unsigned int);
    auto fn = reinterpret_cast<SwapIntervalMESA>(
        glXGetProcAddressARB(reinterpret_cast<const unsigned char*>("glXSwapIntervalMESA")));
    if (fn)
        fn(1);
}

// A resized window keeps the view's proportions: the camera was made for the
// window's first size.
void fitCameraToWindow(IrrlichtDevice* device)
{
    scene::ICameraSceneNode* camera = device->getSceneManager()->getActiveCamera();
    const core::dimension2du size = device->getVideoDriver()->getScreenSize();
    if (!camera || size.Width == 0 || size.Height == 0)
        return;
    const f32 aspect = f32(size.Width) / f32(size.Height);
    if (!core::equals(camera->getAspectRatio(), aspect, 1e-4f))
        camera->setAspectRatio(aspect);
}
}

// ---------------------------------------------------------------- program entry

int zuvadirOraz()
{
    restart = 0;
    if (game.init() < 0)
        return -1;
    while (game.isRunning()) {
        restart = game.update();
        game.draw();
        if (restart == -1)
            break;
    }
    game.final();
    return 0;
}

int runProgram()
{
    restart = -1;
    for (;;) {
        if (zuvadirOraz() < 0)
            return -1;
        if (restart != -1)
            return 0;
    }
}

// ---------------------------------------------------------------- init and final

int Game::init()
{
    setDevice();
    if (!m_device) {
        // main ends here: nothing of this run is left.
        deleteAndClear(m_config);
        deleteAndClear(m_frameTimer);
        return -1;
    }
    setupWorkDirectory();
    installEngineAdditions(m_device);

    video::IVideoDriver* driver = m_device->getVideoDriver();
    driver->setAllowZWriteOnTransparent(true);
    driver->getMaterial2D().TextureLayer[0].TrilinearFilter = true;
    driver->getMaterial2D().AntiAliasing = 15;
    driver->enableMaterial2D(true);
    driver->setMinHardwareBufferVertexCount(0);

    drawLoadingScreen();

    gui::IGUIEnvironment* gui = m_device->getGUIEnvironment();
    if (gui::IGUIFont* font = guardedfont::getFont(gui, "Content/Font/tidelin16.xml", m_device->getLogger()))
        gui->getSkin()->setFont(font, gui::EGDF_DEFAULT);

    m_inputManager = new InputManager(m_device);
    m_inputManager->init();
    delete m_gamepadManager;
    m_gamepadManager = new GamepadManager();
    m_levelManager = new LevelManager();
    m_objectiveManager = new ObjectiveManager();

    io::IAttributes* settings = m_config->m_attributes;
    m_effectHandler = new EffectHandler(m_device, core::dimension2du(0, 0), true, false, true);
    m_effectHandler->m_ambientColor = video::SColor(255, 200, 200, 200);
    m_effectHandler->enableDepthPass(false);
    m_effectHandler->m_reflectionEnabled = !settings->getAttributeAsBool("DisableReflection");
    m_effectHandler->m_shadowsDisabled = settings->getAttributeAsBool("DisableShadows");

    m_videoMaster = new CVideoMaster(m_device, true, 2);
    m_screenManager = new ScreenManager(gui);
    m_physicsManager = new PhysicsManager();
    m_cameraManager = new CameraManager();
    if (m_objectFactory)
        m_objectFactory->drop();
    m_objectFactory = new ObjectFactory(m_device->getSceneManager());

    m_soundManager = new SoundManager(false);
    float mute = settings->getAttributeAsBool("DisableSound") ? 0.f : 1.f;
    m_soundManager->setSFXVolume(settings->getAttributeAsFloat("SFXVolume") * mute);
    m_soundManager->playEvent(0);

    m_shaderManager = new ShaderManager();

    if (m_lightManager)
        m_lightManager->drop();
    m_lightManager = new LightManager(m_device->getSceneManager());
    m_device->getSceneManager()->setLightManager(m_lightManager);
    return 0;
}

int Game::final()
{
    m_quit = true;
    if (m_config) {
        m_config->save();
        delete m_config;
        m_config = nullptr;
    }
    // The level's nodes, videos and bodies go while the managers they use are still there.
    if (m_levelManager)
        m_levelManager->unloadLevel(false);
    if (m_player) {
        delete m_player;
        m_player = nullptr;
    }
    deleteAndClear(m_inputManager);
    deleteAndClear(m_levelManager);
    deleteAndClear(m_objectiveManager);
    deleteAndClear(m_screenManager);
    // After the level manager, whose unload removes the clips, and before the
    // device, whose driver holds their textures.
    deleteAndClear(m_videoMaster);
    deleteAndClear(m_shaderManager);
    deleteAndClear(m_cameraManager);
    deleteAndClear(m_effectHandler);
    deleteAndClear(m_debugStats);
    deleteAndClear(m_frameTimer);
    deleteAndClear(m_animateTimer);
    deleteAndClear(m_cameraTimer);
    deleteAndClear(m_drawTimer);
    deleteAndClear(m_physicsTimer);
    deleteAndClear(m_soundTimer);
    deleteAndClear(m_videoTimer);

    if (m_device) {
        m_device->closeDevice();
        m_device->run();
        // Dropping the device really closes the window, so a restart opens a new one.
        m_device->drop();
        m_device = nullptr;
        m_shadowCamera = nullptr;
    }
    deleteAndClear(m_physicsManager);
    deleteAndClear(m_soundManager);
    deleteAndClear(m_gamepadManager);
    // The scene manager went with the device; these were ours as well.
    if (m_objectFactory) {
        m_objectFactory->drop();
        m_objectFactory = nullptr;
    }
    if (m_lightManager) {
        m_lightManager->drop();
        m_lightManager = nullptr;
    }
    return 0;
}

int Game::quit()
{
    m_quit = true;
    return 0;
}

float Game::getDeltaTime() const { return m_frameTimer ? m_frameTimer->m_deltaTime : 0.f; }

float Game::getTotalTime() const { return m_frameTimer ? float(m_frameTimer->m_totalTime) : 0.f; }

// ---------------------------------------------------------------- the frame

bool Game::isRunning() const
{
    bool running = m_device && m_device->run();
    return running && !m_quit;
}

int Game::update()
{
    scene::ISceneManager* smgr = m_device->getSceneManager();
    m_frameTimer->update();

    bool gated = m_physicsManager && m_physicsManager->m_bEnabled &&
                 m_frameTimer->m_deltaTime < m_frameTimer->m_minStep;
    if (!gated) {
        float dt = m_frameTimer->m_deltaTime;
        if (m_inputManager)
            m_inputManager->endEventProcess();
        if (m_gamepadManager)
            m_gamepadManager->update(dt);
        if (m_screenManager)
            m_screenManager->update();

        ITimer* engineTimer = m_device->getTimer();
        if (m_screenManager && m_screenManager->isEmpty()) {
            if (engineTimer->isStopped())
                engineTimer->start();
            if (m_levelManager)
                m_levelManager->update();
            if (!m_levelManager || !m_levelManager->m_showingTransitionContent) {
                { StepTiming t(m_cameraTimer); }
                if (m_cameraManager)
                    m_cameraManager->update(dt);
                {
                    StepTiming t(m_animateTimer);
                    animateAll(smgr);
                }
                if (m_physicsManager) {
                    StepTiming t(m_physicsTimer);
                    m_physicsManager->UpdatePhysX();
                }
            }
        } else if (!engineTimer->isStopped()) {
            engineTimer->stop();
        }

        if (m_soundManager) {
            StepTiming t(m_soundTimer);
            m_soundManager->update();
        }
        if (m_videoMaster) {
            StepTiming t(m_videoTimer);
            m_videoMaster->update();
        }
        if (s_stepHook)
            s_stepHook();
    }
    return m_restartRequested ? -1 : 0;
}

int Game::draw()
{
    if (m_quit)
        return 0;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    gui::IGUIEnvironment* gui = m_device->getGUIEnvironment();
    if (!m_device->isWindowActive() || m_device->isWindowMinimized())
        return 0;
    if (m_physicsManager && m_physicsManager->m_bEnabled &&
        m_frameTimer->m_deltaTime < m_frameTimer->m_minStep)
        return 0;

    if (m_config)
        m_config->drawDiagCaption();

    video::SExposedVideoData videoData;
    videoData.OpenGLLinux.X11Window = reinterpret_cast<unsigned long>(m_windowId);
    if (!driver->beginScene(true, true, video::SColor(255, 0, 0, 0), videoData, nullptr))
        return 0;
    {
        StepTiming t(m_drawTimer);
        fitCameraToWindow(m_device);
        if (m_effectHandler) {
            // Only the game screen runs the world; behind any other it stands still.
            m_effectHandler->m_worldStill = m_screenManager && !m_screenManager->isEmpty();
            m_effectHandler->draw(nullptr);
        }
        gui->drawAll();
        if (m_videoMaster)
            m_videoMaster->drawAll2DVideos();
        if (m_screenManager)
            m_screenManager->draw();
        if (m_inputManager)
            m_inputManager->draw();
        if (m_levelManager)
            m_levelManager->drawLevelTransition();
    }
    if (m_debugStats)
        m_debugStats->update();
    if (!driver->endScene())
        return 0;
    if (m_inputManager)
        m_inputManager->startEventProcess();
    return 0;
}

// ---------------------------------------------------------------- device and layout

void Game::computeLayout(s32 width, s32 height, f32& aspect, s32& layoutLeft, s32& layoutWidth)
{
    aspect = f32(width) / f32(height);
    layoutWidth = s32(f32(height) * 1.334f);
    layoutLeft = s32(f32(width) * ((1.f - 1.334f / aspect) * 0.5f));
}

void Game::fitToDesktop(s32& width, s32& height, s32 desktopWidth, s32 desktopHeight)
{
    if (desktopWidth > 0 && width > desktopWidth)
        width = desktopWidth;
    if (desktopHeight > 0 && height > desktopHeight)
        height = desktopHeight;
}

void Game::setDevice()
{
    m_config = new Config();
    m_config->load();
    io::IAttributes* settings = m_config->m_attributes;

    if (settings) {
        m_fullscreen = settings->getAttributeAsBool("Fullscreen");
        m_screenWidth = settings->getAttributeAsInt("ScreenWidth");
        m_screenHeight = settings->getAttributeAsInt("ScreenHeight");
        // A window wider or taller than the desktop shows only part of the
        // picture, and everything laid out on it lands out of view.
        s32 desktopWidth = 0, desktopHeight = 0;
        if (desktopSize(desktopWidth, desktopHeight))
            fitToDesktop(m_screenWidth, m_screenHeight, desktopWidth, desktopHeight);
        computeLayout(m_screenWidth, m_screenHeight, m_aspectRatio, m_layoutLeft, m_layoutWidth);

        SIrrlichtCreationParameters params;
        params.DeviceType = EIDT_BEST;
        params.DriverType = m_config->getDriverType();
        params.Bits = 32;
        params.ZBufferBits = 24;
        params.Fullscreen = m_fullscreen;
        params.Stencilbuffer = false;
        // The engine's own swap-interval call fails with an X error on Mesa's GLX and
        // ends the process; the interval is set after creation instead.
        params.Vsync = false;
        params.AntiAlias = 0;
        params.WithAlphaChannel = false;
        params.Doublebuffer = true;
        params.IgnoreInput = false;
        params.Stereobuffer = false;
        params.HighPrecisionFPU = false;
        params.EventReceiver = nullptr;
        params.WindowId = m_windowId;
        params.LoggingLevel = ELL_INFORMATION;
        if (s_tweakCreationParameters)
            s_tweakCreationParameters(params);

        for (int attempt = 0; attempt < 10; ++attempt) {
            params.WindowSize = core::dimension2du(u32(m_screenWidth), u32(m_screenHeight));
            m_device = createDeviceEx(params);
            if (m_device) {
                // Full screen falls back to a window where the display offers no mode
                // for it: from here on the flag is the mode in force, not the wish.
                m_fullscreen = m_device->isFullscreen();
                if (m_config->getVsync())
                    enableVsync();
                const video::SExposedVideoData& data = m_device->getVideoDriver()->getExposedVideoData();
                requestWindowFocus(data.OpenGLLinux.X11Display, data.OpenGLLinux.X11Window);
                break;
            }
            IrrlichtDevice* nullDevice =
                createDevice(video::EDT_NULL, core::dimension2du(640, 480), 16, false, false, false, 0);
            if (!nullDevice)
                break;
            // Without a reachable display the mode list is empty, and the engine's
            // mode query reads past an empty list: keep the size and try again
            // (a busy X server can refuse a connection for a moment).
            video::IVideoModeList* modes = nullDevice->getVideoModeList();
            core::dimension2du size = params.WindowSize;
            if (modes && modes->getVideoModeCount() > 0)
                size = modes->getVideoModeResolution(core::dimension2du(640, 480), params.WindowSize);
            nullDevice->drop();
            if (size.Width == 0 || size.Height == 0)
                size = params.WindowSize;
            m_screenWidth = s32(size.Width);
            m_screenHeight = s32(size.Height);
        }
    }

    m_quit = false;
    m_restartRequested = false;
    m_frameTimer = new Timer(m_device, kFrameStep, L"Game");
}

void (*Game::s_tweakCreationParameters)(SIrrlichtCreationParameters&) = nullptr;

std::string Game::findWorkFolder()
{
    if (!s_workFolderOverride.empty())
        return s_workFolderOverride;
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = 0;
    return gamefolders::dataFolderFor(buf, TIDE_INSTALLED_DATA);
}

bool Game::enterWorkFolder(io::IFileSystem* fs, bool mount)
{
    std::string folder = findWorkFolder();
    if (folder.empty() || !fs)
        return false;
    if (!fs->changeWorkingDirectoryTo(folder.c_str()))
        return false;
    if (mount)
        ContentArchive::mount(fs, fs->getWorkingDirectory().c_str());
    return true;
}

bool (*Game::s_isWritable)(const std::string& folder) = gamefolders::isWritableFolder;

std::string Game::userFilePath(const char* name, UserFile kind)
{
    const std::string data = findWorkFolder();
    if (!data.empty() && s_isWritable(data))
        return name;
    const gamefolders::UserFolders user =
        gamefolders::userFoldersFor(data, false, [](const char* variable) { return std::getenv(variable); });
    const std::string& folder = kind == USER_SETTINGS ? user.settings : user.saves;
    // Without a folder of its own the file stays in the working folder, where
    // writing it fails and play goes on unsaved.
    if (!gamefolders::makeFolders(folder))
        return name;
    return folder + "/" + name;
}

void Game::setupWorkDirectory()
{
    if (m_device)
        enterWorkFolder(m_device->getFileSystem(), true);
}

void Game::drawLoadingScreen()
{
    if (m_device->isWindowMinimized()) {
        m_device->yield();
        return;
    }
    m_device->getCursorControl()->setVisible(false);
    video::IVideoDriver* driver = m_device->getVideoDriver();
    if (!driver->beginScene(true, true, video::SColor(255, 0, 0, 0)))
        return;
    if (video::ITexture* picture = driver->getTexture("content/Screens/Backgrounds/Loading.png")) {
        core::dimension2du size = picture->getOriginalSize();
        driver->draw2DImage(picture,
                            core::recti(m_layoutLeft, 0, m_layoutLeft + m_layoutWidth, m_screenHeight),
                            core::recti(0, 0, s32(size.Width), s32(size.Height)), nullptr, nullptr, true);
    }
    if (s_afterLoadingPicture)
        s_afterLoadingPicture();
    driver->endScene();
}

void Game::drawUnseenFrame()
{
    if (!m_device || !m_effectHandler || m_device->isWindowMinimized())
        return;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    if (driver->getDriverType() != video::EDT_OPENGL || !m_device->getSceneManager()->getActiveCamera())
        return;
    if (!driver->beginScene(true, true, video::SColor(255, 0, 0, 0)))
        return;
    fitCameraToWindow(m_device);
    // The light follows the camera on its own countdown: this frame leaves it as it was.
    const f32 countdown = m_effectHandler->m_lightRefreshCountdown;
    m_effectHandler->m_worldStill = false;
    m_effectHandler->draw(nullptr);
    m_effectHandler->m_lightRefreshCountdown = countdown;
    // Waits for the rasteriser too; no endScene, so no swap: the loading picture
    // stays up and the next frame clears this one away.
    glFinish();
}

void (*Game::s_afterLoadingPicture)() = nullptr;
void (*Game::s_stepHook)() = nullptr;

scene::ICameraSceneNode* Game::createShadowCam()
{
    scene::ISceneManager* smgr = m_device->getSceneManager();
    m_shadowCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0),
                                              core::vector3df(0, 10, 0), 1, false);
    m_shadowCamera->setIsDebugObject(true);
    return m_shadowCamera;
}
