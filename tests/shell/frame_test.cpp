// The logic step and the end of a run, with recording stand-ins for the managers.
#include "shell/Config.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/video/CVideoMaster.h"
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
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace irr;

namespace {

std::vector<std::string> g_calls;
// The fake time in microseconds (stepAfter adds ms * 1000), so a logic step happens only when a
// test moves this value forward.
std::uint64_t g_now = 0;
std::uint64_t fakeClock() { return g_now; }

struct RecInput : InputManager {
    void endEventProcess() override { g_calls.push_back("input.end"); }
    void startEventProcess() override { g_calls.push_back("input.start"); }
    void draw() override { g_calls.push_back("input.draw"); }
};
struct RecGamepad : GamepadManager {
    void update(float) override { g_calls.push_back("gamepad"); }
};
struct RecScreens : ScreenManager {
    // isEmpty reports this flag, and the cases set it from gameScreen: true gives the full step
    // with level, camera, animation and physics, false gives only input, gamepad, screens, sound
    // and video.
    bool game = false;
    void update() override { g_calls.push_back("screens"); }
    bool isEmpty() const override { return game; }
    void draw() override { g_calls.push_back("screens.draw"); }
};
struct RecLevels : LevelManager {
    bool showTransition = false;
    void update() override
    {
        g_calls.push_back("level");
        // The flag is copied during the level update itself, so the transition case takes effect
        // in the same step and the camera, animation and physics calls after it are dropped.
        m_showingTransitionContent = showTransition;
    }
    void drawLevelTransition() override { g_calls.push_back("level.transition"); }
};
struct RecCamera : CameraManager {
    void update(float) override { g_calls.push_back("camera"); }
};
struct RecPhysics : PhysicsManager {
    RecPhysics() : PhysicsManager(false) {}
    void UpdatePhysX() override { g_calls.push_back("physics"); }
};
struct RecSound : SoundManager {
    void update() override { g_calls.push_back("sound"); }
};
struct RecVideo : CVideoMaster {
    void update() override { g_calls.push_back("video"); }
    void drawAll2DVideos() override { g_calls.push_back("video.draw"); }
};

// A node that notes when the logic animation pass reaches it.
struct AnimProbe : scene::ISceneNode {
    AnimProbe(scene::ISceneNode* parent, scene::ISceneManager* smgr) : scene::ISceneNode(parent, smgr) {}
    // Records only during the logic animation pass, so any other animation pass leaves no entry;
    // the base call keeps the usual animation of children.
    void OnAnimate(u32 t) override
    {
        if (isLogicAnimationPass())
            g_calls.push_back("animate");
        scene::ISceneNode::OnAnimate(t);
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    core::aabbox3df box;
};

struct Body : ITideBodyNode {
    // Counts destructor runs; the final test sets it to zero after building its body and expects
    // exactly one deletion from Game::final.
    static int deleted;
    Body() : ITideBodyNode(nullptr, nullptr) {}
    ~Body() override { ++deleted; }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return box; }
    core::aabbox3df box;
};
int Body::deleted = 0;

class FrameTest : public ::testing::Test {
protected:
    // Typed aliases of managers that game owns, kept so the cases can set their flags; game.final
    // in TearDown disposes of them, not the fixture.
    RecScreens* screens = nullptr;
    RecLevels* levels = nullptr;
    RecPhysics* physics = nullptr;

    void SetUp() override
    {
        g_calls.clear();
        // The clock is set before the Timer is built, so the timer starts at one second of fake
        // time and the first step after 17 ms is measured from there.
        g_now = 1000000;
        Timer::setClock(&fakeClock);
        game = Game();
        game.m_device = testutil::createNullDevice();
        // 0.0167 s gives a 16.7 ms minimum step: as the second test shows, a pass 16 ms after a
        // step does nothing and one 17 ms after it steps.
        game.m_frameTimer = new Timer(game.m_device, 0.0167f, L"Game");
        game.m_inputManager = new RecInput();
        game.m_gamepadManager = new RecGamepad();
        game.m_screenManager = screens = new RecScreens();
        game.m_levelManager = levels = new RecLevels();
        game.m_cameraManager = new RecCamera();
        game.m_physicsManager = physics = new RecPhysics();
        game.m_soundManager = new RecSound();
        game.m_videoMaster = new RecVideo();
        auto* probe = new AnimProbe(game.m_device->getSceneManager()->getRootSceneNode(),
                                    game.m_device->getSceneManager());
        // The root node grabbed the probe when it was added, so dropping the local reference
        // leaves the scene tree as its holder.
        probe->drop();
    }
    void TearDown() override
    {
        game.m_config = nullptr;
        game.final();
        delete game.m_gamepadManager;
        delete game.m_videoMaster;
        game = Game();
        // A null clock puts Timer back on its default source for tests that follow.
        Timer::setClock(nullptr);
    }
    // One logic step `ms` after the last.
    int stepAfter(double ms)
    {
        g_calls.clear();
        // Milliseconds become whole microseconds, rounded to nearest: 17 ms adds 17000.
        g_now += std::uint64_t(ms * 1000.0 + 0.5);
        // Returns what Game::update returns: 0 for an ordinary pass, -1 while a restart is
        // requested.
        return game.update();
    }
};

TEST_F(FrameTest, StepRunsWhatTheScreenAllows)
{
    using V = std::vector<std::string>;
    struct Case { const char* what; bool gameScreen; bool transition; V expected; bool timerStopped; };
    const Case cases[] = {
        {"game screen", true, false,
         V{"input.end", "gamepad", "screens", "level", "camera", "animate", "physics", "sound", "video"}, false},
        {"transition content", true, true, V{"input.end", "gamepad", "screens", "level", "sound", "video"}, false},
        {"another screen", false, false, V{"input.end", "gamepad", "screens", "sound", "video"}, true},
    };
    // The cases share one game, each 17 ms after the last, so every pass clears the minimum step
    // and runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screens->game = c.gameScreen;
        levels->showTransition = c.transition;
        EXPECT_EQ(stepAfter(17), 0);
        EXPECT_EQ(g_calls, c.expected);
        // The device timer is stopped only when the screen is not the game screen.
        EXPECT_EQ(game.m_device->getTimer()->isStopped(), c.timerStopped);
    }
}

TEST_F(FrameTest, PassesInsideTheMinimumStepDoNothing)
{
    screens->game = true;
    stepAfter(17);
    EXPECT_FALSE(g_calls.empty());
    // Time since the last step: 10 ms here, 16 ms after the next pass and 17 ms after the one
    // after; only the last crosses 16.7 ms.
    stepAfter(10);
    EXPECT_TRUE(g_calls.empty()) << "10 ms after a step";
    stepAfter(6);
    EXPECT_TRUE(g_calls.empty()) << "16 ms after a step";
    stepAfter(1);
    EXPECT_FALSE(g_calls.empty()) << "17 ms after a step";
    // The delta is the whole 17 ms since the last step, in seconds, not the 1 ms of the final
    // pass.
    EXPECT_NEAR(game.getDeltaTime(), 0.017f, 1e-6);
}

TEST_F(FrameTest, WithoutThePhysicsFlagEveryPassSteps)
{
    // With physics disabled, a pass only 1 ms after the last still steps, so the minimum step
    // holds only while this flag is set.
    physics->m_bEnabled = false;
    stepAfter(1);
    EXPECT_FALSE(g_calls.empty());
}

TEST_F(FrameTest, RestartIsReportedWhetherOrNotTheStepRan)
{
    game.m_restartRequested = true;
    EXPECT_EQ(stepAfter(17), -1);
    // The pass 1 ms later is inside the minimum step and calls nothing, yet still reports the
    // restart.
    EXPECT_EQ(stepAfter(1), -1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameTest, FinalDeletesAndClearsTheManagers)
{
    testutil::TempFolder dir;
    // Points the work folder at a temporary folder so final writes config.xml there.
    Game::s_workFolderOverride = dir.path();
    game.m_config = new Config();
    game.m_config->load();
    game.m_objectiveManager = new ObjectiveManager();
    game.m_effectHandler = new EffectHandler(game.m_device, core::dimension2du(0, 0), true, false, true);
    game.m_shaderManager = new ShaderManager();
    game.m_player = new Body();
    // Reset after the body is built, so only deletions made by final are counted.
    Body::deleted = 0;

    EXPECT_EQ(game.final(), 0);
    Game::s_workFolderOverride.clear();

    EXPECT_TRUE(game.m_quit);
    EXPECT_EQ(Body::deleted, 1);
    EXPECT_TRUE(dir.exists("config.xml"));
    // Every manager pointer final must null, including ones this test never set.
    const void* cleared[] = {game.m_config, game.m_player, game.m_inputManager, game.m_levelManager,
                             game.m_objectiveManager, game.m_screenManager, game.m_shaderManager,
                             game.m_cameraManager, game.m_effectHandler, game.m_debugStats, game.m_frameTimer,
                             game.m_device, game.m_physicsManager, game.m_soundManager,
                             game.m_gamepadManager, game.m_videoMaster, game.m_objectFactory,
                             game.m_lightManager};
    for (const void* p : cleared)
        EXPECT_EQ(p, nullptr);
}

}
