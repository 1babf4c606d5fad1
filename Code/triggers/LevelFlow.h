#pragma once
// What trigger events and conditions ask of the level manager: checkpoints and
// the transitions between levels. One place, so the events do not depend on how
// the level manager carries them out.
#include <irrlicht.h>

namespace levelflow {

// Marks checkpoint n (0..31) reached and keeps the spawn point for the next
// restart of the level. False (and one log line) for a number outside 0..31.
bool saveCheckPoint(int n, const irr::core::vector3df& spawn);
// Bit n of the checkpoint mask; false for a number outside 0..31 or without a level manager.
bool hasCheckPoint(int n);
// The video (and clip name) the level's transition shows; an empty file shows none.
// False without a loaded level.
bool changeTransitionVideo(const irr::core::stringc& file, const irr::core::stringc& clip);
// Starts the transition to the next level ("" ends the game in the credits).
// False without a loaded level.
bool transitionToNextLevel(const irr::core::stringc& path);
// A fade out and back in that keeps the level.
void runFakeTransition();

// How many transitions (real and fake) were asked for since the program started;
// the fades themselves belong to the level manager.
int transitionRequests();
int fakeTransitionRequests();

}
