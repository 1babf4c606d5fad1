#pragma once
// The levels make_levels writes, and the bodies they share.
#include "LevelWriter.h"

#include <vector>

namespace lvl {

// Every level described here, in the order of the house.
std::vector<Scene> allScenes();

// The kids' room, the dining room (with its chairs' sub-level) and the front hall.
Scene kidsRoom();
Scene tableChairs();
Scene diningRoom();
Scene frontHall();

// The collision sound every loose object of the house plays.
extern const char* const KnockEvent;

// A static part of a room or a piece of furniture, from a house model.
Physics staticBody(const std::string& modelName, Bound bound, SoundMaterial material);
// A loose object: dynamic, knocks with the house's collision sound, counts
// `suspicion` when the player bumps it, and comes back if it falls out of the house.
Physics looseBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass, float suspicion);
// A loose object a goal needs: grabbable, ranked first by the hand.
Physics goalBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass);

// Trigger settings in a word or two, for the descriptions to read plainly.
std::string id(int number);
Trigger when(Condition condition);
// Started while the expression over other triggers holds.
Trigger after(const std::string& startExpression, Condition condition = Condition::Immediately);
// Active for good once met.
Trigger once(Trigger trigger);
Trigger delayed(Trigger trigger, float seconds);
// A condition on the physics objects of these ids ("1,2").
Trigger watching(Condition condition, const std::string& objectIds);
// "On Player Collide" for the feet alone.
Trigger feetOnly(Trigger trigger);


}
