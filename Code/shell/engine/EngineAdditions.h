#pragma once
#include <irrlicht.h>

// Registers the game's additions with a device: the .irr scene loader and the
// checked .obj mesh loader (both asked before the engine's), the DDS image
// loader, and the timer animateAll falls back on. Safe to call again for the
// same device: nothing is registered twice.
void installEngineAdditions(irr::IrrlichtDevice* device);
