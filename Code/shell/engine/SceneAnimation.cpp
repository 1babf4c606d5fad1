#include "shell/engine/SceneAnimation.h"
#include "shell/Game.h"

namespace {
bool g_logicPass = false;
irr::ITimer* g_fallbackTimer = nullptr;

// Lowers the flag on every way out, and restores an outer pass's flag.
struct LogicPass {
    bool outer = g_logicPass;
    LogicPass() { g_logicPass = true; }
    ~LogicPass() { g_logicPass = outer; }
};
}

bool isLogicAnimationPass() { return g_logicPass; }

void setAnimationTimer(irr::ITimer* timer)
{
    if (timer)
        timer->grab();
    if (g_fallbackTimer)
        g_fallbackTimer->drop();
    g_fallbackTimer = timer;
}

void animateAll(irr::scene::ISceneManager* smgr)
{
    irr::IrrlichtDevice* device = game.getDevice();
    irr::ITimer* timer = device ? device->getTimer() : g_fallbackTimer;
    animateAll(smgr, timer ? timer->getTime() : 0);
}

void animateAll(irr::scene::ISceneManager* smgr, irr::u32 timeMs)
{
    if (!smgr)
        return;
    LogicPass pass;
    smgr->getRootSceneNode()->OnAnimate(timeMs);
}
