#pragma once
#include <irrlicht.h>

// Animates every scene node once with the engine time, as the logic step's
// animation pass. Game nodes do their per-step logic only inside this pass, so
// the animation that drawing triggers runs no game logic.
void animateAll(irr::scene::ISceneManager* smgr);

// True while animateAll is running.
bool isLogicAnimationPass();
