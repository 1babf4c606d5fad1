// Cost of a full level change (unload with the mesh cache emptied, then load of the
// tutorial) against loading the same level into an already empty scene, in the
// same process. Headless: the null driver.
#include "BenchUtil.h"
#include "LevelBench.h"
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
    bench::HeadlessWorld world(true, true);
    if (!world.ok())
        return 1;
    IrrlichtDevice* device = world.device;
    scene::ISceneManager* smgr = world.smgr;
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

    return 0;
}
