// Whole runs of the game in a real window (under Xvfb in the test script).
#include "shell/Game.h"
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "render/EffectHandler.h"
#include "render/LightManager.h"
#include "physics/CameraManager.h"
#include "screens/ScreenManager.h"
#include "shell/WindowFocus.h"
#include "shell/audio/AudioDevice.h"
#include "TestUtil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace irr;

namespace {

void writeConfig(const testutil::TempFolder& dir, int w, int h, bool fullscreen = false)
{
    dir.write("config.xml",
              "<?xml version=\"1.0\"?>\n<Game>\n"
              "<int name=\"ScreenWidth\" value=\"" + std::to_string(w) + "\" />\n"
              "<int name=\"ScreenHeight\" value=\"" + std::to_string(h) + "\" />\n"
              "<bool name=\"Fullscreen\" value=\"" + std::string(fullscreen ? "true" : "false") + "\" />\n"
              "<bool name=\"DisableShadows\" value=\"false\" />\n"
              "<int name=\"ShadowQuality\" value=\"1024\" />\n"
              "<bool name=\"DisableSound\" value=\"true\" />\n"
              "<bool name=\"CamInvertedX\" value=\"false\" />\n"
              "<bool name=\"DisableReflection\" value=\"false\" />\n"
              "<bool name=\"DisableFastPhysics\" value=\"true\" />\n"
              "<float name=\"SFXVolume\" value=\"1.0\" />\n"
              "<bool name=\"NewGame\" value=\"true\" />\n"
              "<int name=\"ShaderLevel\" value=\"3\" />\n"
              "</Game>\n");
}

class GameRunTest : public ::testing::Test {
protected:
    testutil::TempFolder dir;
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need a display (scripts/test runs Xvfb)";
        // The work folder holds the built content, as the game's own folder does.
        ASSERT_TRUE(dir.addBuiltContent());
        Game::s_workFolderOverride = dir.path();
        game = Game();
    }
    void TearDown() override
    {
        Game::s_workFolderOverride.clear();
        Game::s_tweakCreationParameters = nullptr;
        Game::s_afterLoadingPicture = nullptr;
        Game::s_stepHook = nullptr;
        game = Game();
    }
};

// Pixels of the loading frame, read before it is presented.
struct Pixel { int r, g, b; };
Pixel g_outside, g_inside;
int g_screenH = 0;

Pixel readPixel(int x, int yFromTop)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, g_screenH - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2]};
}

TEST_F(GameRunTest, InitOpensTheConfiguredWindowAndDrawsTheLoadingPicture)
{
    writeConfig(dir, 1280, 800);
    g_screenH = 800;
    Game::s_afterLoadingPicture = [] {
        g_outside = readPixel(50, 20);  // left of the 4:3 band
        g_inside = readPixel(200, 8);   // the picture's dusk sky near its top
    };
    ASSERT_EQ(game.init(), 0);
    EXPECT_EQ(game.getDevice()->getVideoDriver()->getScreenSize(), core::dimension2du(1280, 800));
    EXPECT_EQ(game.m_layoutLeft, 106);
    EXPECT_EQ(game.m_layoutWidth, 1067);
    EXPECT_EQ(g_outside.r + g_outside.g + g_outside.b, 0);
    EXPECT_NEAR(g_inside.r, 0x1d, 8);
    EXPECT_NEAR(g_inside.g, 0x3b, 8);
    EXPECT_NEAR(g_inside.b, 0x57, 8);
    // The GUI font was generated and loaded.
    EXPECT_NE(game.getDevice()->getGUIEnvironment()->getSkin()->getFont(),
              game.getDevice()->getGUIEnvironment()->getBuiltInFont());
    game.final();
    EXPECT_EQ(game.getDevice(), nullptr);
    EXPECT_TRUE(dir.exists("config.xml"));
}

TEST_F(GameRunTest, AnOversizedScreenSettingFitsTheDesktop)
{
    int desktopW = 0, desktopH = 0;
    ASSERT_TRUE(desktopSize(desktopW, desktopH));
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        writeConfig(dir, 100000, 768, fullscreen);
        ASSERT_EQ(game.init(), 0);
        const core::dimension2du size = game.getDevice()->getVideoDriver()->getScreenSize();
        EXPECT_EQ(size.Width, u32(desktopW));
        EXPECT_EQ(size.Height, u32(std::min(768, desktopH)));
        EXPECT_EQ(game.m_screenWidth, desktopW);
        // The 2D layout is made for the window it gets, so it stays in view.
        EXPECT_GE(game.m_layoutLeft, 0);
        EXPECT_LE(game.m_layoutLeft + game.m_layoutWidth, desktopW);
        game.final();
        game = Game();
    }
}

TEST_F(GameRunTest, AResizedWindowKeepsTheViewsProportions)
{
    writeConfig(dir, 640, 480);
    ASSERT_EQ(game.init(), 0);
    game.m_cameraManager->initCameraSceneNode();
    scene::ICameraSceneNode* camera = game.getDevice()->getSceneManager()->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->getAspectRatio(), 640.f / 480.f, 1e-4f);

    video::IVideoDriver* driver = game.getDevice()->getVideoDriver();
    ASSERT_TRUE(testutil::resizeWindow(driver->getExposedVideoData().OpenGLLinux.X11Window, 800, 400));
    for (int i = 0; i < 500 && driver->getScreenSize() != core::dimension2du(800, 400); ++i) {
        game.isRunning();
        ::usleep(10000);
    }
    ASSERT_EQ(driver->getScreenSize(), core::dimension2du(800, 400));
    for (int i = 0; i < 500 && !game.getDevice()->isWindowActive(); ++i) {
        game.isRunning();
        ::usleep(10000);
    }
    ::usleep(20000); // past the 60 Hz gate
    game.update();
    game.draw();
    EXPECT_NEAR(camera->getAspectRatio(), 2.f, 1e-4f) << "the view is not stretched";
    game.final();
}

// The first frame after a load draws like the others: the load has drawn the
// level once out of sight, so the shadow map and the shaders exist, while the
// window still shows what it showed.
TEST_F(GameRunTest, ALevelLoadDrawsTheLevelOnceWithoutShowingIt)
{
    writeConfig(dir, 640, 480);
    g_screenH = 480;
    ASSERT_EQ(game.init(), 0);
    video::IVideoDriver* driver = game.getDevice()->getVideoDriver();
    ASSERT_EQ(driver->findTexture("XEFFECTS_SM_1024"), nullptr);
    // Counted as each frame is finished and shown.
    const u32 shownPrimitives = driver->getPrimitiveCountDrawn(2);

    game.m_levelManager->restartLevel(true);
    ASSERT_NE(game.m_levelManager->m_levelInfo, nullptr);
    video::ITexture* map = driver->findTexture("XEFFECTS_SM_1024");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(game.m_effectHandler->m_shadowMap, map);
    EXPECT_EQ(game.m_effectHandler->m_lightRefreshCountdown, 1.f) << "the light keeps its own timing";
    const Pixel middle = readPixel(320, 240);
    EXPECT_GT(middle.r + middle.g + middle.b, 0) << "the room is in the back buffer";
    EXPECT_EQ(driver->getPrimitiveCountDrawn(2), shownPrimitives) << "no frame was shown";
    game.final();
}

// Drives two runs through the program entry: the first asks for a restart after
// a hundred steps, the second closes its window.
struct RunLog {
    int runs = 0;
    int steps[3] = {0, 0, 0};
    unsigned long windows[3] = {0, 0, 0};
    int windowCount[3] = {0, 0, 0};
    bool restartAsked = false;
    bool drawnActive = false;
    // The first run's engine-counted objects, held here to see who else still holds them.
    irr::IReferenceCounted* firstRunObjects[2] = {nullptr, nullptr};
} g_log;

TEST_F(GameRunTest, RunsFramesRestartsWithANewWindowAndClosesWithZero)
{
    writeConfig(dir, 640, 480);
    g_log = RunLog();
    Game::s_stepHook = [] {
        if (g_log.runs == 0 || (g_log.restartAsked && !game.m_restartRequested)) {
            // A new run: the restart flag was cleared by the new device.
            ++g_log.runs;
            g_log.restartAsked = false;
            g_log.windows[g_log.runs] =
                game.getDevice()->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Window;
            g_log.windowCount[g_log.runs] = testutil::countTopLevelWindows();
            game.m_screenManager->switchScreen(SCREEN_GAME);
            if (g_log.runs == 1) {
                g_log.firstRunObjects[0] = game.m_lightManager;
                g_log.firstRunObjects[1] = game.m_objectFactory;
                for (irr::IReferenceCounted* o : g_log.firstRunObjects)
                    o->grab();
            }
        }
        int& n = g_log.steps[g_log.runs];
        ++n;
        g_log.drawnActive = g_log.drawnActive || game.getDevice()->isWindowActive();
        if (g_log.runs == 1 && n == 100) {
            game.m_restartRequested = true;
            g_log.restartAsked = true;
        } else if (g_log.runs == 2 && n == 20) {
            game.getDevice()->closeDevice(); // as if the player closed the window
        }
    };
    const int audioUsers = tideaudio::AudioDevice::users();
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(restart, 0);
    EXPECT_EQ(g_log.runs, 2);
    // Each run's video manager, with its sound output, went with its run.
    EXPECT_EQ(game.m_videoMaster, nullptr);
    EXPECT_EQ(tideaudio::AudioDevice::users(), audioUsers);
    EXPECT_EQ(g_log.steps[1], 100);
    EXPECT_TRUE(g_log.drawnActive) << "the window never became active, so no frame was drawn";
    EXPECT_GE(g_log.steps[2], 20);
    EXPECT_NE(g_log.windows[1], 0ul);
    EXPECT_NE(g_log.windows[2], 0ul);
    // The first window is gone before the second run steps: one window each time.
    EXPECT_EQ(g_log.windowCount[1], 1);
    EXPECT_EQ(g_log.windowCount[2], 1);
    EXPECT_EQ(game.getDevice(), nullptr);
    EXPECT_TRUE(dir.exists("config.xml"));
    // The restart let go of the first run's light manager and node factory.
    for (irr::IReferenceCounted* o : g_log.firstRunObjects) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getReferenceCount(), 1);
        o->drop();
    }
}

TEST_F(GameRunTest, NoDeviceEndsTheProgramWithMinusOne)
{
    writeConfig(dir, 640, 480);
    std::string display = std::getenv("DISPLAY");
    ::setenv("DISPLAY", ":4242", 1);
    int result = runProgram();
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(game.getDevice(), nullptr);
}

}

// ---------------------------------------------------------------- drawing order

#include "shell/InputManager.h"
#include "shell/Timer.h"
#include "shell/video/CVideoMaster.h"
#include "levels/LevelManager.h"
#include "render/EffectHandler.h"

namespace {

std::vector<std::string> g_draws;
std::uint64_t g_clockNow = 0;
std::uint64_t testClock() { return g_clockNow; }

struct DrawInput : InputManager {
    void endEventProcess() override { g_draws.push_back("input.end"); }
    void startEventProcess() override { g_draws.push_back("input.start"); }
    void draw() override { g_draws.push_back("pointer"); }
};
struct DrawEffects : EffectHandler {
    void draw(video::ITexture*) override { g_draws.push_back("scene"); }
};
struct DrawScreens : ScreenManager {
    void draw() override { g_draws.push_back("screens"); }
};
struct DrawVideo : CVideoMaster {
    void drawAll2DVideos() override { g_draws.push_back("videos"); }
};
struct DrawLevels : LevelManager {
    void drawLevelTransition() override { g_draws.push_back("wipe"); }
};

template <class T, class U> void swapIn(T*& slot, U* standIn)
{
    delete slot;
    slot = standIn;
}

TEST_F(GameRunTest, FrameDrawsInOrderOnlyAfterAStepAndReopensInput)
{
    writeConfig(dir, 640, 480);
    ASSERT_EQ(game.init(), 0);
    Timer::setClock(&testClock);
    g_clockNow = 1000000;
    delete game.m_frameTimer;
    game.m_frameTimer = new Timer(game.getDevice(), 0.0167f, L"Game");
    swapIn(game.m_inputManager, new DrawInput());
    swapIn(game.m_effectHandler, new DrawEffects());
    swapIn(game.m_screenManager, new DrawScreens());
    swapIn(game.m_videoMaster, new DrawVideo());
    swapIn(game.m_levelManager, new DrawLevels());
    // Let the window become active (a loaded machine can take a few seconds).
    for (int i = 0; i < 500 && !game.getDevice()->isWindowActive(); ++i) {
        game.isRunning();
        ::usleep(10000);
    }
    ASSERT_TRUE(game.getDevice()->isWindowActive());

    g_draws.clear();
    g_clockNow += 5000; // inside the minimum step: neither steps nor draws
    game.update();
    game.draw();
    EXPECT_TRUE(g_draws.empty());

    g_clockNow += 17000;
    game.update();
    game.draw();
    const std::vector<std::string> expected = {"input.end", "scene", "videos", "screens", "pointer", "wipe",
                                               "input.start"};
    EXPECT_EQ(g_draws, expected);

    g_draws.clear();
    game.m_quit = true; // a quitting run draws nothing
    game.draw();
    EXPECT_TRUE(g_draws.empty());
    game.m_quit = false;

    Timer::setClock(nullptr);
    game.final();
}

}
