/*
 * Runs the logic step's animation pass. animateAll raises a process-wide flag and counts the pass
 * around one OnAnimate of the root node, taking its time from a shared timer it holds a reference
 * on.
 */
#include "shell/engine/SceneAnimation.h"

namespace {
bool g_logicPass = false;
irr::u32 g_passes = 0;
irr::ITimer* g_timer = nullptr;

// Lowers the flag on every way out, and restores an outer pass's flag.
struct LogicPass {
    bool outer = g_logicPass;
    LogicPass() { g_logicPass = true; }
    ~LogicPass() { g_logicPass = outer; }
};
}

bool isLogicAnimationPass() { return g_logicPass; }

irr::u32 animationPassCount() { return g_passes; }

void setAnimationTimer(irr::ITimer* timer)
{
    // The new timer is grabbed before the old one is dropped, so setting the same timer again
    // never frees it.
    if (timer)
        timer->grab();
    if (g_timer)
        g_timer->drop();
    g_timer = timer;
}

void animateAll(irr::scene::ISceneManager* smgr)
{
    animateAll(smgr, g_timer ? g_timer->getTime() : 0);
}

void animateAll(irr::scene::ISceneManager* smgr, irr::u32 timeMs)
{
    if (!smgr)
        return;
    LogicPass pass;
    ++g_passes;
    smgr->getRootSceneNode()->OnAnimate(timeMs);
}
