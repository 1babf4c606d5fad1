#pragma once
#include <irrlicht.h>

// Animates every scene node once with the engine time, as the logic step's
// animation pass. Game nodes do their per-step logic only inside this pass, so
// the animation that drawing triggers runs no game logic.
void animateAll(irr::scene::ISceneManager* smgr);
// The same with a given time in milliseconds.
void animateAll(irr::scene::ISceneManager* smgr, irr::u32 timeMs);

// True while animateAll is running.
bool isLogicAnimationPass();

// The timer animateAll reads when the game has no device (tools, tests). Grabbed.
void setAnimationTimer(irr::ITimer* timer);
