#include "shell/engine/SceneAnimation.h"
#include "shell/Game.h"

namespace {
bool g_logicPass = false;
}

bool isLogicAnimationPass() { return g_logicPass; }

void animateAll(irr::scene::ISceneManager* smgr)
{
    if (!smgr)
        return;
    irr::IrrlichtDevice* device = game.getDevice();
    irr::u32 now = device ? device->getTimer()->getTime() : 0;
    g_logicPass = true;
    smgr->getRootSceneNode()->OnAnimate(now);
    g_logicPass = false;
}
