// Feeds arbitrary bytes to the game as its save file: the scene loader builds
// the game's own objects from it (physics objects, triggers, sub-levels,
// particles, sounds, videos, level info) in a headless game, which then runs a
// few steps and unloads it. No crash, nothing left behind.
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/Timer.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/ObjectiveManager.h"
#include <cstdint>
#include <cstdio>

using namespace irr;

namespace {
struct HeadlessGame {
    IrrlichtDevice* device = nullptr;
    Timer timer{nullptr, 0.0167f, L"fuzz"};
    HeadlessGame()
    {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        game.m_device = device;
        installEngineAdditions(device);
        auto* factory = new ObjectFactory(device->getSceneManager());
        factory->drop();
        // The physics kit reports its start on standard output.
        std::FILE* out = std::freopen("/dev/null", "w", stdout);
        (void)out;
        game.m_physicsManager = new PhysicsManager();
        game.m_objectiveManager = new ObjectiveManager();
        game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
        game.m_levelManager = new LevelManager();
        timer.m_deltaTime = 0.0167f;
        game.m_frameTimer = &timer;
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HeadlessGame headless;
    IrrlichtDevice* device = headless.device;
    scene::ISceneManager* smgr = device->getSceneManager();
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<uint8_t*>(data), s32(size), "TidelinSave.irr", false);
    smgr->loadScene(file, game.m_levelManager->m_dataSerializer);
    file->drop();
    for (int i = 0; i < 3; ++i) {
        animateAll(smgr, 0);
        if (game.m_physicsManager && game.m_physicsManager->m_pScene) {
            game.m_physicsManager->m_pScene->simulate(0.0167f);
            game.m_physicsManager->m_pScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }
    game.m_levelManager->unloadLevel(true);
    return 0;
}
