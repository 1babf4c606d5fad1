// Cost of a full level change (unload with the mesh cache emptied, then load of the
// tutorial) against loading the same level into an already empty scene, in the
// same process. Headless: the null driver.
#include "BenchUtil.h"
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/video/CVideoMaster.h"
#include "triggers/ObjectiveManager.h"

#include <cstdio>
#include <vector>

using namespace irr;

namespace {
const int Runs = 15;
const char* const Level = "content/levels/L0Tutorial.irr";

double levelChange(LevelManager* lm)
{
    std::vector<double> ms;
    for (int r = 0; r < Runs; ++r) {
        double t0 = bench::nowMs();
        lm->unloadLevel(true);
        lm->loadLevel(Level);
        ms.push_back(bench::nowMs() - t0);
    }
    return bench::median(ms);
}

double loadIntoEmptyScene(LevelManager* lm)
{
    std::vector<double> ms;
    for (int r = 0; r < Runs; ++r) {
        lm->unloadLevel(true);
        double t0 = bench::nowMs();
        lm->loadLevel(Level);
        ms.push_back(bench::nowMs() - t0);
    }
    return bench::median(ms);
}
}

int main()
{
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_NULL;
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    if (!device || !Game::enterWorkFolder(device->getFileSystem(), true)) {
        std::fprintf(stderr, "could not set up the device and the content folder\n");
        return 1;
    }
    game.m_device = device;
    installEngineAdditions(device);
    scene::ISceneManager* smgr = device->getSceneManager();
    (new ObjectFactory(smgr))->drop();
    game.m_physicsManager = new PhysicsManager();
    game.m_objectiveManager = new ObjectiveManager();
    game.m_effectHandler = new EffectHandler(device, core::dimension2du(0, 0), true, false, true);
    game.m_videoMaster = new CVideoMaster(device, false, 1);
    game.m_levelManager = new LevelManager();
    LevelManager* lm = game.m_levelManager;

    lm->loadLevel(Level); // warm the file system and the allocators
    const double empty = loadIntoEmptyScene(lm);
    const double change = levelChange(lm);
    const double empty2 = loadIntoEmptyScene(lm);
    const double baseline = empty < empty2 ? empty : empty2;

    std::printf("tutorial level, median of %d runs:\n", Runs);
    std::printf("  level change (unload + load)   %.3f ms\n", change);
    std::printf("  load into an empty scene       %.3f ms (baseline)\n", baseline);
    std::printf("  ratio                          %.2f x baseline\n", baseline > 0 ? change / baseline : 0.0);

    lm->unloadLevel(true);
    delete game.m_levelManager;
    delete game.m_videoMaster;
    delete game.m_effectHandler;
    delete game.m_objectiveManager;
    smgr->clear();
    delete game.m_physicsManager;
    game.m_levelManager = nullptr;
    game.m_videoMaster = nullptr;
    game.m_effectHandler = nullptr;
    game.m_objectiveManager = nullptr;
    game.m_physicsManager = nullptr;
    game.m_device = nullptr;
    device->drop();
    return 0;
}
