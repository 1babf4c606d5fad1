#pragma once
// The levels make_levels writes, and the bodies they share.
#include "LevelWriter.h"

#include <vector>

namespace lvl {

// Every level described here, in the order of the house.
std::vector<Scene> allScenes();

// The collision sound every loose object of the house plays.
extern const char* const KnockEvent;

// A static part of a room or a piece of furniture, from a house model.
Physics staticBody(const std::string& modelName, Bound bound, SoundMaterial material);
// A loose object: dynamic, knocks with the house's collision sound, counts
// `suspicion` when the player bumps it, and comes back if it falls out of the house.
Physics looseBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass, float suspicion);
// A loose object a goal needs: grabbable, ranked first by the hand.
Physics goalBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass);

}
