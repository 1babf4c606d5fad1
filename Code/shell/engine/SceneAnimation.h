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
// animateAll passes run so far: a scene that saw none since a frame looks the same.
irr::u32 animationPassCount();

// The engine timer animateAll reads (installEngineAdditions sets the device's).
// Grabbed, so it may outlive its device: all engine timers read one clock.
void setAnimationTimer(irr::ITimer* timer);
